/*
 * Stores each distinct notice once and gives every receiver a list of indexes into that store.
 * Notices are only appended, so an index stays valid as the batch grows.
 */
#include "server/realtime/NoticeBatch.h"

#include <algorithm>

namespace zembrik::server {

void NoticeBatch::add(std::string userId, std::string subject, std::string content, int code) {
    // The players of one event come one after another: the newest notices are the likely match.
    const auto same = std::find_if(notices_.rbegin(), notices_.rend(), [&](const Notice& n) {
        return n.code == code && n.subject == subject && n.content == content;
    });
    std::size_t index = 0;
    if (same != notices_.rend()) {
        // Turns the reverse iterator into a forward index: with three notices and a match on the
        // last, the distance is 3 and the index 2.
        index = static_cast<std::size_t>(std::distance(same, notices_.rend())) - 1;
    } else {
        index = notices_.size();
        notices_.push_back({std::move(subject), std::move(content), code});
    }
    auto receiver = std::find_if(receivers_.begin(), receivers_.end(),
                                 [&](const Receiver& r) { return r.userId == userId; });
    if (receiver == receivers_.end()) receiver = receivers_.insert(receivers_.end(), {std::move(userId), {}});
    receiver->notices.push_back(index);
}

}  // namespace zembrik::server
