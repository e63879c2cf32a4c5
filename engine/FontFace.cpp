/*
 * Parses a font with stb_truetype and turns single glyphs into 8-bit coverage bitmaps. fromBytes
 * hands out a face only once its font has parsed, so hasGlyph and render can use the font info
 * without checking it. Both are const and leave the face as it was built.
 */
#include "FontFace.h"

#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>

namespace engine {

struct FontFace::Info {
    stbtt_fontinfo font{};
};

// Defined here because unique_ptr needs the complete Info to delete it.
FontFace::~FontFace() = default;

std::shared_ptr<const FontFace> FontFace::fromBytes(std::string bytes) {
    std::shared_ptr<FontFace> face(new FontFace);
    // The font info keeps a pointer into these bytes, so they reach their final home before
    // stbtt_InitFont sees them.
    face->bytes_ = std::move(bytes);
    face->info_ = std::make_unique<Info>();
    const auto* data = reinterpret_cast<const unsigned char*>(face->bytes_.data());
    const int offset = face->bytes_.empty() ? -1 : stbtt_GetFontOffsetForIndex(data, 0);
    if (offset < 0 || !stbtt_InitFont(&face->info_->font, data, offset)) return nullptr;
    return face;
}

bool FontFace::hasGlyph(char32_t codepoint) const {
    return stbtt_FindGlyphIndex(&info_->font, static_cast<int>(codepoint)) != 0;
}

GlyphBitmap FontFace::render(char32_t codepoint, float pixelHeight) const {
    GlyphBitmap glyph;
    const float scale = stbtt_ScaleForPixelHeight(&info_->font, pixelHeight);
    int advance = 0, bearing = 0;
    stbtt_GetCodepointHMetrics(&info_->font, static_cast<int>(codepoint), &advance, &bearing);
    glyph.advance = static_cast<float>(advance) * scale;
    unsigned char* pixels = stbtt_GetCodepointBitmap(&info_->font, scale, scale, static_cast<int>(codepoint),
                                                     &glyph.width, &glyph.height, &glyph.left, &glyph.top);
    if (pixels) {
        glyph.coverage.assign(reinterpret_cast<const char*>(pixels),
                              static_cast<std::size_t>(glyph.width) * static_cast<std::size_t>(glyph.height));
        stbtt_FreeBitmap(pixels, nullptr);
    } else {
        // No pixels, as for a space: the bitmap is empty but the advance still moves the pen.
        glyph.width = glyph.height = 0;
    }
    return glyph;
}

}  // namespace engine
