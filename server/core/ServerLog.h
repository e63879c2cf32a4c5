#pragma once
// The server's log: one line per connection, per RPC and per notable event, to stderr. Lines
// never carry tokens, keys or query strings.

#include <mutex>
#include <ostream>
#include <string_view>

namespace zembrik::server {

class ServerLog {
public:
    // nullptr: a silent log.
    explicit ServerLog(std::ostream* out) : out_(out) {}
    void line(std::string_view text);

private:
    std::ostream* out_;
    std::mutex mutex_;
};

}  // namespace zembrik::server
