#pragma once
// The analytics service's desktop stand-in: every event becomes one line of a file in the data
// folder, a JSON object of its time (UTC), name and parameters:
//     {"time":"2024-05-01T12:00:00.250Z","name":"Private:lobby:shareCode","parameters":{}}
// Each line is appended with a single write, so a crash never leaves half an event behind
// another; a write that fails is logged and the game goes on.

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <string>

namespace engine {
class Log;
}

class AnalyticsEventsFile {
public:
    using Clock = std::function<std::chrono::system_clock::time_point()>;
    using Parameters = std::map<std::string, std::string>;

    AnalyticsEventsFile(std::filesystem::path file, engine::Log& log, Clock clock = std::chrono::system_clock::now);

    // Appends one event; false when it could not be written (the first failure of a run of
    // failures is logged as an error).
    bool append(const std::string& name, const Parameters& parameters = {});

    [[nodiscard]] const std::filesystem::path& file() const { return file_; }

    // The line an event is written as, without its line feed.
    static std::string line(std::chrono::system_clock::time_point time, const std::string& name,
                            const Parameters& parameters);
    // ISO 8601 in UTC with milliseconds, e.g. "2024-05-01T12:00:00.250Z".
    static std::string timeText(std::chrono::system_clock::time_point time);

private:
    std::filesystem::path file_;
    engine::Log* log_;
    Clock clock_;
    bool failing_ = false;
};
