/*
 * Remembers when two players last parted. Lookups read `lastParted_`, while `byTime_` lists the
 * partings so that each new one can first drop the outdated ones from the front.
 */
#include "server/play/TableMates.h"

namespace server {

std::string TableMates::pairKey(const std::string& a, const std::string& b) {
    const bool ordered = a < b;
    std::string key = ordered ? a : b;
    // The separator keeps "ab" with "c" apart from "a" with "bc".
    key.push_back('\0');
    key += ordered ? b : a;
    return key;
}

void TableMates::parted(const std::string& a, const std::string& b, std::int64_t unixSeconds) {
    if (a == b) return;
    forgetBefore(unixSeconds - keepSeconds_);
    std::string key = pairKey(a, b);
    lastParted_[key] = unixSeconds;
    byTime_.emplace_back(unixSeconds, std::move(key));
}

bool TableMates::partedSince(const std::string& a, const std::string& b, std::int64_t sinceUnixSeconds) const {
    const auto found = lastParted_.find(pairKey(a, b));
    return found != lastParted_.end() && found->second >= sinceUnixSeconds;
}

void TableMates::forgetBefore(std::int64_t unixSeconds) {
    while (!byTime_.empty() && byTime_.front().first < unixSeconds) {
        // Parted at 100 and again at 500, a pair has two entries here; dropping the first leaves
        // the 500 in the map.
        const auto& [at, key] = byTime_.front();
        // A later parting of the same pair keeps it.
        if (const auto found = lastParted_.find(key); found != lastParted_.end() && found->second <= at) {
            lastParted_.erase(found);
        }
        // Popped last, since `at` and `key` refer into this entry.
        byTime_.pop_front();
    }
}

}  // namespace server
