#include "server/realtime/NoticeBatch.h"

#include <functional>
#include <string_view>

namespace server {

namespace {

std::size_t hashOf(std::string_view text) { return std::hash<std::string_view>{}(text); }

std::size_t hashOf(const std::string& subject, const std::string& content, int code) {
    std::size_t h = hashOf(content);
    h ^= hashOf(subject) + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
    h ^= static_cast<std::size_t>(code) + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
    return h;
}

// The index filed under `hash` that `same` accepts, or `added()` filed under it.
template <typename Same, typename Add>
std::size_t findOrAdd(std::unordered_multimap<std::size_t, std::size_t>& index, std::size_t hash, Same same,
                      Add added) {
    const auto [from, to] = index.equal_range(hash);
    for (auto it = from; it != to; ++it) {
        if (same(it->second)) return it->second;
    }
    const std::size_t at = added();
    index.emplace(hash, at);
    return at;
}

}  // namespace

void NoticeBatch::add(std::string userId, std::string subject, std::string content, int code) {
    const std::size_t notice = findOrAdd(
        noticeAt_, hashOf(subject, content, code),
        [&](std::size_t i) {
            const Notice& n = notices_[i];
            return n.code == code && n.subject == subject && n.content == content;
        },
        [&] {
            notices_.push_back({std::move(subject), std::move(content), code});
            return notices_.size() - 1;
        });
    const std::size_t receiver = findOrAdd(
        receiverAt_, hashOf(userId), [&](std::size_t i) { return receivers_[i].userId == userId; },
        [&] {
            receivers_.push_back({std::move(userId), {}});
            return receivers_.size() - 1;
        });
    receivers_[receiver].notices.push_back(notice);
}

}  // namespace server
