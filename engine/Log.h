#pragma once
// The engine's log: plain messages at three levels, each handed to every registered callback
// with its type and a stack-trace text (often empty). Messages logged on another thread are
// held and handed on by the main thread at the start of the next frame.

#include "Event.h"
#include "Redactor.h"

#include <cstddef>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace engine {

enum class LogType { Error, Assert, Warning, Log, Exception };

std::string_view logTypeName(LogType type);

class Log {
public:
    Log();

    void info(std::string message) { write(LogType::Log, std::move(message)); }
    void warning(std::string message) { write(LogType::Warning, std::move(message)); }
    void error(std::string message) { write(LogType::Error, std::move(message)); }
    // An error nobody handled; the trace tells where it surfaced.
    void exception(std::string message, std::string stackTrace = {}) {
        write(LogType::Exception, std::move(message), std::move(stackTrace));
    }
    void write(LogType type, std::string message, std::string stackTrace = {});

    // Every text registered here is replaced by "***" in every message and trace, as a last
    // guard that a key, token or sign-in id never reaches a log line. Texts shorter than
    // Redactor::minimumLength are not secrets and are refused with a warning.
    void redact(std::string secret);

    // `text` with every registered secret replaced and, when still longer than `limit` bytes,
    // cut to its first `limit` (at the start of a character) and followed by "… N bytes", N the
    // full length: for texts from outside, which may be of any size.
    [[nodiscard]] std::string excerpt(std::string_view text, std::size_t limit) const;

    // Hands on the messages that other threads logged. Main thread only; the engine calls it
    // once per frame.
    void flushPending();

    // Called (from any thread) when a message is held for the main thread.
    void setWake(std::function<void()> wake);

    // message, stack trace, type.
    Event<const std::string&, const std::string&, LogType> messageReceived;

private:
    struct Pending {
        LogType type;
        std::string message;
        std::string stackTrace;
    };

    std::thread::id mainThread_;
    mutable std::mutex mutex_;
    std::vector<Pending> pending_;
    Redactor secrets_;
    std::function<void()> wake_;
};

}  // namespace engine
