#include "LogManager.h"

#include <cerrno>
#include <filesystem>
#include <string_view>
#include <system_error>

void LogManager::awake() { claimInstance(); }

void LogManager::start() {
    auto& log = engine().log();
    path = (engine().device().dataFolder / "LogFile.txt").string();
    log.info(path);
    subscriptions_.on(log.messageReceived, this, &LogManager::logMessageCallback);

    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return;
    if (std::filesystem::remove(path, ec) && !ec) log.error("[Log File]:  File cleared successfully.");
    else log.error("[Log File]: Cannot delete File Log - Exception: " + ec.message());
}

// Records are written as they come and flushed once a frame, so a message costs no system call.
void LogManager::update(float) {
    if (!unflushed_) return;
    unflushed_ = false;
    file_.flush();
    if (!file_) reportFileError();
}

void LogManager::onDestroy() {
    subscriptions_.clear();
    if (file_.is_open()) file_.close();
}

namespace {
constexpr std::string_view kType = "\nType:\n", kCondition = "\nCondition:\n", kTrace = "\nstackTrace: \n";

// The short record, and the trace's part when `trace` is given, written once into a string of its final size.
std::string record(const std::string& condition, const std::string* trace, engine::LogType type) {
    const std::string_view name = engine::logTypeName(type);
    std::string text;
    text.reserve(kType.size() + name.size() + kCondition.size() + condition.size() +
                 (trace ? kTrace.size() + trace->size() : 0));
    text.append(kType).append(name).append(kCondition).append(condition);
    if (trace) text.append(kTrace).append(*trace);
    return text;
}
}  // namespace

std::string LogManager::shortRecord(const std::string& condition, engine::LogType type) {
    return record(condition, nullptr, type);
}

std::string LogManager::fullRecord(const std::string& condition, const std::string& stackTrace, engine::LogType type) {
    return record(condition, &stackTrace, type);
}

// The short record is the start of the full one.
void LogManager::logMessageCallback(const std::string& condition, const std::string& stackTrace, engine::LogType type) {
    auto full = fullRecord(condition, stackTrace, type);
    append(full);
    std::string display(full, 0, full.size() - kTrace.size() - stackTrace.size());
    keep(std::move(full), std::move(display));
}

void LogManager::keep(std::string full, std::string display) {
    fullLogs.push_back(std::move(full));
    displayLogs.push_back(std::move(display));
    if (maxRecords < 2) return;  // no room for the notice: keep everything rather than lose silently
    while (fullLogs.size() > maxRecords) {
        // The notice stays in front; what goes is the oldest real record behind it.
        const std::size_t oldest = dropped_ > 0 ? 1 : 0;
        fullLogs.erase(fullLogs.begin() + static_cast<std::ptrdiff_t>(oldest));
        displayLogs.erase(displayLogs.begin() + static_cast<std::ptrdiff_t>(oldest));
        ++dropped_;
        const auto notice = shortRecord("[Log]: " + std::to_string(dropped_) + " older records dropped (the log file keeps them)",
                                        engine::LogType::Warning);
        if (oldest == 0) {
            fullLogs.push_front(notice);
            displayLogs.push_front(notice);
        } else {
            fullLogs.front() = notice;
            displayLogs.front() = notice;
        }
    }
}

void LogManager::append(const std::string& message) {
    if (fileFailed_ || path.empty()) return;
    if (!file_.is_open()) file_.open(path, std::ios::app);
    if (file_) file_ << '\n' << message;
    if (!file_) return reportFileError();
    unflushed_ = true;
}

void LogManager::WriteToFile(const std::string& message) {
    append(message);
    update(0);
}

// Said once: the error message is itself a record, and writing it must not fail again.
void LogManager::reportFileError() {
    if (fileFailed_) return;
    fileFailed_ = true;
    std::error_code ec(errno, std::generic_category());
    engine().log().error("[Log File]: Cannot write in the File Log - Exception: " + ec.message());
}
