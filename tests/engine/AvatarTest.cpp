// The generated avatar: its colour from the id alone, its initials from the name, and pixels
// that are the same for the same player every time.

#include "engine/Avatar.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using engine::AvatarPainter;

// The Latin face and the Arabic one. The painting test insists that both load, because its cases
// draw initials in both scripts.
const std::vector<std::filesystem::path> kFonts{"/usr/share/fonts/truetype/noto/NotoSans-Bold.ttf",
                                                "/usr/share/fonts/truetype/noto/NotoSansArabic-Bold.ttf"};

// Pixels near white: the ink of the initials.
int inkPixels(const engine::Texture& t) {
    // A pixel counts when all three channels are above 230 and alpha is full, so a colour with one
    // darker channel adds nothing. The i + 3 bound keeps the four reads inside the buffer.
    int ink = 0;
    for (std::size_t i = 0; i + 3 < t.rgba.size(); i += 4)
        if (t.rgba[i] > 230 && t.rgba[i + 1] > 230 && t.rgba[i + 2] > 230 && t.rgba[i + 3] == 255) ++ink;
    return ink;
}

// Four bytes a pixel, rows without padding: in a picture 10 wide, (3, 2) starts at byte (2 * 10 +
// 3) * 4 = 92. Nothing checks the range, so x and y must lie inside the picture.
std::array<std::uint8_t, 4> at(const engine::Texture& t, int x, int y) {
    const auto i = static_cast<std::size_t>((y * t.width + x) * 4);
    return {t.rgba[i], t.rgba[i + 1], t.rgba[i + 2], t.rgba[i + 3]};
}

TEST(AvatarTest, InitialsAreTheFirstLettersOfTheFirstAndLastWords) {
    // Runs of spaces count as one gap and middle words are passed over, so "  ann   de  vries "
    // gives AV. Letters are whole code points, upper-cased where the script has cases, and the
    // invalid byte 0xff becomes U+FFFD instead of failing.
    const std::pair<const char*, std::u32string> cases[] = {
        {"Sara Lee", U"SL"},          {"sara", U"S"},       {"Guest06007", U"G"},  {"  ann   de  vries ", U"AV"},
        {"", U""},                    {"   ", U""},         {"Émile Zola", U"ÉZ"}, {"سارة أحمد", U"سأ"},
        {"one two three", U"OT"},     {"\xff bad", U"\uFFFDB"},
    };
    for (const auto& [name, initials] : cases) EXPECT_EQ(AvatarPainter::initialsOf(name), initials) << name;
}

TEST(AvatarTest, TheColourComesFromTheIdAloneAndSpreadsOverPlayers) {
    EXPECT_EQ(AvatarPainter::colourOf("user-1"), AvatarPainter::colourOf("user-1"));
    // A set drops repeats, so more than 40 entries from 50 ids leaves room for at most nine
    // collisions. The top byte of a colour is its alpha.
    std::set<std::uint32_t> colours;
    for (int i = 0; i < 50; ++i) {
        const auto colour = AvatarPainter::colourOf("user-" + std::to_string(i));
        EXPECT_EQ(colour >> 24, 0xffu) << "opaque";
        colours.insert(colour);
    }
    EXPECT_GT(colours.size(), 40u) << "ids should rarely share a colour";
}

TEST(AvatarTest, TheSamePlayerGetsTheSamePicturesAndInkOnTheirColour) {
    const AvatarPainter painter(kFonts);
    ASSERT_EQ(painter.fontCount(), 2u) << "fonts-noto-core provides both fonts";
    const auto a = painter.paint("user-1", "Sara Lee");
    // The size is asserted first because the pixel reads below index into the buffer unchecked.
    ASSERT_EQ(a->width, AvatarPainter::SIZE);
    ASSERT_EQ(a->rgba.size(), static_cast<std::size_t>(AvatarPainter::SIZE * AvatarPainter::SIZE * 4));
    // These compare the pixels, not the pointers. Another id changes only the colour; another
    // first name changes only the initials, from SL to TL.
    EXPECT_EQ(a->rgba, painter.paint("user-1", "Sara Lee")->rgba);
    EXPECT_NE(a->rgba, painter.paint("user-2", "Sara Lee")->rgba);
    EXPECT_NE(a->rgba, painter.paint("user-1", "Tom Lee")->rgba);

    // Away from the letters the picture is the id's colour, opaque to its corners.
    EXPECT_EQ(at(*a, 0, 0), at(*a, AvatarPainter::SIZE - 1, AvatarPainter::SIZE - 1));
    // Halfway across and six rows from the edge, clear of the initials. The colour packs red at
    // bit 16, green at bit 8 and blue at bit 0, while the texture stores them as separate bytes in
    // that order.
    const auto rim = at(*a, AvatarPainter::SIZE / 2, 6);
    const auto colour = AvatarPainter::colourOf("user-1");
    EXPECT_EQ(rim[0], (colour >> 16) & 0xff);
    EXPECT_EQ(rim[1], (colour >> 8) & 0xff);
    EXPECT_EQ(rim[2], colour & 0xff);
    EXPECT_EQ(rim[3], 255);

    struct Case {
        const char* name;
        bool ink;
    };
    // An empty name has no initials and so no ink; the bar of 100 pixels asks for real strokes
    // rather than a few stray light pixels.
    for (const Case c : {Case{"Sara Lee", true}, Case{"سارة", true}, Case{"", false}}) {
        EXPECT_EQ(inkPixels(*painter.paint("user-1", c.name)) > 100, c.ink) << c.name;
    }
}

TEST(AvatarTest, WithoutAReadableFontTheColourIsDrawnAlone) {
    // One path does not exist and the other is a file that is no font; neither may stop the
    // painter from being built.
    const AvatarPainter painter({"/nonexistent/font.ttf", "/etc/hostname"});
    EXPECT_EQ(painter.fontCount(), 0u);
    const auto a = painter.paint("user-1", "Sara Lee");
    EXPECT_EQ(inkPixels(*a), 0);
    EXPECT_EQ(at(*a, AvatarPainter::SIZE / 2, AvatarPainter::SIZE / 2)[3], 255);
}

}  // namespace
