/*
 * Runs a GET by splitting the URL into an endpoint and a path, finding or making the hub for that
 * endpoint, and posting the exchange to it. The caller gets an AsyncResult at once; copies of it
 * travel into the posted callbacks, which complete it. A bad URL, a refused post and a failed
 * exchange end as a response with isNetworkError set. The map of origins is shared between calls
 * under a mutex.
 */
#include "platform/net/WebClient.h"

#include "platform/net/HttpExchange.h"
#include "platform/net/IoThread.h"
#include "server_link/BackendClient.h"

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <tuple>

namespace QuorvexUtilities::ServerLink {

namespace {

using Transport::Endpoint;
using Transport::HttpAnswer;
using Transport::HttpCall;
using Transport::HttpExchange;
using Transport::IoHub;
using Transport::IoThread;

struct Target {
    Endpoint endpoint;
    std::string path;  // path and query
};

// http://host[:port][/path] or https://...; an IPv6 host in brackets.
std::optional<Target> targetOf(const std::string& url) {
    Target t;
    std::string rest;
    if (url.rfind("http://", 0) == 0) rest = url.substr(7);
    else if (url.rfind("https://", 0) == 0) {
        t.endpoint.tls = true;
        rest = url.substr(8);
    } else return std::nullopt;
    // A query or fragment may follow the host directly: the rest "h?x=1#top" gives authority "h"
    // and, after the steps below, path "/?x=1", since a fragment is not sent to a server.
    const auto slash = rest.find_first_of("/?#");
    std::string authority = rest.substr(0, slash);
    t.path = slash == std::string::npos ? "/" : rest.substr(slash);
    if (t.path.front() != '/') t.path = "/" + t.path;
    if (const auto hash = t.path.find('#'); hash != std::string::npos) t.path.erase(hash);
    std::string port = t.endpoint.tls ? "443" : "80";
    // Brackets keep an IPv6 host's colons apart from the port's: "[::1]:8080" gives host "::1" and
    // port "8080".
    if (!authority.empty() && authority.front() == '[') {
        const auto close = authority.find(']');
        if (close == std::string::npos) return std::nullopt;
        t.endpoint.host = authority.substr(1, close - 1);
        if (close + 1 < authority.size()) {
            if (authority[close + 1] != ':') return std::nullopt;
            port = authority.substr(close + 2);
        }
    } else {
        const auto colon = authority.rfind(':');
        t.endpoint.host = authority.substr(0, colon);
        if (colon != std::string::npos) port = authority.substr(colon + 1);
    }
    if (t.endpoint.host.empty() || port.empty() || port.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    t.endpoint.port = port;
    t.endpoint.connectTimeout = std::chrono::seconds(15);
    return t;
}

class BeastWebClient final : public engine::WebClient {
public:
    explicit BeastWebClient(std::function<void()> wake) : wake_(std::move(wake)) {}

    engine::AsyncResult<engine::WebResponse> get(const std::string& url) override {
        engine::AsyncResult<engine::WebResponse> result(wake_);
        const auto target = targetOf(url);
        if (!target) {
            result.complete(networkError("not an http or https address: " + url));
            return result;
        }
        const auto hub = hubFor(target->endpoint);
        // Hub, path and result are captured by value because get may return before this runs.
        const bool posted = hub->post([hub, path = target->path, result] {
            HttpExchange::start(
                hub, std::chrono::milliseconds(30000), HttpCall{"GET", path, "", ""},
                [result](const HttpAnswer& answer) {
                    engine::WebResponse r;
                    r.responseCode = answer.status;
                    // A 404 is still an answer, so its body stays in text beside the error.
                    r.isHttpError = answer.status >= 400;
                    r.text = answer.body;
                    if (r.isHttpError) r.error = "HTTP/1.1 " + std::to_string(answer.status);
                    result.complete(std::move(r));
                },
                [result](std::exception_ptr error) {
                    try {
                        std::rethrow_exception(error);
                    } catch (const std::exception& e) {
                        result.complete(networkError(e.what()));
                    }
                });
        });
        // A refused post leaves no callback to complete the result, so its caller would wait for
        // ever without this.
        if (!posted) result.complete(networkError("the web client was closed"));
        return result;
    }

private:
    static engine::WebResponse networkError(std::string what) {
        engine::WebResponse r;
        r.isNetworkError = true;
        r.error = std::move(what);
        return r;
    }

    struct Origin {
        std::shared_ptr<IoHub> hub;
        std::unique_ptr<IoThread> thread;
    };

    std::shared_ptr<IoHub> hubFor(const Endpoint& endpoint) {
        std::lock_guard lock(mutex_);
        // The port is already filled in, so "h" and "h:80" over http share an origin. The lock
        // spans lookup and creation, so two calls cannot start two threads for it.
        auto& origin = origins_[std::make_tuple(endpoint.tls, endpoint.host, endpoint.port)];
        if (!origin.hub) {
            origin.hub = std::make_shared<IoHub>(endpoint, "");
            origin.thread = std::make_unique<IoThread>(origin.hub);
        }
        return origin.hub;
    }

    std::function<void()> wake_;
    std::mutex mutex_;
    // Entries are not removed, so an origin keeps its thread until the client goes. Declared last,
    // the map is destroyed before mutex_ and wake_.
    std::map<std::tuple<bool, std::string, std::string>, Origin> origins_;
};

}  // namespace

std::shared_ptr<engine::WebClient> makeWebClient(std::function<void()> wake) {
    return std::make_shared<BeastWebClient>(std::move(wake));
}

}  // namespace QuorvexUtilities::ServerLink
