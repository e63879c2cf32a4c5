/*
 * Turns a picture, a tint, a cut and a button state into a single scene graph node. The setters
 * drop calls that change nothing, store the rest and call changed(), which schedules a repaint
 * and, where the pixels themselves differ, marks the texture stale. updatePaintNode then picks one
 * of three ways: no node when nothing shows, a rectangle node for a plain colour, or an image node
 * whose texture is either the tinted picture or the output of compose(). textureDirty_ carries the
 * news from the setters to the painting, so that moving a straight cut costs no new texture.
 */
#include "SpriteItem.h"

#include "ButtonFace.h"

#include <QPainter>
#include <QPainterPath>
#include <QQuickWindow>
#include <QSGImageNode>
#include <QSGRectangleNode>
#include <QtQml/qqml.h>

#include <algorithm>
#include <cmath>
#include <mutex>

namespace platform::qt {

namespace {

// A placeholder or a plain colour cut clockwise is drawn at most this large, then stretched.
constexpr qreal kPlainComposeSide = 256;
// At four bytes a pixel this is 16 MiB.
constexpr qreal kMostPicturePixels = 2048.0 * 2048.0;

// The part of the item a straight cut leaves (all of it for a clockwise one).
QRectF straightCut(const QRectF& box, qreal fill, int method) {
    // y grows downwards, so a fill from the bottom starts part way down: height 100 at fill 0.25
    // leaves y 75 to 100.
    switch (method) {
    case SpriteItem::Vertical: return QRectF(0, box.height() * (1 - fill), box.width(), box.height() * fill);
    case SpriteItem::Radial: return box;
    case SpriteItem::FromRight: return QRectF(box.width() * (1 - fill), 0, box.width() * fill, box.height());
    default: return QRectF(0, 0, box.width() * fill, box.height());
    }
}

}  // namespace

// Without this flag the scene graph would not call updatePaintNode.
SpriteItem::SpriteItem(QQuickItem* parent) : QQuickItem(parent) { setFlag(ItemHasContents); }

void SpriteItem::changed(bool texture) {
    if (texture) textureDirty_ = true;
    update();
}

void SpriteItem::setImage(const QImage& image, bool missing) {
    // The cache key tells whether the image data is the same without comparing pixels; equal
    // pixels in a separate image still count as a change.
    if (image.cacheKey() == image_.cacheKey() && missing == missing_) return;
    image_ = image;
    missing_ = missing;
    retint();
    changed(true);
}

void SpriteItem::setColor(const QColor& color) {
    if (color == color_) return;
    color_ = color;
    retint();
    // A plain rectangle takes its colour as it is; a picture is tinted into its texture.
    changed(!image_.isNull() || composed());
}

void SpriteItem::setFill(qreal amount, int method) {
    amount = std::clamp(amount, 0.0, 1.0);
    if (amount == fill_ && method == method_) return;
    // Both states count: going from a clockwise 0.5 to 1 leaves compose() behind, and its texture
    // must be replaced by the whole picture.
    const bool wasComposed = composed();
    fill_ = amount;
    method_ = method;
    changed(wasComposed || composed());
}

void SpriteItem::setPreserveAspect(bool preserve) {
    if (preserve == preserveAspect_) return;
    preserveAspect_ = preserve;
    // An uncomposed picture gets its rectangles anew at each paint, so its texture can stay.
    changed(composed());
}

void SpriteItem::setRasterScale(qreal scale) {
    if (scale == rasterScale_) return;
    rasterScale_ = scale;
    changed(composed());
}

void SpriteItem::setButtonFace(bool face, bool disabled) {
    if (face == buttonFace_ && disabled == disabled_) return;
    buttonFace_ = face;
    disabled_ = disabled;
    // setPressed ignores calls while there is no face, so a press left standing here could not be
    // released and would show again with the next face.
    if (!face) pressed_ = false;
    changed(true);
}

void SpriteItem::setPressed(bool pressed) {
    if (pressed == pressed_ || !buttonFace_) return;
    pressed_ = pressed;
    changed(true);
}

void SpriteItem::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) {
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    // A move alone changes no pixels; a new size matters to the texture only when compose() drew
    // it for the old one.
    if (newGeometry.size() != oldGeometry.size()) changed(composed());
}

