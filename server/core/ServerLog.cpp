#include "server/core/ServerLog.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <string>

namespace zembrik::server {

void ServerLog::line(std::string_view text) {
    if (!out_) return;
    const auto now = std::chrono::system_clock::now();
    const auto t = std::chrono::system_clock::to_time_t(now);
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm tm{};
    gmtime_r(&t, &tm);
    char stamp[64];
    std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02d %02d:%02d:%02d.%03d ", tm.tm_year + 1900, tm.tm_mon + 1,
                  tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, static_cast<int>(ms));
    std::string clean(text);
    for (char& c : clean) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = ' ';  // one event, one line
    }
    const std::lock_guard lock(mutex_);
    *out_ << stamp << clean << '\n';
    out_->flush();
}

}  // namespace zembrik::server
