// An engine Toggle, drawn as a switch that fits its node.
import QtQuick

Item {
    id: toggle
    property QtObject bridge
    property bool isOn: false
    property bool interactable: true
    property bool rightToLeft: false
    anchors.fill: parent

    Rectangle {
        id: track
        anchors.centerIn: parent
        width: Math.min(parent.width, parent.height * 2)
        height: width / 2
        radius: height / 2
        color: toggle.isOn ? "#3fae5a" : "#7d828c"
        opacity: toggle.interactable ? 1 : 0.5
        Rectangle {
            width: track.height * 0.8
            height: width
            radius: width / 2
            y: (track.height - height) / 2
            x: toggle.isOn !== toggle.rightToLeft ? track.width - width - y : y
            color: "white"
        }
    }
    MouseArea {
        anchors.fill: parent
        enabled: toggle.interactable
        onClicked: toggle.bridge.click()
    }
}