// Multiplies every pixel by the colour; premultiplied channels stay valid when scaled.
void SpriteItem::retint() {
    if (image_.isNull() || (color_.red() == 255 && color_.green() == 255 && color_.blue() == 255 && color_.alpha() == 255)) {
        // White at full alpha changes nothing, so the image data is shared rather than copied.
        tinted_ = image_;
        return;
    }
    // scanLine detaches the copy, so image_ keeps its untinted pixels for the next colour.
    tinted_ = image_.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const float r = color_.redF(), g = color_.greenF(), b = color_.blueF(), a = color_.alphaF();
    const auto scaled = [](int channel, float by) { return static_cast<int>(static_cast<float>(channel) * by + 0.5f); };
    for (int y = 0; y < tinted_.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(tinted_.scanLine(y));
        for (int x = 0; x < tinted_.width(); ++x) {
            const QRgb p = line[x];
            // Colour channels take the tint's alpha too, as premultiplied ones may not exceed
            // their alpha. With white at alpha 51 (0.2), an opaque pixel of red 200 becomes red
            // 40, alpha 51.
            line[x] = qRgba(scaled(qRed(p), r * a), scaled(qGreen(p), g * a), scaled(qBlue(p), b * a), scaled(qAlpha(p), a));
        }
    }
}

QRectF SpriteItem::pictureTarget(const QRectF& box, QSizeF picture) const {
    if (!preserveAspect_) return box;
    // A 50 x 50 picture in a 200 x 100 box becomes 100 x 100, placed at x 50.
    const QSizeF fitted = picture.scaled(box.size(), Qt::KeepAspectRatio);
    return QRectF(QPointF(box.center().x() - fitted.width() / 2, box.center().y() - fitted.height() / 2), fitted);
}

// The item as it shows: a picture at about its own resolution, a button's key at the screen's,
// none above the raster scale.
QImage SpriteItem::compose(const QRectF& box) const {
    // A picture or the placeholder takes precedence over the key.
    const bool face = buttonFace_ && tinted_.isNull() && !missing_;
    const qreal side = tinted_.isNull() ? kPlainComposeSide : std::max(tinted_.width(), tinted_.height());
    // A 64 x 64 picture in a 128 x 128 box gets scale 0.5 and so a 64 x 64 image: more pixels
    // would add no detail.
    const qreal wanted = face ? rasterScale_ : std::min(rasterScale_, side / std::max(box.width(), box.height()));
    const qreal scale = rasterScaleFor(box.size(), wanted);
    // Rounded up and at least 1, since an image with a zero side is null and cannot be painted on.
    QImage out(std::max(1, static_cast<int>(std::ceil(box.width() * scale))),
               std::max(1, static_cast<int>(std::ceil(box.height() * scale))), QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::transparent);
    QPainter painter(&out);
    // From here on everything is drawn in item units.
    painter.scale(scale, scale);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setRenderHint(QPainter::Antialiasing);
    if (method_ == Radial && fill_ < 1) {
        QPainterPath pie;
        const QPointF centre = box.center();
        // The box's full diagonal as radius keeps the arc outside the corners, so only the two
        // straight edges of the pie cut the picture.
        const qreal reach = std::hypot(box.width(), box.height());
        pie.moveTo(centre);
        // Qt counts angles counterclockwise from three o'clock: 90 is the top and a negative sweep
        // runs clockwise. Fill 0.25 sweeps -90 and leaves the upper right quarter.
        pie.arcTo(QRectF(centre.x() - reach, centre.y() - reach, 2 * reach, 2 * reach), 90, -360 * fill_);
        pie.closeSubpath();
        painter.setClipPath(pie);
    } else {
        painter.setClipRect(straightCut(box, fill_, method_));
    }
    if (missing_) {
        // A 100 x 60 box gets cells of 15 units; the lower bound of 8 keeps small boxes from being
        // divided too finely.
        const qreal cell = std::max<qreal>(8, std::min(box.width(), box.height()) / 4);
        for (int row = 0; row * cell < box.height(); ++row)
            for (int col = 0; col * cell < box.width(); ++col)
                painter.fillRect(QRectF(col * cell, row * cell, cell, cell),
                                 (row + col) % 2 ? QColor(255, 0, 255) : QColor(40, 0, 40));
        painter.setPen(QPen(QColor(255, 255, 255), 2));
        painter.drawLine(box.topLeft(), box.bottomRight());
        painter.drawLine(box.topRight(), box.bottomLeft());
    } else if (face) {
        paintButtonFace(painter, box, color_,
                        disabled_ ? ButtonState::Disabled : pressed_ ? ButtonState::Pressed : ButtonState::Normal);
    } else if (tinted_.isNull()) {
        painter.fillRect(box, color_);
    } else {
        painter.drawImage(pictureTarget(box, tinted_.size()), tinted_);
    }
    return out;
}

