#include "SpriteItem.h"

#include <QPainter>
#include <QPainterPath>
#include <QtQml/qqml.h>

#include <algorithm>
#include <mutex>

namespace platform::qt {

SpriteItem::SpriteItem(QQuickItem* parent) : QQuickPaintedItem(parent) {
    setAntialiasing(true);
    setMipmap(true);
}

void SpriteItem::setImage(const QImage& image, bool missing) {
    if (image.cacheKey() == image_.cacheKey() && missing == missing_) return;
    image_ = image;
    missing_ = missing;
    retint();
    update();
}

void SpriteItem::setColor(const QColor& color) {
    if (color == color_) return;
    color_ = color;
    retint();
    update();
}

void SpriteItem::setFill(qreal amount, int method) {
    amount = std::clamp(amount, 0.0, 1.0);
    if (amount == fill_ && method == method_) return;
    fill_ = amount;
    method_ = method;
    update();
}

void SpriteItem::setPreserveAspect(bool preserve) {
    if (preserve == preserveAspect_) return;
    preserveAspect_ = preserve;
    update();
}

// Multiplies every pixel by the colour; premultiplied channels stay valid when scaled.
void SpriteItem::retint() {
    if (image_.isNull() || (color_.red() == 255 && color_.green() == 255 && color_.blue() == 255 && color_.alpha() == 255)) {
        tinted_ = image_;
        return;
    }
    tinted_ = image_.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const float r = color_.redF(), g = color_.greenF(), b = color_.blueF(), a = color_.alphaF();
    const auto scaled = [](int channel, float by) { return static_cast<int>(static_cast<float>(channel) * by + 0.5f); };
    for (int y = 0; y < tinted_.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(tinted_.scanLine(y));
        for (int x = 0; x < tinted_.width(); ++x) {
            const QRgb p = line[x];
            line[x] = qRgba(scaled(qRed(p), r * a), scaled(qGreen(p), g * a), scaled(qBlue(p), b * a), scaled(qAlpha(p), a));
        }
    }
}

void SpriteItem::paint(QPainter* painter) {
    const QRectF box(0, 0, width(), height());
    if (box.isEmpty() || fill_ <= 0) return;
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->setRenderHint(QPainter::Antialiasing);

    switch (method_) {
    case Vertical:
        painter->setClipRect(QRectF(0, height() * (1 - fill_), width(), height() * fill_));
        break;
    case Radial:
        if (fill_ < 1) {
            QPainterPath pie;
            const QPointF centre = box.center();
            const qreal reach = std::hypot(width(), height());
            pie.moveTo(centre);
            pie.arcTo(QRectF(centre.x() - reach, centre.y() - reach, 2 * reach, 2 * reach), 90, -360 * fill_);
            pie.closeSubpath();
            painter->setClipPath(pie);
        }
        break;
    default:
        painter->setClipRect(QRectF(0, 0, width() * fill_, height()));
        break;
    }

    if (missing_) {
        const qreal cell = std::max<qreal>(8, std::min(width(), height()) / 4);
        for (int row = 0; row * cell < height(); ++row)
            for (int col = 0; col * cell < width(); ++col)
                painter->fillRect(QRectF(col * cell, row * cell, cell, cell),
                                  (row + col) % 2 ? QColor(255, 0, 255) : QColor(40, 0, 40));
        painter->setPen(QPen(QColor(255, 255, 255), 2));
        painter->drawLine(box.topLeft(), box.bottomRight());
        painter->drawLine(box.topRight(), box.bottomLeft());
        return;
    }
    if (tinted_.isNull()) {
        painter->fillRect(box, color_);
        return;
    }
    QRectF target = box;
    if (preserveAspect_) {
        const QSizeF fitted = QSizeF(tinted_.size()).scaled(box.size(), Qt::KeepAspectRatio);
        target = QRectF(QPointF(box.center().x() - fitted.width() / 2, box.center().y() - fitted.height() / 2), fitted);
    }
    painter->drawImage(target, tinted_);
}

void registerQmlTypes() {
    static std::once_flag once;
    std::call_once(once, [] { qmlRegisterType<SpriteItem>("Zembrik", 1, 0, "Sprite"); });
}

}  // namespace platform::qt
