#pragma once
// A player's picture when the player has none: the initials of the name on a square whose colour
// comes from the player id alone, so one player looks the same on every seat, list and screen.
// Drawn into a texture here, so the headless engine and the window show the same pixels.

#include "Ui.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class FontFace;

class AvatarPainter {
public:
    // Pixels a side: the largest seat (240 canvas units) at 2560 x 1440, or at a pixel ratio of 2.
    static constexpr int SIZE = 320;

    // The fonts are tried in order for each letter; one that cannot be read is left out (a
    // painter without fonts draws the colour alone).
    explicit AvatarPainter(const std::vector<std::filesystem::path>& fonts);

    // ARGB, opaque: the same id always gives the same colour.
    [[nodiscard]] static std::uint32_t colourOf(std::string_view playerId);
    // The first letter of the first word and of the last word, upper case: "Sara Lee" -> "SL",
    // "Guest06007" -> "G". An empty name gives none.
    [[nodiscard]] static std::u32string initialsOf(std::string_view name);

    [[nodiscard]] std::shared_ptr<const Texture> paint(std::string_view playerId, std::string_view name) const;
    [[nodiscard]] std::size_t fontCount() const { return fonts_.size(); }

private:
    std::vector<std::shared_ptr<const FontFace>> fonts_;
};

}  // namespace engine
