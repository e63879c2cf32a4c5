#pragma once
// What the server tells players about money waits here until the money writer has committed
// that money, so a player never hears of a move that a killed server would forget. Waiting
// sends leave in the order they came. Loop thread only.

#include <cstdint>
#include <deque>
#include <functional>
#include <utility>

namespace server {

class CommitGate {
public:
    // The number of the last write handed to the store (0: none, everything is committed).
    void setSource(std::function<std::uint64_t()> lastWrite) { lastWrite_ = std::move(lastWrite); }

    // Runs `send` once every write handed to the store so far is committed: at once when it is
    // and nothing waits before it.
    void after(std::function<void()> send) { after(lastWrite_ ? lastWrite_() : 0, std::move(send)); }
    void after(std::uint64_t needs, std::function<void()> send);
    // The store has committed every write up to `upTo`.
    void committed(std::uint64_t upTo);

    [[nodiscard]] std::size_t waiting() const { return held_.size(); }

private:
    std::function<std::uint64_t()> lastWrite_;
    std::uint64_t committed_ = 0;
    std::deque<std::pair<std::uint64_t, std::function<void()>>> held_;
};

}  // namespace server
