/*
 * Paints a square RGBA texture in two layers: a flat colour hashed from the player id, then the
 * initials of the name blended over it in white. The fonts are loaded once in the constructor, and
 * paint() makes a new texture on each call. Whenever there is nothing to draw for the letters,
 * such as an empty name or no font with the glyph, the plain coloured square is returned.
 */
#include "Avatar.h"

#include "FileText.h"
#include "FontFace.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace engine {

namespace {

// One code point of UTF-8 from `text` at `i`, which moves past it; U+FFFD for a broken sequence.
char32_t nextCodepoint(std::string_view text, std::size_t& i) {
    // The caller makes sure that `i` is inside the text.
    const auto lead = static_cast<unsigned char>(text[i++]);
    // The top bits of the lead byte tell how many bytes follow; -1 marks a byte that cannot start
    // a character.
    int extra = lead < 0x80 ? 0 : (lead >> 5) == 0x6 ? 1 : (lead >> 4) == 0xe ? 2 : (lead >> 3) == 0x1e ? 3 : -1;
    if (extra < 0) return 0xfffd;
    // The mask keeps the lead byte's payload: 0x1f, 0x0f or 0x07 for one, two or three further
    // bytes. For C3 A9 that is 3, then (3 << 6) | 0x29 = U+00E9.
    char32_t code = extra == 0 ? lead : lead & (0x3f >> extra);
    for (; extra > 0; --extra) {
        // The offending byte is not consumed, so the next call reads it as the start of a
        // character of its own.
        if (i >= text.size() || (static_cast<unsigned char>(text[i]) >> 6) != 0x2) return 0xfffd;
        code = (code << 6) | (static_cast<unsigned char>(text[i++]) & 0x3f);
    }
    return code;
}

bool isSpace(char32_t c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == 0xa0; }

char32_t upper(char32_t c) { return c >= 'a' && c <= 'z' ? c - ('a' - 'A') : c; }

std::array<std::uint8_t, 3> rgbOf(std::uint32_t argb) {
    return {static_cast<std::uint8_t>(argb >> 16), static_cast<std::uint8_t>(argb >> 8), static_cast<std::uint8_t>(argb)};
}

}  // namespace

AvatarPainter::AvatarPainter(const std::vector<std::filesystem::path>& fonts) {
    for (const auto& file : fonts) {
        std::string bytes;
        if (readFileText(file, bytes) != FileRead::Done) continue;
        if (auto face = FontFace::fromBytes(std::move(bytes))) fonts_.push_back(std::move(face));
    }
}

// Hue from the id; saturation and lightness fixed, so white initials read on every colour.
std::uint32_t AvatarPainter::colourOf(std::string_view playerId) {
    // The colour rests on unsigned wrap-around and on bytes taken as unsigned, so it doesn't
    // depend on whether char is signed. Changing the hash gives players new colours.
    std::uint32_t hash = 2166136261u;  // FNV-1a
    for (const char c : playerId) hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
    const float hue = static_cast<float>(hash % 360);
    constexpr float saturation = 0.55f, lightness = 0.42f;
    // HSL to RGB: chroma is 0.462 and m, the lowest channel, 0.189, so channels run from 48 to
    // 166. An empty id leaves the starting hash, whose hue is 61, and gives 0xffa4a630.
    const float chroma = (1 - std::fabs(2 * lightness - 1)) * saturation;
    const float x = chroma * (1 - std::fabs(std::fmod(hue / 60, 2.0f) - 1));
    const float m = lightness - chroma / 2;
    float r = 0, g = 0, b = 0;
    switch (static_cast<int>(hue / 60)) {
    case 0: r = chroma, g = x; break;
    case 1: r = x, g = chroma; break;
    case 2: g = chroma, b = x; break;
    case 3: g = x, b = chroma; break;
    case 4: r = x, b = chroma; break;
    default: r = chroma, b = x; break;
    }
    const auto byte = [m](float v) { return static_cast<std::uint32_t>(std::lround((v + m) * 255)); };
    return 0xff000000u | (byte(r) << 16) | (byte(g) << 8) | byte(b);
}

