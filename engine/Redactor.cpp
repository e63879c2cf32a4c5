#include "Redactor.h"

namespace engine {

bool Redactor::add(std::string secret) {
    if (secret.size() < minimumLength) return false;
    starts_.set(pairOf(secret));
    secrets_.insert(std::move(secret));
    return true;
}

std::string Redactor::scrub(std::string text) const {
    if (secrets_.empty() || text.size() < minimumLength) return text;
    std::string out;
    std::size_t copied = 0;
    for (std::size_t i = 0; i + 1 < text.size();) {
        if (!starts_.test(pairOf(std::string_view(text).substr(i)))) {
            ++i;
            continue;
        }
        const std::string* found = nullptr;
        for (const auto& secret : secrets_)
            if (text.compare(i, secret.size(), secret) == 0) {
                found = &secret;
                break;
            }
        if (!found) {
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
