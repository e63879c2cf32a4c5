#pragma once
// Draws one picture the way an engine image asks: tinted by a colour, cut to a fill amount
// (from the left, from the bottom or clockwise from the top), stretched or kept in proportion.
// Without a picture it is a plain rectangle of its colour; a picture that could not be loaded
// shows as a checkered placeholder so that a missing file is seen, not hidden.
//
// The picture goes to the scene graph as a texture of its own size, and a straight cut is only
// a part of it shown; only a clockwise cut and the placeholder are drawn into an image first, no
// larger than the picture. (A painted item would keep two window-sized buffers per picture.)
// A button's plain colour is drawn as a shaded key (ButtonFace.h) in the same way, at the
// screen's own resolution.

#include <QColor>
#include <QImage>
#include <QVariant>
#include <QQuickItem>

namespace platform::qt {

class SpriteItem : public QQuickItem {
    Q_OBJECT
public:
    // FromRight: a horizontal fill in a row that runs right to left.
    enum FillMethod { Horizontal = 0, Vertical = 1, Radial = 2, FromRight = 3 };

    explicit SpriteItem(QQuickItem* parent = nullptr);

    // A null image with `missing` false draws a plain rectangle; with `missing` true, the placeholder.
    void setImage(const QImage& image, bool missing);
    void setColor(const QColor& color);
    void setFill(qreal amount, int method);
    void setPreserveAspect(bool preserve);
    // Screen pixels per item unit, at which what it draws itself is drawn.
    void setRasterScale(qreal scale);
    // A plain colour drawn as a button's key, out of play when `disabled`.
    void setButtonFace(bool face, bool disabled);
    void setPressed(bool pressed);

    [[nodiscard]] bool hasPicture() const { return !image_.isNull(); }
    [[nodiscard]] bool showsPlaceholder() const { return missing_; }
    [[nodiscard]] QSize pictureSize() const { return image_.size(); }
    // Whether what it shows may let what lies under it through (for tests).
    [[nodiscard]] bool showsAlpha() const { return composed() || tinted_.isNull() || tinted_.hasAlphaChannel(); }
    // What it would draw itself, as it is now (for tests).
    [[nodiscard]] QImage drawn() const { return compose(QRectF(0, 0, width(), height())); }
    // What it was last told to show (for tests).
    [[nodiscard]] QVariantList shown() const { return {image_.cacheKey(), color_, fill_, method_, preserveAspect_}; }

protected:
    QSGNode* updatePaintNode(QSGNode* old, UpdatePaintNodeData* data) override;
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;

private:
    void retint();
    // Drawn into an image first rather than shown as a part of the picture.
    [[nodiscard]] bool composed() const { return missing_ || buttonFace_ || (method_ == Radial && fill_ < 1); }
    [[nodiscard]] QImage compose(const QRectF& box) const;
    [[nodiscard]] QRectF pictureTarget(const QRectF& box, QSizeF picture) const;
    void changed(bool texture);

    QImage image_;
    QImage tinted_;
    QColor color_ = Qt::white;
    qreal fill_ = 1;
    int method_ = Horizontal;
    bool preserveAspect_ = false;
    bool missing_ = false;
    bool buttonFace_ = false;
    bool disabled_ = false;
    bool pressed_ = false;
    qreal rasterScale_ = 1;
    bool textureDirty_ = true;  // the texture no longer shows what it should
    bool composedShown_ = false;
    QSize textureSize_;
};

// The scale at which `units` (item units) are drawn at `wanted` pixels per unit, lowered so
// that no one picture takes more than about 16 MB.
[[nodiscard]] qreal rasterScaleFor(QSizeF units, qreal wanted);

// Registers the QML types of the front end (once per process).
void registerQmlTypes();

}  // namespace platform::qt
