#pragma once
// One TrueType font held in memory, drawing single glyphs as coverage bitmaps: enough to letter
// a picture made in code (a player's initials) the same way headless and in the window.

#include <memory>
#include <string>

namespace engine {

struct GlyphBitmap {
    int width = 0;
    int height = 0;
    int left = 0;     // from the pen position to the bitmap's left edge, in pixels
    int top = 0;      // from the baseline to the bitmap's top edge (negative: above it)
    float advance = 0;
    std::string coverage;  // width * height bytes, 0 to 255
};

class FontFace {
public:
    // nullptr when the bytes are not a font we can read.
    static std::shared_ptr<const FontFace> fromBytes(std::string bytes);
    ~FontFace();
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    [[nodiscard]] bool hasGlyph(char32_t codepoint) const;
    // `pixelHeight`: from the highest ascender to the lowest descender.
    [[nodiscard]] GlyphBitmap render(char32_t codepoint, float pixelHeight) const;

private:
    FontFace() = default;
    struct Info;
    std::string bytes_;
    std::unique_ptr<Info> info_;
};

}  // namespace engine