// Qt calls this on the render thread while the GUI thread waits, so the members can be read
// without a lock. The node returned replaces `old`, which must be deleted here when it is not
// reused.
QSGNode* SpriteItem::updatePaintNode(QSGNode* old, UpdatePaintNodeData*) {
    const QRectF box(0, 0, width(), height());
    const bool byImage = composed() || !tinted_.isNull();
    QRectF target, shown;
    if (!byImage || !composed()) {
        target = byImage ? pictureTarget(box, tinted_.size()) : box;
        shown = target.intersected(straightCut(box, fill_, method_));
    }
    if (box.isEmpty() || fill_ <= 0 || (!composed() && shown.isEmpty())) {
        delete old;
        // The texture went with the node, so the next visible paint must make one.
        textureDirty_ = true;
        return nullptr;
    }
    if (!byImage) {
        // The old node may be an image node from when there was a picture; the cast then gives
        // null and the node is replaced.
        auto* rectangle = dynamic_cast<QSGRectangleNode*>(old);
        if (!rectangle) {
            delete old;
            rectangle = window()->createRectangleNode();
        }
        rectangle->setRect(shown);
        rectangle->setColor(color_);
        return rectangle;
    }

    auto* node = dynamic_cast<QSGImageNode*>(old);
    if (!node) {
        delete old;
        node = window()->createImageNode();
        node->setOwnsTexture(true);
        node->setFiltering(QSGTexture::Linear);
        textureDirty_ = true;
    }
    // Crossing between the tinted picture and a composed image also needs a new texture, because
    // the old one holds the other kind.
    if (textureDirty_ || composedShown_ != composed()) {
        composedShown_ = composed();
        const QImage source = composedShown_ ? compose(box) : tinted_;
        node->setTexture(window()->createTextureFromImage(source));  // the node deletes the one before
        textureSize_ = source.size();
        textureDirty_ = false;
    }
    if (composedShown_) {
        // compose() has already applied the cut and the proportions, so the whole image covers the
        // whole box.
        node->setRect(box);
        node->setSourceRect(QRectF(QPointF(0, 0), QSizeF(textureSize_)));
    } else {
        // The part of the picture under what the cut leaves.
        const qreal sx = textureSize_.width() / target.width(), sy = textureSize_.height() / target.height();
        // Item units become texture pixels: a 400 x 200 picture filling a 200 x 100 box, cut from
        // the right at 0.25, shows x 150 to 200 and reads pixels 300 to 400.
        node->setRect(shown);
        node->setSourceRect(QRectF((shown.x() - target.x()) * sx, (shown.y() - target.y()) * sy, shown.width() * sx,
                                   shown.height() * sy));
    }
    return node;
}

qreal rasterScaleFor(QSizeF units, qreal wanted) {
    const qreal pixels = units.width() * units.height() * wanted * wanted;
    if (pixels <= kMostPicturePixels || pixels <= 0) return wanted;
    // Pixels grow with the square of the scale, hence the root: 1024 x 1024 units at 4 would be
    // four times the limit, so the scale halves to 2. It is not lowered below 1, and a wanted
    // scale under 1 comes back as it is.
    return std::max<qreal>(std::min<qreal>(1, wanted), wanted * std::sqrt(kMostPicturePixels / pixels));
}

void registerQmlTypes() {
    static std::once_flag once;
    // Must have run before QML that imports Zembrik 1.0 is loaded, or Sprite is unknown there.
    std::call_once(once, [] { qmlRegisterType<SpriteItem>("Zembrik", 1, 0, "Sprite"); });
}

}  // namespace platform::qt
