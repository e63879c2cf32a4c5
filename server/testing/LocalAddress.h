#pragma once
// A client socket that connects from a chosen local address (one of 127.0.0.0/8, say), so that
// one process can stand for clients at many addresses.

#include <boost/asio/ip/tcp.hpp>

#include <string>

namespace server::testing {

// Opens and binds `socket` when `local` is set; connect then keeps it. Empty: nothing to do.
inline boost::system::error_code bindLocal(boost::asio::ip::tcp::socket& socket, const std::string& local) {
    boost::system::error_code ec;
    if (local.empty()) return ec;
    const auto address = boost::asio::ip::make_address(local, ec);
    if (ec) return ec;
    socket.open(address.is_v6() ? boost::asio::ip::tcp::v6() : boost::asio::ip::tcp::v4(), ec);
    if (!ec) socket.bind(boost::asio::ip::tcp::endpoint(address, 0), ec);
    return ec;
}

}  // namespace server::testing
