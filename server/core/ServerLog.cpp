#include "server/core/ServerLog.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <string>

namespace server {

namespace {
constexpr auto kWriteEvery = std::chrono::milliseconds(20);
constexpr std::size_t kWriteAtBytes = 64 * 1024;
}  // namespace

ServerLog::ServerLog(std::ostream* out) : out_(out) {
    if (!out_) return;
    writer_ = std::thread([this] {
        std::unique_lock lock(mutex_);
        while (!stopping_) {
            wake_.wait_for(lock, kWriteEvery);
            writeOut(lock);
        }
    });
}

ServerLog::~ServerLog() {
    if (!out_) return;
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    writer_.join();
    flush();
}

// Called with `lock` held; writes with it released, so lines can be added meanwhile.
void ServerLog::writeOut(std::unique_lock<std::mutex>& lock) {
    if (pending_.empty()) return;
    std::string text;
    text.swap(pending_);
    // Taken before the lines' lock is let go, so that batches are written in their order.
    std::unique_lock out(outMutex_);
    lock.unlock();
    out_->write(text.data(), static_cast<std::streamsize>(text.size()));
    out_->flush();
    out.unlock();
    lock.lock();
}

void ServerLog::flush() {
    if (!out_) return;
    std::unique_lock lock(mutex_);
    writeOut(lock);
    // A write the writer thread began is done once its output lock is free.
    lock.unlock();
    const std::lock_guard out(outMutex_);
}

void ServerLog::line(std::string_view text) {
    if (!out_) return;
    const auto now = std::chrono::system_clock::now();
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
    bool full = false;
    {
        const std::lock_guard lock(mutex_);
        // The date and time are written once a second; lines within it differ in milliseconds only.
        if (ms / 1000 != stampedSecond_) {
            stampedSecond_ = ms / 1000;
            const auto t = static_cast<std::time_t>(stampedSecond_);
            std::tm tm{};
            gmtime_r(&t, &tm);
            char stamp[64];
            std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02d %02d:%02d:%02d.", tm.tm_year + 1900, tm.tm_mon + 1,
                          tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec);
            secondStamp_ = stamp;
        }
        const auto milli = static_cast<int>(ms % 1000);
        const char digits[] = {static_cast<char>('0' + milli / 100), static_cast<char>('0' + milli / 10 % 10),
                               static_cast<char>('0' + milli % 10), ' '};
        const std::size_t from = pending_.size();
        pending_ += secondStamp_;
        pending_.append(digits, sizeof digits);
        pending_ += text;
        for (std::size_t i = from; i < pending_.size(); ++i) {
            const auto c = static_cast<unsigned char>(pending_[i]);
            if (c < 0x20 || c == 0x7f) pending_[i] = ' ';  // one event, one line
        }
        pending_ += '\n';
        full = pending_.size() >= kWriteAtBytes;
    }
    if (full) wake_.notify_one();
}

}  // namespace server
