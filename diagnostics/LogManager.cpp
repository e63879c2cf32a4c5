#include "LogManager.h"

#include <filesystem>
#include <fstream>
#include <system_error>

void LogManager::awake() { claimInstance(); }

void LogManager::start() {
    auto& log = engine().log();
    path = (engine().device().dataFolder / "LogFile.txt").string();
    log.info(path);
    log.messageReceived.subscribe(this, &LogManager::logMessageCallback);
    subscribed_ = true;

    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return;
    if (std::filesystem::remove(path, ec) && !ec) log.error("[Log File]:  File cleared successfully.");
    else log.error("[Log File]: Cannot delete File Log - Exception: " + ec.message());
}

void LogManager::onDestroy() {
    if (subscribed_) engine().log().messageReceived.unsubscribe(this, &LogManager::logMessageCallback);
}

std::string LogManager::shortRecord(const std::string& condition, engine::LogType type) {
    return "\nType:\n" + std::string(engine::logTypeName(type)) + "\nCondition:\n" + condition;
}

std::string LogManager::fullRecord(const std::string& condition, const std::string& stackTrace, engine::LogType type) {
    return shortRecord(condition, type) + "\nstackTrace: \n" + stackTrace;
}

void LogManager::logMessageCallback(const std::string& condition, const std::string& stackTrace, engine::LogType type) {
    fullLogs.push_back(fullRecord(condition, stackTrace, type));
    displayLogs.push_back(shortRecord(condition, type));
}

void LogManager::WriteToFile(const std::string& message) {
    std::ofstream out(path, std::ios::app);
    if (out) out << '\n' << message;
    if (!out) {
        std::error_code ec(errno, std::generic_category());
        engine().log().error("[Log File]: Cannot write in the File Log - Exception: " + ec.message());
    }
}
