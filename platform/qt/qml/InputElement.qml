// An engine InputField: one line of text; each edit and the end of editing go to the engine.
import QtQuick
import QtQuick.Controls.Basic

TextField {
    id: field
    property QtObject bridge
    property string placeholder
    property bool interactable: true
    anchors.fill: parent
    enabled: interactable
    placeholderText: placeholder
    // From the node, not from the field itself, whose own height follows its font.
    font.pixelSize: Math.max(12, (parent ? parent.height : 48) * 0.45)
    verticalAlignment: TextInput.AlignVCenter
    onTextEdited: bridge.type(text)
    onEditingFinished: bridge.submit()
}