std::u32string AvatarPainter::initialsOf(std::string_view name) {
    std::vector<char32_t> firsts;
    bool inWord = false;
    for (std::size_t i = 0; i < name.size();) {
        const char32_t c = nextCodepoint(name, i);
        if (isSpace(c)) inWord = false;
        else if (!inWord) {
            inWord = true;
            firsts.push_back(upper(c));
        }
    }
    if (firsts.empty()) return {};
    // Words between the first and the last are passed over: "Ana de Souza" gives "AS". A single
    // word gives one letter, not the same one twice.
    std::u32string initials(1, firsts.front());
    if (firsts.size() > 1) initials += firsts.back();
    return initials;
}

std::shared_ptr<const Texture> AvatarPainter::paint(std::string_view playerId, std::string_view name) const {
    auto texture = std::make_shared<Texture>();
    texture->width = texture->height = SIZE;
    texture->rgba.resize(static_cast<std::size_t>(SIZE * SIZE * 4));
    const auto [r, g, b] = rgbOf(colourOf(playerId));
    // Does no range check; callers keep x and y within 0 to SIZE - 1.
    const auto pixel = [&](int x, int y) { return texture->rgba.data() + (static_cast<std::size_t>(y) * SIZE + x) * 4; };

    // The whole square, so that the picture frames it sits in show no other picture around it.
    for (int y = 0; y < SIZE; ++y)
        for (int x = 0; x < SIZE; ++x) {
            std::uint8_t* p = pixel(x, y);
            p[0] = r, p[1] = g, p[2] = b, p[3] = 255;
        }

    // The initials in white, centred on their own ink.
    struct Placed {
        GlyphBitmap glyph;
        float pen;
    };
    std::vector<Placed> letters;
    float pen = 0;
    const std::u32string initials = initialsOf(name);
    // Two letters are drawn smaller than one so that both find room side by side.
    const float height = initials.size() > 1 ? SIZE * 0.46f : SIZE * 0.56f;
    for (const char32_t c : initials) {
        // A letter that no font has is skipped, and the other one is still drawn.
        const auto font = std::find_if(fonts_.begin(), fonts_.end(), [c](const auto& f) { return f->hasGlyph(c); });
        if (font == fonts_.end()) continue;
        letters.push_back({(*font)->render(c, height), pen});
        pen += letters.back().glyph.advance;
    }
    if (letters.empty()) return texture;
    // The box around the ink of all letters. Glyphs without ink are left out, so if none has any,
    // left stays above right and the colour alone is returned.
    int left = INT32_MAX, right = INT32_MIN, top = INT32_MAX, bottom = INT32_MIN;
    for (const auto& l : letters) {
        if (l.glyph.width == 0) continue;
        const int x0 = static_cast<int>(std::lround(l.pen)) + l.glyph.left;
        left = std::min(left, x0), right = std::max(right, x0 + l.glyph.width);
        top = std::min(top, l.glyph.top), bottom = std::max(bottom, l.glyph.top + l.glyph.height);
    }
    if (left > right) return texture;
    // One origin serves all letters, which keeps their spacing and relative heights. Ink from 10
    // to 190 gives originX = 70 - 10 = 60, so it lands on 70 to 250 with equal margins.
    const int originX = (SIZE - (right - left)) / 2 - left, originY = (SIZE - (bottom - top)) / 2 - top;
    for (const auto& l : letters) {
        const int x0 = originX + static_cast<int>(std::lround(l.pen)) + l.glyph.left, y0 = originY + l.glyph.top;
        for (int y = 0; y < l.glyph.height; ++y)
            for (int x = 0; x < l.glyph.width; ++x) {
                const int px = x0 + x, py = y0 + y;
                if (px < 0 || py < 0 || px >= SIZE || py >= SIZE) continue;
                const auto ink = static_cast<unsigned char>(l.glyph.coverage[static_cast<std::size_t>(y * l.glyph.width + x)]);
                std::uint8_t* p = pixel(px, py);
                // Moves each channel towards white by the coverage: 48 with ink 128 becomes 48 +
                // 103 = 151. Alpha stays at 255.
                for (int k = 0; k < 3; ++k) p[k] = static_cast<std::uint8_t>(p[k] + (255 - p[k]) * ink / 255);
            }
    }
    return texture;
}

}  // namespace engine
