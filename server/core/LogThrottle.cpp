/*
 * Decides per source whether a line is written or only counted, measuring the window from the last
 * line written, so held lines don't prolong it.
 */
#include "server/core/LogThrottle.h"

namespace server {

namespace {
// Past this many sources, those with nothing held and their window over are dropped: a new
// entry would say the same.
constexpr std::size_t kForgetAbove = 4096;
}  // namespace

void LogThrottle::line(const std::string& source, std::string_view text) {
    const auto now = clock_.now();
    // Only a new source triggers the sweep, as it alone makes the map grow.
    if (sources_.size() > kForgetAbove && sources_.find(source) == sources_.end()) forgetQuietSources(now);
    const auto [found, added] = sources_.try_emplace(source, Source{now, 0});
    Source& entry = found->second;
    // With a window of 10 s, lines at 0, 3 and 12 s are written, held, and written with "1 more
    // held back".
    if (!added && now - entry.written < window_) {
        ++entry.held;
        return;
    }
    std::string written(text);
    if (entry.held > 0) written += " (" + std::to_string(entry.held) + " more held back since the last line)";
    log_.line(written);
    entry.written = now;
    entry.held = 0;
}

std::size_t LogThrottle::drop(const std::string& source) {
    const auto found = sources_.find(source);
    if (found == sources_.end()) return 0;
    const std::size_t held = found->second.held;
    sources_.erase(found);
    return held;
}

void LogThrottle::forgetQuietSources(std::chrono::system_clock::time_point now) {
    std::erase_if(sources_, [&](const auto& entry) {
        // Sources with held lines stay, or their count would be lost.
        return entry.second.held == 0 && now - entry.second.written >= window_;
    });
}

}  // namespace server
