// An engine Image: sprite, tint, fill amount and method, drawn by the front end's Sprite item.
import QtQuick
import Zembrik 1.0

Sprite {
    id: picture
    property QtObject bridge
    property bool raycast: true
    property bool missing: false
    anchors.fill: parent
    RaycastArea { bridge: picture.bridge; enabled: picture.raycast }
}
