#pragma once
// The server's log: one line per connection, per RPC and per notable event, to stderr. Lines
// never carry tokens, keys or query strings. Lines are gathered in memory and written by a
// thread of the log's own every few milliseconds (and by flush()), so logging costs the loop
// no system call.

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <ostream>
#include <string>
#include <string_view>
#include <thread>

namespace server {

class ServerLog {
public:
    // nullptr: a silent log.
    explicit ServerLog(std::ostream* out);
    // Writes what is left.
    ~ServerLog();
    ServerLog(const ServerLog&) = delete;
    ServerLog& operator=(const ServerLog&) = delete;

    void line(std::string_view text);
    // Any thread: writes every line so far before it returns.
    void flush();

private:
    void writeOut(std::unique_lock<std::mutex>& lock);

    std::ostream* out_;
    std::mutex mutex_;
    std::mutex outMutex_;
    std::condition_variable wake_;
    std::string pending_;
    std::int64_t stampedSecond_ = -1;
    std::string secondStamp_;  // "YYYY-MM-DD HH:MM:SS." of that second
    bool stopping_ = false;
    std::thread writer_;
};

}  // namespace server
