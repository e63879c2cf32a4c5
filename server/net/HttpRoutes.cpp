#include "server/net/HttpRoutes.h"

#include "server/net/ApiError.h"

#include <stdexcept>

namespace server {

void HttpRoutes::add(std::string method, std::string path, Handler handler) {
    for (const auto& route : routes_) {
        if (route.method == method && route.path == path && !route.prefix) {
            throw std::logic_error("HTTP route added twice: " + method + " " + path);
        }
    }
    routes_.push_back({std::move(method), std::move(path), false, std::move(handler)});
}

// Equal prefixes are not refused; the first one added wins, since a later one must be strictly
// longer to replace it.
void HttpRoutes::addPrefix(std::string method, std::string prefix, Handler handler) {
    routes_.push_back({std::move(method), std::move(prefix), true, std::move(handler)});
}

void HttpRoutes::guardPrefix(std::string prefix, Guard guard) { guards_.emplace_back(std::move(prefix), std::move(guard)); }

HttpResponse HttpRoutes::handle(const HttpRequest& request) const {
    const Route* best = nullptr;
    for (const auto& route : routes_) {
        if (route.method != request.method) continue;
        if (!route.prefix && route.path == request.path) {
            best = &route;
            break;
        }
        // With prefixes "/v2/" and "/v2/rpc/", the path "/v2/rpc/x" goes to the second in
        // whichever order they were added.
        if (route.prefix && request.path.starts_with(route.path) &&
            (!best || best->path.size() < route.path.size())) {
            best = &route;
        }
    }
    if (!best) return apiError(404, ErrorCode::NotFound, "no such endpoint");
    // Guards run in the order they were added, and the first answer ends the search. An unserved
    // path has already got its 404.
    for (const auto& [prefix, guard] : guards_) {
        if (!request.path.starts_with(prefix)) continue;
        if (auto answer = guard(request)) return std::move(*answer);
    }
    return best->handler(request);
}

}  // namespace server
