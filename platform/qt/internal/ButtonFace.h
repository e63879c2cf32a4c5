#pragma once
// The face of a button whose picture is a plain colour: a rounded, shaded key with a lip under
// it, drawn at any size so that its corners never stretch. Pressed, it sinks onto its lip and
// darkens; disabled, it loses its colour.

#include <QColor>
#include <QPainter>
#include <QRectF>

namespace platform::qt {

enum class ButtonState { Normal, Pressed, Disabled };

// Paints the face into `box` (in the painter's units), its colour's alpha kept throughout.
void paintButtonFace(QPainter& painter, const QRectF& box, const QColor& colour, ButtonState state);

}  // namespace platform::qt
