#include "server/realtime/NoticeBatch.h"

#include <algorithm>
#include <functional>
#include <string_view>

namespace server {

namespace {

// A table's round tells each player about this many things in one turn of the loop or fewer:
// one allocation per receiver.
constexpr std::size_t kNoticesPerReceiver = 8;

std::size_t hashOf(std::string_view text) { return std::hash<std::string_view>{}(text); }

std::size_t hashOf(const std::string& subject, const std::string& content, int code) {
    std::size_t h = hashOf(content);
    h ^= hashOf(subject) + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
    h ^= static_cast<std::size_t>(code) + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
    return h;
}

void fileAt(std::vector<NoticeBatch::Slot>& slots, NoticeBatch::Slot slot) {
    const std::size_t mask = slots.size() - 1;
    std::size_t i = slot.hash & mask;
    while (slots[i].at != 0) i = (i + 1) & mask;
    slots[i] = slot;
}

// The place filed under `hash` that `same` accepts, or `added()` filed under it. `count`
// entries are filed; the slots stay at most half full.
template <typename Same, typename Add>
std::size_t findOrAdd(std::vector<NoticeBatch::Slot>& slots, std::size_t count, std::size_t hash, Same same,
                      Add added) {
    if ((count + 1) * 2 > slots.size()) {
        std::vector<NoticeBatch::Slot> larger(std::max<std::size_t>(16, slots.size() * 2));
        for (const auto& slot : slots) {
            if (slot.at != 0) fileAt(larger, slot);
        }
        slots.swap(larger);
    }
    const std::size_t mask = slots.size() - 1;
    std::size_t i = hash & mask;
    for (; slots[i].at != 0; i = (i + 1) & mask) {
        if (slots[i].hash == hash && same(slots[i].at - 1)) return slots[i].at - 1;
    }
    const std::size_t at = added();
    slots[i] = {hash, at + 1};
    return at;
}

}  // namespace

void NoticeBatch::add(UserKey user, std::string subject, std::string content, int code) {
    const auto same = [&](std::size_t i) {
        const Notice& n = notices_[i];
        return n.code == code && n.subject == subject && n.content == content;
    };
    // A table event goes to its players one after another: the last notice is tried unhashed.
    const bool last = !notices_.empty() && same(notices_.size() - 1);
    const std::size_t notice =
        last ? notices_.size() - 1
             : findOrAdd(noticeAt_, notices_.size(), hashOf(subject, content, code), same, [&] {
                   notices_.push_back({std::move(subject), std::move(content), code});
                   return notices_.size() - 1;
               });
    // Numbers are dense: spread them over the slots.
    const std::size_t hash = static_cast<std::size_t>(user) * 0x9e3779b97f4a7c15ULL >> 16;
    const std::size_t receiver = findOrAdd(
        receiverAt_, receivers_.size(), hash, [&](std::size_t i) { return receivers_[i].user == user; },
        [&] {
            auto& added = receivers_.emplace_back(Receiver{user, {}});
            added.notices.reserve(kNoticesPerReceiver);
            return receivers_.size() - 1;
        });
    receivers_[receiver].notices.push_back(notice);
}

}  // namespace server
