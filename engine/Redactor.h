#pragma once
// Replaces registered secrets (keys, tokens, ids that sign in) by "***" in a text, in one pass
// over the text however many secrets there are. The pass looks at the last two bytes of a
// window as long as the shortest secret and jumps by as much as those two bytes allow (no
// secret's start has them nearer its beginning), so a text with no secret in it costs about one
// look per (shortest length - 1) bytes.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <string_view>

namespace engine {

class Redactor {
public:
    // Shorter texts are refused: they would blot out ordinary words.
    static constexpr std::size_t minimumLength = 4;

    // False (and nothing kept) for a text too short to be told apart from ordinary words.
    bool add(std::string secret);
    [[nodiscard]] std::string scrub(std::string text) const;
    [[nodiscard]] bool empty() const { return secrets_.empty(); }

private:
    static std::size_t pairOf(const char* at) {
        return static_cast<std::size_t>(static_cast<unsigned char>(at[0])) << 8 | static_cast<unsigned char>(at[1]);
    }
    void rebuildShifts();

    // Longest first, so that a secret that contains another is replaced whole.
    struct LongerFirst {
        bool operator()(const std::string& a, const std::string& b) const {
            return a.size() != b.size() ? a.size() > b.size() : a < b;
        }
    };
    std::set<std::string, LongerFirst> secrets_;
    std::size_t window_ = 0;  // the shortest secret's length, at most kMaxWindow
    // By the last two bytes of a window: how far the window may move on (0: a secret may start here).
    static constexpr std::size_t kMaxWindow = 255;
    std::unique_ptr<std::array<std::uint8_t, 65536>> shift_;
};

}  // namespace engine
