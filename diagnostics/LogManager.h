#pragma once
// Keeps every message of the engine's log in memory for the whole run, as a full record (with
// the stack trace) and a short one for display, and owns "LogFile.txt" in the data folder,
// which it deletes at every start.

#include "engine/LongLived.h"

#include <string>
#include <vector>

class LogManager : public engine::LongLived<LogManager, engine::DuplicatePolicy::KeepFirst> {
public:
    std::string path;
    std::vector<std::string> fullLogs;
    std::vector<std::string> displayLogs;

    void logMessageCallback(const std::string& condition, const std::string& stackTrace, engine::LogType type);
    void WriteToFile(const std::string& message);

    static std::string fullRecord(const std::string& condition, const std::string& stackTrace, engine::LogType type);
    static std::string shortRecord(const std::string& condition, engine::LogType type);

protected:
    void awake() override;
    void start() override;
    void onDestroy() override;

private:
    bool subscribed_ = false;
};
