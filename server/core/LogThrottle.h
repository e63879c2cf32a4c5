#pragma once
// Lines of one source (a socket, an account) written at most once per window, so that someone
// who keeps doing what is refused cannot fill the log: the first line of a window is written,
// the others are counted, and the count goes with the next line written or is handed back by
// drop(). Time is the server's wall clock, as for the rate limits.

#include "server/core/ServerClock.h"
#include "server/core/ServerLog.h"

#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>

namespace server {

class LogThrottle {
public:
    LogThrottle(ServerLog& log, const ServerClock& clock, std::chrono::seconds window)
        : log_(log), clock_(clock), window_(window) {}

    // `text` unless the source wrote a line within the window.
    void line(const std::string& source, std::string_view text);
    // The source is gone: how many of its lines were held back since the last one written.
    std::size_t drop(const std::string& source);

private:
    struct Source {
        std::chrono::system_clock::time_point written;
        std::size_t held = 0;
    };
    void forgetQuietSources(std::chrono::system_clock::time_point now);

    ServerLog& log_;
    const ServerClock& clock_;
    std::chrono::seconds window_;
    std::unordered_map<std::string, Source> sources_;
};

}  // namespace server
