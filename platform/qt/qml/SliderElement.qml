// An engine Slider; a drag hands each new value to the engine.
import QtQuick
import QtQuick.Controls.Basic

Slider {
    id: slider
    property QtObject bridge
    property bool whole: false
    property bool upright: false
    property bool interactable: true
    anchors.fill: parent
    padding: 0
    enabled: interactable
    orientation: upright ? Qt.Vertical : Qt.Horizontal
    stepSize: whole ? 1 : 0
    snapMode: whole ? Slider.SnapAlways : Slider.NoSnap
    onMoved: bridge.setValue(value)

    readonly property real thickness: vertical ? width : height
    // The control sizes its background to itself; the track is drawn inside it.
    background: Item {
        Rectangle {
            x: slider.upright ? (slider.width - width) / 2 : slider.thickness / 2
            y: slider.upright ? slider.thickness / 2 : (slider.height - height) / 2
            width: slider.upright ? slider.thickness * 0.25 : slider.width - slider.thickness
            height: slider.upright ? slider.height - slider.thickness : slider.thickness * 0.25
            radius: Math.min(width, height) / 2
            color: "#5a5f69"
            Rectangle {
                width: slider.upright ? parent.width : slider.visualPosition * parent.width
                height: slider.upright ? (1 - slider.visualPosition) * parent.height : parent.height
                y: slider.upright ? parent.height - height : 0
                radius: parent.radius
                color: "#e8b33c"
            }
        }
    }
    handle: Rectangle {
        width: slider.thickness * 0.8
        height: width
        radius: width / 2
        x: slider.upright ? (slider.width - width) / 2 : slider.thickness / 2 + slider.visualPosition * (slider.width - slider.thickness) - width / 2
        y: slider.upright ? slider.thickness / 2 + slider.visualPosition * (slider.height - slider.thickness) - height / 2 : (slider.height - height) / 2
        color: slider.pressed ? "#f4f4f4" : "white"
        border.color: "#303030"
        border.width: 2
        opacity: slider.enabled ? 1 : 0.5
    }
}
