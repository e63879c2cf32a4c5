#pragma once
// Keeps the engine's log messages in memory, as a full record (with the stack trace) and a short
// one for display, and writes every full record to "LogFile.txt" in the data folder, which it
// deletes at every start. Memory keeps only the most recent `maxRecords`: the first record then
// says how many older ones were dropped; the file keeps everything.

#include "engine/Event.h"
#include "engine/LongLived.h"

#include <cstddef>
#include <deque>
#include <fstream>
#include <string>

class LogManager : public engine::LongLived<LogManager, engine::DuplicatePolicy::KeepFirst> {
public:
    std::string path;
    std::deque<std::string> fullLogs;
    std::deque<std::string> displayLogs;
    std::size_t maxRecords = 2000;

    void logMessageCallback(const std::string& condition, const std::string& stackTrace, engine::LogType type);
    void WriteToFile(const std::string& message);

    // Records dropped from memory since the start (they are still in the file).
    [[nodiscard]] std::size_t droppedRecords() const { return dropped_; }

    static std::string fullRecord(const std::string& condition, const std::string& stackTrace, engine::LogType type);
    static std::string shortRecord(const std::string& condition, engine::LogType type);

protected:
    void awake() override;
    void start() override;
    void update(float dt) override;
    void onDestroy() override;

private:
    void keep(std::string full, std::string display);
    void append(const std::string& message);
    void reportFileError();

    engine::Subscriptions subscriptions_;
    std::size_t dropped_ = 0;
    std::ofstream file_;
    bool fileFailed_ = false;
    bool unflushed_ = false;
};
