/*
 * Searches for all secrets at once with a table indexed by byte pairs, which tells how far the
 * search window may jump. Each accepted secret rebuilds the table, and scrub copies the text
 * between matches into a new string, or returns it as it came when there were none.
 */
#include "Redactor.h"

#include <algorithm>

namespace engine {

bool Redactor::add(std::string secret) {
    if (secret.size() < minimumLength) return false;
    secrets_.insert(std::move(secret));
    rebuildShifts();
    return true;
}

void Redactor::rebuildShifts() {
    // Needs at least one secret; the set runs longest first, so rbegin is the shortest.
    window_ = std::min(secrets_.rbegin()->size(), kMaxWindow);
    if (!shift_) shift_ = std::make_unique<std::array<std::uint8_t, 65536>>();
    shift_->fill(static_cast<std::uint8_t>(window_ - 1));
    // A pair at offset j of a secret's first window_ bytes ends that window when the secret
    // starts window_ - 2 - j bytes later.
    for (const auto& secret : secrets_)
        for (std::size_t j = 0; j + 1 < window_; ++j) {
            auto& s = (*shift_)[pairOf(secret.data() + j)];
            // With "abcde" alone the window is 5: "ab" gives 3, "de" gives 0 and an unlisted pair
            // keeps 4.
            s = std::min(s, static_cast<std::uint8_t>(window_ - 2 - j));
        }
}

std::string Redactor::scrub(std::string text) const {
    if (secrets_.empty() || text.size() < window_) return text;
    const char* data = text.data();
    const std::size_t size = text.size();
    const auto& shift = *shift_;
    std::string out;
    std::size_t copied = 0;
    for (std::size_t i = 0; i + window_ <= size;) {
        const std::size_t jump = shift[pairOf(data + i + window_ - 2)];
        if (jump > 0) {
            i += jump;
            continue;
        }
        const std::string* found = nullptr;
        for (const auto& secret : secrets_)
            if (secret.size() <= size - i && std::string_view(data + i, secret.size()) == secret) {
                found = &secret;
                break;
            }
        if (!found) {
            // The pair matched but no whole secret did, so only this start is ruled out.
            ++i;
            continue;
        }
        out.append(text, copied, i - copied).append("***");
        i += found->size();
        copied = i;
    }
    if (copied == 0) return text;
    out.append(text, copied, std::string::npos);
    return out;
}

}  // namespace engine
