#include "ButtonFace.h"

#include <QLinearGradient>
#include <QPainterPath>

#include <algorithm>

namespace platform::qt {

namespace {

// `amount` of the way from `c` to `towards`, keeping c's alpha.
QColor mix(const QColor& c, const QColor& towards, qreal amount) {
    const auto channel = [&](qreal a, qreal b) { return a + (b - a) * amount; };
    return QColor::fromRgbF(static_cast<float>(channel(c.redF(), towards.redF())),
                            static_cast<float>(channel(c.greenF(), towards.greenF())),
                            static_cast<float>(channel(c.blueF(), towards.blueF())), c.alphaF());
}

QColor withAlpha(QColor c, qreal alpha) {
    c.setAlphaF(static_cast<float>(alpha));
    return c;
}

// The same lightness with almost no colour, so that a disabled button reads as out of play.
QColor drained(const QColor& c) {
    const qreal grey = 0.3 * c.redF() + 0.59 * c.greenF() + 0.11 * c.blueF();
    return mix(c, QColor::fromRgbF(static_cast<float>(grey), static_cast<float>(grey), static_cast<float>(grey)), 0.85);
}

}  // namespace

void paintButtonFace(QPainter& painter, const QRectF& box, const QColor& colour, ButtonState state) {
    if (box.isEmpty() || colour.alpha() == 0) return;
    const QColor base = state == ButtonState::Disabled ? drained(colour) : colour;
    const qreal alpha = base.alphaF();
    const QColor white = Qt::white, black = Qt::black;
    const qreal lip = std::clamp(box.height() * 0.07, 2.0, 7.0);
    const qreal radius = std::min({box.height() * 0.3, box.width() / 2, 26.0});
    const qreal line = std::clamp(box.height() * 0.025, 1.0, 2.5);

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const QRectF outer = box.adjusted(line / 2, line / 2, -line / 2, -line / 2);
    const bool pressed = state == ButtonState::Pressed;
    const QRectF face = pressed ? outer.adjusted(0, lip, 0, 0) : outer.adjusted(0, 0, 0, -lip);
    QPainterPath facePath, lipPath;
    facePath.addRoundedRect(face, radius, radius);
    lipPath.addRoundedRect(outer, radius, radius);
    // The lip: the key's side, seen under its face (only outside it, so that a see-through
    // colour stays as see-through as asked).
    painter.setBrush(mix(base, black, 0.45));
    painter.drawPath(lipPath.subtracted(facePath));

    QLinearGradient shade(face.topLeft(), face.bottomLeft());
    if (pressed) {
        shade.setColorAt(0, mix(base, black, 0.28));
        shade.setColorAt(1, mix(base, black, 0.08));
    } else {
        shade.setColorAt(0, mix(base, white, 0.24));
        shade.setColorAt(0.42, base);
        shade.setColorAt(0.62, base);
        shade.setColorAt(1, mix(base, black, 0.16));
    }
    painter.setBrush(shade);
    painter.setPen(QPen(withAlpha(mix(base, black, 0.55), alpha), line));
    painter.drawPath(facePath);

    if (!pressed) {
        // A gloss along the top edge, fading out before the middle.
        QLinearGradient gloss(face.topLeft(), QPointF(face.left(), face.top() + face.height() * 0.5));
        gloss.setColorAt(0, withAlpha(white, 0.55 * alpha));
        gloss.setColorAt(1, withAlpha(white, 0));
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(QBrush(gloss), line));
        const qreal in = line * 1.5;
        painter.drawRoundedRect(face.adjusted(in, in, -in, -in), std::max(0.0, radius - in), std::max(0.0, radius - in));
    }
    painter.restore();
}

}  // namespace platform::qt
