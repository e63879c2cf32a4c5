// The window's content: the canvas, in canvas units, scaled so that the layouts' design fits the
// window's safe area; the window places and sizes it (GameWindow), the nodes fill it.
import QtQuick

Rectangle {
    id: root
    color: "black"

    Item {
        id: canvas
        objectName: "canvas"
        transformOrigin: Item.TopLeft
        clip: true
    }
}
