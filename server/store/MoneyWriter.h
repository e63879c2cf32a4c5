#pragma once
// The one writer of money: a thread with a store of its own (MoneyStore) that commits every write
// handed to it, in order, as many as are waiting in one transaction (group commit), off the event
// loop. A write is safe against a killed process once committed() has
// reached its number; whatever depends on it (a notification) waits until then.

#include "server/store/MoneyStore.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace server {

class MoneyWriter {
public:
    // Called on the writer's thread after each commit with the number of the last write in it.
    using Committed = std::function<void(std::uint64_t upTo)>;

    // Opens the store on the writer's thread; throws what opening it threw.
    MoneyWriter(const OpenMoneyStore& open, Committed onCommitted);
    // Commits what is waiting, then stops.
    ~MoneyWriter();
    MoneyWriter(const MoneyWriter&) = delete;
    MoneyWriter& operator=(const MoneyWriter&) = delete;

    // Any thread. Numbers start at 1 and grow by one per write. Without `wake` the writer
    // sleeps on until wake(), flush() or a later submit wakes it: a caller that hands over many
    // writes in a row pays for one wake-up.
    std::uint64_t submit(LedgerWrite write, bool wake = true);
    void wake();
    // Waits until every write submitted so far is committed and its callback has run; false when
    // the store keeps failing.
    bool flush();
    [[nodiscard]] std::uint64_t committed() const { return committed_.load(std::memory_order_acquire); }
    [[nodiscard]] std::uint64_t commits() const { return commits_.load(std::memory_order_relaxed); }
    // The last store error, empty when none.
    [[nodiscard]] std::string lastError() const;

private:
    Committed onCommitted_;
    mutable std::mutex mutex_;
    std::condition_variable wake_, done_;
    std::vector<LedgerWrite> waiting_;
    std::uint64_t submitted_ = 0;
    std::atomic<std::uint64_t> committed_{0};
    std::atomic<std::uint64_t> commits_{0};
    std::string lastError_;
    std::atomic<bool> everFailed_{false};  // lastError() without the lock while nothing failed
    bool failing_ = false;
    bool stopping_ = false;
    std::exception_ptr openError_;
    std::thread thread_;
};

}  // namespace server
