/*
 * Draws a picture from a hash of the id alone, so the same id gives the same image and nothing is
 * stored. The macro below compiles stb's PNG writer into this source, and no other source of the
 * program may define it as well.
 */
#include "server/social/StandInPicture.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#include <stb/stb_image_write.h>

#include <cstdint>
#include <vector>

namespace server {

std::string standInPicturePng(const std::string& socialId) {
    constexpr int kSize = 96;
    std::uint32_t hash = 2166136261u;
    // 32-bit FNV-1a, wrapping on overflow. The cast keeps bytes above 127 from being sign-extended
    // where char is signed.
    for (const char c : socialId) hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
    const std::uint8_t first[3] = {static_cast<std::uint8_t>(hash), static_cast<std::uint8_t>(hash >> 8), 200};
    const std::uint8_t second[3] = {240, static_cast<std::uint8_t>(hash >> 16), static_cast<std::uint8_t>(hash >> 24)};
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(kSize * kSize * 3));
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            // Diagonal bands: x + y = 15 gives 15 / 16 = 0 and the first colour, 16 gives 1 and
            // the second.
            const std::uint8_t* colour = ((x + y) / 16) % 2 == 0 ? first : second;
            for (int k = 0; k < 3; ++k) pixels[static_cast<std::size_t>((y * kSize + x) * 3 + k)] = colour[k];
        }
    std::string png;
    stbi_write_png_to_func(
        [](void* context, void* data, int size) {
            static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<std::size_t>(size));
        },
        &png, kSize, kSize, 3, pixels.data(), kSize * 3);
    return png;
}

}  // namespace server
