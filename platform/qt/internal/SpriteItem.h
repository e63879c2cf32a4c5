#pragma once
// Draws one picture the way an engine image asks: tinted by a colour, cut to a fill amount
// (from the left, from the bottom or clockwise from the top), stretched or kept in proportion.
// Without a picture it is a plain rectangle of its colour; a picture that could not be loaded
// shows as a checkered placeholder so that a missing file is seen, not hidden.

#include <QColor>
#include <QImage>
#include <QQuickPaintedItem>

namespace platform::qt {

class SpriteItem : public QQuickPaintedItem {
    Q_OBJECT
public:
    enum FillMethod { Horizontal = 0, Vertical = 1, Radial = 2 };

    explicit SpriteItem(QQuickItem* parent = nullptr);

    // A null image with `missing` false draws a plain rectangle; with `missing` true, the placeholder.
    void setImage(const QImage& image, bool missing);
    void setColor(const QColor& color);
    void setFill(qreal amount, int method);
    void setPreserveAspect(bool preserve);

    [[nodiscard]] bool hasPicture() const { return !image_.isNull(); }
    [[nodiscard]] bool showsPlaceholder() const { return missing_; }

    void paint(QPainter* painter) override;

private:
    void retint();

    QImage image_;
    QImage tinted_;
    QColor color_ = Qt::white;
    qreal fill_ = 1;
    int method_ = Horizontal;
    bool preserveAspect_ = false;
    bool missing_ = false;
};

// Registers the QML types of the front end (once per process).
void registerQmlTypes();

}  // namespace platform::qt
