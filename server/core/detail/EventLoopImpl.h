#pragma once
// Private to the server's .cpp files: the Asio context behind EventLoop.

#include "server/core/EventLoop.h"

#include <boost/asio/io_context.hpp>

namespace server {

struct EventLoop::Impl {
    boost::asio::io_context io{1};
};

}  // namespace server
