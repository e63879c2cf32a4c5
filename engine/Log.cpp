#include "Log.h"

namespace engine {

std::string_view logTypeName(LogType type) {
    switch (type) {
        case LogType::Error: return "Error";
        case LogType::Assert: return "Assert";
        case LogType::Warning: return "Warning";
        case LogType::Log: return "Log";
        case LogType::Exception: return "Exception";
    }
    return "Log";
}

Log::Log() : mainThread_(std::this_thread::get_id()) {}

void Log::redact(std::string secret) {
    if (secret.empty()) return;
    bool kept;
    {
        std::lock_guard lock(mutex_);
        kept = secrets_.add(std::move(secret));
    }
    if (!kept) warning("A text too short to be a secret was not redacted from the log");
}

void Log::write(LogType type, std::string message, std::string stackTrace) {
    {
        std::lock_guard lock(mutex_);
        message = secrets_.scrub(std::move(message));
        stackTrace = secrets_.scrub(std::move(stackTrace));
        if (std::this_thread::get_id() != mainThread_) {
            pending_.push_back({type, std::move(message), std::move(stackTrace)});
            if (wake_) wake_();
            return;
        }
    }
    messageReceived.raise(message, stackTrace, type);
}

void Log::flushPending() {
    std::vector<Pending> batch;
    {
        std::lock_guard lock(mutex_);
        batch.swap(pending_);
    }
    for (const auto& p : batch) messageReceived.raise(p.message, p.stackTrace, p.type);
}

void Log::setWake(std::function<void()> wake) {
    std::lock_guard lock(mutex_);
    wake_ = std::move(wake);
}

}  // namespace engine
