#pragma once
// The HTTP endpoints by method and path. A path not served answers 404 / code 5.

#include "server/net/Http.h"

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace server {

class HttpRoutes {
public:
    using Handler = std::function<HttpResponse(const HttpRequest&)>;

    // Exactly this path.
    void add(std::string method, std::string path, Handler handler);
    // Every path that starts with `prefix` (the handler reads the rest from request.path).
    void addPrefix(std::string method, std::string prefix, Handler handler);

    // Asked before the handler of any served path that starts with `prefix`: an answer it gives
    // is the answer, and the handler does not run.
    using Guard = std::function<std::optional<HttpResponse>(const HttpRequest&)>;
    void guardPrefix(std::string prefix, Guard guard);

    [[nodiscard]] HttpResponse handle(const HttpRequest& request) const;

private:
    struct Route {
        std::string method;
        std::string path;
        bool prefix;
        Handler handler;
    };
    std::vector<Route> routes_;
    std::vector<std::pair<std::string, Guard>> guards_;
};

}  // namespace server
