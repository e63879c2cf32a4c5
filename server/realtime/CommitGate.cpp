#include "server/realtime/CommitGate.h"

#include <algorithm>

namespace server {

void CommitGate::after(std::uint64_t needs, std::function<void()> send) {
    if (held_.empty() && needs <= committed_) return send();
    // Behind what waits already, even when its own writes are in: sends keep their order.
    held_.emplace_back(held_.empty() ? needs : std::max(needs, held_.back().first), std::move(send));
}

void CommitGate::committed(std::uint64_t upTo) {
    committed_ = std::max(committed_, upTo);
    while (!held_.empty() && held_.front().first <= committed_) {
        auto send = std::move(held_.front().second);
        held_.pop_front();
        send();
    }
}

}  // namespace server
