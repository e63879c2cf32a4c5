/*
 * Formats an event as one line of JSON and appends it to a file that is opened and closed again
 * for each event. append() takes the time from the clock, has line() build the text, then writes
 * until every byte is out or an error stops it. The failing_ flag carries over between calls, so a
 * lasting fault is logged once and a success arms the log again.
 */
#include "diagnostics/AnalyticsEventsFile.h"

#include "engine/Log.h"

#include <nlohmann/json.hpp>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <system_error>
#include <unistd.h>

AnalyticsEventsFile::AnalyticsEventsFile(std::filesystem::path file, engine::Log& log, Clock clock)
    : file_(std::move(file)), log_(&log), clock_(std::move(clock)) {}

std::string AnalyticsEventsFile::timeText(std::chrono::system_clock::time_point time) {
    using namespace std::chrono;
    const auto sinceEpoch = time.time_since_epoch();
    // floor rounds towards the past, so the milliseconds stay within 0 to 999 even before 1970:
    // -250 ms becomes second -1 plus 750 ms.
    auto secs = floor<seconds>(sinceEpoch);
    const auto millis = duration_cast<milliseconds>(sinceEpoch - secs).count();
    const std::time_t t = static_cast<std::time_t>(secs.count());
    std::tm utc{};
    gmtime_r(&t, &utc);
    char text[40];
    const auto n = std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &utc);
    char withMillis[48];
    std::snprintf(withMillis, sizeof withMillis, "%.*s.%03dZ", static_cast<int>(n), text, static_cast<int>(millis));
    return withMillis;
}

std::string AnalyticsEventsFile::line(std::chrono::system_clock::time_point time, const std::string& name,
                                      const Parameters& parameters) {
    // Built key by key so that the keys keep this order in the file.
    nlohmann::ordered_json event;
    event["time"] = timeText(time);
    event["name"] = name;
    event["parameters"] = nlohmann::ordered_json::object();
    for (const auto& [key, value] : parameters) event["parameters"][key] = value;
    // Names come from the game, but a broken byte must not cost the event.
    return event.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

bool AnalyticsEventsFile::append(const std::string& name, const Parameters& parameters) {
    const std::string text = line(clock_(), name, parameters) + "\n";

    std::error_code ec;
    // The result in ec is not examined: if the folder is still missing, open fails and its errno
    // is reported.
    if (file_.has_parent_path()) std::filesystem::create_directories(file_.parent_path(), ec);
    const int fd = ::open(file_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    int error = fd < 0 ? errno : 0;
    std::size_t written = 0;
    while (fd >= 0 && written < text.size()) {
        const auto n = ::write(fd, text.data() + written, text.size() - written);
        // A signal arrived before any byte was written, so the same range is tried again.
        if (n < 0 && errno == EINTR) continue;
        // A write that returns 0 sets no errno; EIO stands in for it, and leaving the loop keeps
        // it from spinning forever.
        if (n <= 0) {
            error = n < 0 ? errno : EIO;
            break;
        }
        written += static_cast<std::size_t>(n);
    }
    // close can report a write error late; it counts only when no earlier error is held, so the
    // first cause is the one logged.
    if (fd >= 0 && ::close(fd) != 0 && error == 0) error = errno;

    if (error != 0) {
        if (!failing_)
            log_->error("Analytics: the event '" + name + "' could not be written to " + file_.string() + ": " +
                        std::strerror(error));
        failing_ = true;
        return false;
    }
    failing_ = false;
    return true;
}
