/*
 * Decodes through stb_image, built here with only its PNG and JPEG readers, and copies the pixels
 * into a Texture before freeing stb's buffer.
 */
#include "ImageDecode.h"

#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

#include <cstring>
#include <limits>

namespace engine {

std::optional<Texture> decodeImage(std::string_view bytes) {
    // stb takes the length as an int, so larger input is refused before the cast.
    if (bytes.empty() || bytes.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) return std::nullopt;
    int w = 0, h = 0, channels = 0;
    unsigned char* pixels = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()),
                                                  static_cast<int>(bytes.size()), &w, &h, &channels, 4);
    if (!pixels) return std::nullopt;
    Texture t;
    t.width = w;
    t.height = h;
    // Four channels were asked for, so 2 x 3 pixels give 24 bytes.
    t.rgba.assign(pixels, pixels + static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    stbi_image_free(pixels);
    return t;
}

}  // namespace engine
