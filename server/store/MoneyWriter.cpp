/*
 * A worker thread takes everything in waiting_ as one batch, commits it with the mutex released,
 * then publishes the batch's last number and wakes those waiting in flush(). Submitting threads
 * only append and count under the mutex, so a slow commit does not hold them up. Stopping lets the
 * worker drain the queue first, unless the store keeps failing.
 */
#include "server/store/MoneyWriter.h"

#include <chrono>
#include <future>

namespace server {

namespace {
// A store that fails is tried again after a pause; at stop, this many times before giving up.
constexpr auto kRetryPause = std::chrono::milliseconds(50);
constexpr int kRetriesAtStop = 20;
}  // namespace

MoneyWriter::MoneyWriter(const OpenMoneyStore& open, Committed onCommitted) : onCommitted_(std::move(onCommitted)) {
    std::promise<void> opened;
    auto ready = opened.get_future();
    // `open` and `opened` belong to the constructor and are captured by reference: the loop after
    // set_value() must not touch them, since the constructor may have returned.
    thread_ = std::thread([this, &open, &opened] {
        std::unique_ptr<MoneyStore> store;
        try {
            store = open();
        } catch (...) {
            opened.set_exception(std::current_exception());
            return;
        }
        opened.set_value();
        std::vector<LedgerWrite> batch;
        std::uint64_t last = 0;
        int failures = 0;
        while (true) {
            {
                std::unique_lock lock(mutex_);
                if (batch.empty()) {
                    wake_.wait(lock, [this] { return stopping_ || !waiting_.empty(); });
                    if (waiting_.empty()) return;
                    batch.swap(waiting_);
                    // Read under the same lock as the swap, so it is the number of the batch's
                    // last write: with writes 1 to 3 waiting it is 3, and one submitted during the
                    // commit becomes 4 and waits.
                    last = submitted_;
                }
            }
            try {
                store->commit(batch);
            } catch (const std::exception& error) {
                std::unique_lock lock(mutex_);
                lastError_ = std::string("money writer: ") + error.what();
                everFailed_.store(true, std::memory_order_release);
                failing_ = true;
                done_.notify_all();
                // Nothing of the batch is written; it is tried again whole, so no later write
                // ever lands before it.
                if (stopping_ && ++failures >= kRetriesAtStop) return;
                // A notification can cut the pause short. The batch is still full, so the next
                // round goes straight to the commit.
                wake_.wait_for(lock, kRetryPause);
                continue;
            }
            failures = 0;
            batch.clear();
            commits_.fetch_add(1, std::memory_order_relaxed);
            // Before flush() returns, the callback has heard of the commit.
            if (onCommitted_) onCommitted_(last);
            {
                // The mutex is needed although committed_ is atomic: without it flush() could
                // check, miss this change and sleep through the notification.
                const std::lock_guard lock(mutex_);
                committed_.store(last, std::memory_order_release);
                failing_ = false;
            }
            done_.notify_all();
        }
    });
    try {
        ready.get();
    } catch (...) {
        thread_.join();
        throw;
    }
}

MoneyWriter::~MoneyWriter() {
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
}

std::uint64_t MoneyWriter::submit(LedgerWrite write, bool wake) {
    std::uint64_t number = 0;
    {
        const std::lock_guard lock(mutex_);
        waiting_.push_back(std::move(write));
        number = ++submitted_;
    }
    if (wake) wake_.notify_one();
    return number;
}

void MoneyWriter::wake() { wake_.notify_one(); }

bool MoneyWriter::flush() {
    wake_.notify_one();
    std::unique_lock lock(mutex_);
    const std::uint64_t target = submitted_;
    // failing_ stays set from a failed commit to the next good one, so a false result can also
    // mean that the batch is still being retried.
    done_.wait(lock, [&] { return committed() >= target || failing_ || !thread_.joinable(); });
    return committed() >= target;
}

std::string MoneyWriter::lastError() const {
    if (!everFailed_.load(std::memory_order_acquire)) return {};
    const std::lock_guard lock(mutex_);
    return lastError_;
}

}  // namespace server
