#include "server/play/CountdownNotices.h"

#include "server/game/Notifications.h"

namespace server {

namespace {
// The timer runs on the monotonic clock and the countdown on the wall clock: a little late is
// better than early, which would find the countdown still running.
constexpr auto kSlack = std::chrono::milliseconds(5);
}  // namespace

void CountdownNotices::schedule(const std::string& userId) {
    if (!presence_.isOnline(userId)) {
        cancel(userId);
        return;
    }
    const std::int64_t now = wallMs_();
    const auto endsAt = rewards_.countdownEndsAt(userId, now);
    if (!endsAt) {
        cancel(userId);
        return;
    }
    const auto wait = std::chrono::milliseconds(std::max<std::int64_t>(0, *endsAt - now)) + kSlack;
    pending_[userId] = timers_.afterReal(wait, [this, userId] { fire(userId); });
}

void CountdownNotices::fire(const std::string& userId) {
    const std::int64_t now = wallMs_();
    if (const auto endsAt = rewards_.countdownEndsAt(userId, now); endsAt && *endsAt > now) {
        schedule(userId);
        return;
    }
    pending_.erase(userId);
    presence_.notify(userId, std::string(game::Subject::REWARD_FINISHED), rewards_.countdownBody(userId, now));
}

void CountdownNotices::cancel(const std::string& userId) { pending_.erase(userId); }

void CountdownNotices::cancelAll() { pending_.clear(); }

bool CountdownNotices::armed(const std::string& userId) const {
    const auto found = pending_.find(userId);
    return found != pending_.end() && found->second.pending();
}

}  // namespace server
