/*
 * Accepts an address by two tests that must both pass: a listed scheme in any letter case, then no
 * blank or control byte.
 */
#include "SystemServices.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace engine {

bool isOpenableUrl(std::string_view url) {
    constexpr std::array<std::string_view, 3> schemes{"http://", "https://", "mailto:"};
    const auto hasScheme = [url](std::string_view scheme) {
        if (url.size() <= scheme.size()) return false;
        return std::equal(scheme.begin(), scheme.end(), url.begin(), [](char a, char b) {
            return a == std::tolower(static_cast<unsigned char>(b));
        });
    };
    if (std::none_of(schemes.begin(), schemes.end(), hasScheme)) return false;
    return std::none_of(url.begin(), url.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return u <= 0x20 || u == 0x7f;
    });
}

}  // namespace engine
