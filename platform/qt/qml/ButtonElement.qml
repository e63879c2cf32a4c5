// An engine Button: its node's area takes presses; the node shrinks a little while pressed.
import QtQuick

MouseArea {
    property QtObject bridge
    property bool interactable: true
    anchors.fill: parent
    enabled: interactable
    onPressed: bridge.setPressed(true)
    onReleased: bridge.setPressed(false)
    onCanceled: bridge.setPressed(false)
    onClicked: bridge.click()
}
