// An engine RawImage: a texture of raw pixels (video frames, downloaded pictures).
import QtQuick
import Zembrik 1.0

Sprite {
    id: picture
    property QtObject bridge
    property bool raycast: true
    anchors.fill: parent
    RaycastArea { bridge: picture.bridge; enabled: picture.raycast }
}
