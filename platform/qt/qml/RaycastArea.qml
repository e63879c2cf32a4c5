// Takes presses on a picture or label: for the nearest button or switch above it, or to keep
// them from what lies underneath.
import QtQuick

MouseArea {
    property QtObject bridge
    anchors.fill: parent
    onPressed: bridge.setPressed(true)
    onReleased: bridge.setPressed(false)
    onCanceled: bridge.setPressed(false)
    onClicked: bridge.click()
}
