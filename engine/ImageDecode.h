#pragma once
// Decodes a PNG or JPEG held in memory into RGBA pixels.

#include "Ui.h"

#include <optional>
#include <string_view>

namespace engine {

// nullopt when the bytes are not an image we can read.
std::optional<Texture> decodeImage(std::string_view bytes);

}  // namespace engine
