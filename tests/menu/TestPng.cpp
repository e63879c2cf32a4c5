/*
 * Turns raw RGBA pixels into PNG bytes in memory: the stb writer hands its output to a callback
 * that appends it to a string, so no disk file is written.
 */
#include "TestPng.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#include <stb/stb_image_write.h>

namespace menutest {

std::string encodePng(int width, int height, const std::vector<std::uint8_t>& rgba) {
    std::string out;
    // `rgba` must hold at least width * height * 4 bytes; the last argument is the row stride, so
    // rows follow each other without padding.
    stbi_write_png_to_func(
        [](void* context, void* data, int size) {
            static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<std::size_t>(size));
        },
        &out, width, height, 4, rgba.data(), width * 4);
    return out;
}

}  // namespace menutest
