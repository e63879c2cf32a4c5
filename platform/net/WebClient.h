#pragma once
// The engine's HTTP GET over Boost.Beast: pictures, the start-up endpoints, the social network's
// stand-in. One I/O thread per origin (scheme, host, port), made on its first request.

#include "engine/WebClient.h"

#include <functional>
#include <memory>

namespace QuorvexUtilities::ServerLink {

// `wake` is called on an I/O thread whenever an answer arrives (Engine::wake).
std::shared_ptr<engine::WebClient> makeWebClient(std::function<void()> wake);

}  // namespace QuorvexUtilities::ServerLink
