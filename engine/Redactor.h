#pragma once
// Replaces registered secrets (keys, tokens, ids that sign in) by "***" in a text, in one pass
// over the text however many secrets there are: a bit per possible first two bytes tells at
// once whether a secret can start at a position.

#include <bitset>
#include <cstddef>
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
    static std::size_t pairOf(std::string_view text) {
        return static_cast<unsigned char>(text[0]) << 8 | static_cast<unsigned char>(text[1]);
    }

    // Longest first, so that a secret that contains another is replaced whole.
    struct LongerFirst {
        bool operator()(const std::string& a, const std::string& b) const {
            return a.size() != b.size() ? a.size() > b.size() : a < b;
        }
    };
    std::set<std::string, LongerFirst> secrets_;
    std::bitset<65536> starts_;
};

}  // namespace engine
