#pragma once
// What the endpoints see of HTTP: a parsed request and the answer to send, free of any
// transport library.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace server {

class QueryParams {
public:
    // Nothing when an escape is broken.
    static std::optional<QueryParams> parse(std::string_view query);

    [[nodiscard]] std::optional<std::string> get(std::string_view name) const;
    [[nodiscard]] std::vector<std::string> all(std::string_view name) const;

private:
    std::vector<std::pair<std::string, std::string>> items_;
};

struct HttpRequest {
    std::string method;  // "GET", "POST", ...
    std::string path;    // decoded, without the query
    QueryParams query;
    std::string authorization;
    std::string body;
    std::string peer;    // "address:port", for the log
    std::string origin;  // the address as per-address limits count it (IPv6 by its /64, 127.0.0.0/8 as one)
};

struct HttpResponse {
    int status = 200;
    std::string body;
    std::string contentType = "application/json";
};

}  // namespace server
