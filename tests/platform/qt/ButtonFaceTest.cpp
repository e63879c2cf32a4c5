// The key a button's plain colour is drawn as: rounded, shaded from the top, sunk while pressed
// and grey out of play, whatever its colour and size.

#include "platform/qt/internal/ButtonFace.h"

#include <QImage>

#include <gtest/gtest.h>

namespace {

using platform::qt::ButtonState;

// The image starts out uninitialised, so it is cleared first; any alpha found later was painted.
// The painter ends before the image is returned, since it must not still be drawing on it.
QImage drawn(QSize size, QColor colour, ButtonState state) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    platform::qt::paintButtonFace(painter, QRectF(QPointF(0, 0), size), colour, state);
    painter.end();
    return image;
}

TEST(ButtonFace, IsARoundedShadedKeyThatSinksWhenPressedAndGreysWhenDisabled) {
    const struct {
        const char* name;
        QSize size;
        QColor colour;
    } cases[] = {{"gold", {250, 96}, QColor("#e0a526")},  {"red, wide", {460, 80}, QColor("#b3412e")},
                 {"green, tall", {460, 330}, QColor("#3a9d4f")}, {"dark, translucent", {160, 70}, QColor(0, 0, 0, 160)},
                 {"square", {70, 70}, QColor("#3b7dd8")}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QImage normal = drawn(c.size, c.colour, ButtonState::Normal);
        const int w = c.size.width(), h = c.size.height();
        // One sample a tenth of the way down and one in the centre: for 250x96 these are (125, 9)
        // and (125, 48).
        const QColor top = normal.pixelColor(w / 2, h / 10), middle = normal.pixelColor(w / 2, h / 2);
        EXPECT_EQ(normal.pixelColor(0, 0).alpha(), 0) << "corners are cut round";
        EXPECT_EQ(normal.pixelColor(w - 1, h - 1).alpha(), 0);
        EXPECT_NEAR(middle.alpha(), c.colour.alpha(), 2) << "the colour's own transparency";
        // Compared unpremultiplied: the middle is the colour itself, the top lighter.
        EXPECT_NEAR(middle.red(), c.colour.red(), 3);
        EXPECT_NEAR(middle.green(), c.colour.green(), 3);
        EXPECT_NEAR(middle.blue(), c.colour.blue(), 3);
        EXPECT_GT(top.lightness(), middle.lightness() + 10) << "lit from above";

        const QColor pressed = drawn(c.size, c.colour, ButtonState::Pressed).pixelColor(w / 2, h / 2);
        EXPECT_LE(pressed.lightness(), middle.lightness()) << "pressed, it darkens";
        // Black has lightness 0 and cannot get darker, so the translucent case has to meet just
        // the looser check above. Brighter colours must drop by more than 8.
        if (c.colour.lightness() > 40) {
            EXPECT_LT(pressed.lightness(), middle.lightness() - 8);
        }

        // Disabling takes the colour away but keeps the transparency, so a translucent button
        // stays translucent.
        const QColor grey = drawn(c.size, c.colour, ButtonState::Disabled).pixelColor(w / 2, h / 2);
        EXPECT_LT(grey.hslSaturationF(), 0.2f) << "out of play, almost no colour";
        EXPECT_NEAR(grey.alpha(), c.colour.alpha(), 2);
    }
}

// Two separate reasons to draw nothing: a colour with alpha 0 at a normal size, and a solid colour
// in a rectangle without height.
TEST(ButtonFace, NothingIsDrawnForNoColourOrNoRoom) {
    for (const auto& [size, colour] : {std::pair{QSize(100, 40), QColor(0, 0, 0, 0)}, std::pair{QSize(100, 0), QColor("#e0a526")}}) {
        // A QImage with a zero side is null and cannot be painted on, so 100x0 gets a 100x1 image
        // while the face is still asked for at height 0.
        QImage image(std::max(1, size.width()), std::max(1, size.height()), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        platform::qt::paintButtonFace(painter, QRectF(QPointF(0, 0), size), colour, ButtonState::Normal);
        painter.end();
        bool empty = true;
        // Looks at every pixel, as a stray edge or highlight would also count as drawn.
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) empty = empty && image.pixelColor(x, y).alpha() == 0;
        EXPECT_TRUE(empty) << size.width() << "x" << size.height();
    }
}

}  // namespace
