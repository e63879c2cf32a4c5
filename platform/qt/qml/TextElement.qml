// An engine Text. Plain text only: names and messages from outside are never read as markup.
// A right-to-left text starts with a right-to-left mark, so its paragraph runs right to left
// even when it begins with digits or Latin letters; Qt shapes the script.
import QtQuick

Text {
    id: label
    property QtObject bridge
    property string value
    property bool rtl: false
    property int align: Text.AlignHCenter
    property int pixelSize: 28
    property bool bold: false
    property string family
    property bool raycast: true

    anchors.fill: parent
    text: rtl ? "\u200F" + value : value
    textFormat: Text.PlainText
    horizontalAlignment: align
    verticalAlignment: Text.AlignVCenter
    wrapMode: width > 0 ? Text.WordWrap : Text.NoWrap
    font.pixelSize: pixelSize
    font.bold: bold
    font.family: family.length > 0 ? family : Qt.application.font.family

    RaycastArea { bridge: label.bridge; enabled: label.raycast }
}
