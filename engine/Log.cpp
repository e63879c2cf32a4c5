/*
 * Scrubs registered secrets from each message, then delivers it according to the calling thread.
 * On the main thread write raises messageReceived at once; elsewhere it queues the message until
 * flushPending raises it. One mutex guards the secrets, the queue and the wake callback, and is
 * released before handlers run.
 */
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

// The constructing thread counts as the main one, so create the Log on the thread that will flush
// it.
Log::Log() : mainThread_(std::this_thread::get_id()) {}

void Log::redact(std::string secret) {
    if (secret.empty()) return;
    bool kept;
    {
        std::lock_guard lock(mutex_);
        kept = secrets_.add(std::move(secret));
    }
    // Sent after the lock is released, because write takes the same mutex.
    if (!kept) warning("A text too short to be a secret was not redacted from the log");
}

std::string Log::excerpt(std::string_view text, std::size_t limit) const {
    // Redacted before the cut: a secret across the cut would otherwise leave its start behind.
    std::string shown;
    {
        std::lock_guard lock(mutex_);
        shown = secrets_.scrub(std::string(text));
    }
    if (shown.size() <= limit) return shown;
    std::size_t cut = limit;
    while (cut > 0 && (static_cast<unsigned char>(shown[cut]) & 0xC0) == 0x80) --cut;  // inside a UTF-8 sequence
    shown.resize(cut);
    // The count is the full length before redaction, and this suffix comes on top of `limit`.
    return shown.append("\u2026 ").append(std::to_string(text.size())).append(" bytes");
}

void Log::write(LogType type, std::string message, std::string stackTrace) {
    {
        std::lock_guard lock(mutex_);
        message = secrets_.scrub(std::move(message));
        stackTrace = secrets_.scrub(std::move(stackTrace));
        if (std::this_thread::get_id() != mainThread_) {
            // One wake per batch: the main thread hands on everything held when it flushes.
            const bool first = pending_.empty();
            pending_.push_back({type, std::move(message), std::move(stackTrace)});
            if (first && wake_) wake_();
            return;
        }
    }
    messageReceived.raise(message, stackTrace, type);
}

void Log::flushPending() {
    std::vector<Pending> batch;
    {
        std::lock_guard lock(mutex_);
        // Taking the whole queue leaves it empty, so a message queued while handlers run triggers
        // a new wake.
        batch.swap(pending_);
    }
    for (const auto& p : batch) messageReceived.raise(p.message, p.stackTrace, p.type);
    batch.clear();
    std::lock_guard lock(mutex_);
    if (pending_.empty()) pending_.swap(batch);  // its storage serves the next batch
}

// The callback runs on the thread that logged, while mutex_ is held.
void Log::setWake(std::function<void()> wake) {
    std::lock_guard lock(mutex_);
    wake_ = std::move(wake);
}

}  // namespace engine
