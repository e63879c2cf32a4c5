// The window's content: the canvas, scaled to fit the window and centred, bars around it.
import QtQuick

Rectangle {
    id: root
    color: "black"
    property real canvasWidth: 1920
    property real canvasHeight: 1080

    Item {
        id: canvas
        objectName: "canvas"
        width: root.canvasWidth
        height: root.canvasHeight
        transformOrigin: Item.TopLeft
        scale: Math.min(root.width / width, root.height / height)
        x: (root.width - width * scale) / 2
        y: (root.height - height * scale) / 2
        clip: true
    }
}
