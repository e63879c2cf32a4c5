#pragma once
// The test pictures are one colour per player: a picture (a call's frame or a seat's texture, any
// RGBA buffer with its width and height) is told apart by the colour at its centre.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace videotest {

// True when the picture's centre pixel is within 24 of `rgb` (0xRRGGBB; higher bits ignored) in
// each channel: VP8 and the colour conversions move a colour a little. An empty picture is not.
template <class Picture>
bool centreNear(const Picture& picture, std::uint32_t rgb) {
    if (picture.width <= 0 || picture.height <= 0) return false;
    const auto i = (static_cast<std::size_t>(picture.height / 2) * static_cast<std::size_t>(picture.width) +
                    static_cast<std::size_t>(picture.width / 2)) * 4;
    if (picture.rgba.size() < i + 3) return false;
    for (int c = 0; c < 3; ++c) {
        const int want = static_cast<int>((rgb >> (16 - 8 * c)) & 0xff);
        if (std::abs(picture.rgba[i + static_cast<std::size_t>(c)] - want) > 24) return false;
    }
    return true;
}

}  // namespace videotest
