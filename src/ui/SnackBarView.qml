import QtQuick
import Lumora

// Draws the notice of a SnackBarHost at the bottom of its parent.
Rectangle {
    id: root
    property SnackBarHost host

    height: label.implicitHeight + 28
    // Material's dark-theme snack bar: a light strip with dark text.
    color: LumoraTheme.snackBar
    opacity: host && host.active ? 1 : 0
    visible: opacity > 0
    Behavior on opacity { NumberAnimation { duration: 150 } }

    // The strip spans its parent; the text keeps to the reading column on a wide window.
    Text {
        id: label
        objectName: "snackBarText"
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(parent.width, LumoraTheme.readingColumnWidth) - 32
        verticalAlignment: Text.AlignVCenter
        text: root.host ? root.host.text : ""
        color: LumoraTheme.snackBarText
        // Until the first notice, measured in a size the screens have loaded already: an empty
        // text is measured too, and in a size of its own loads a font engine for nothing.
        font.pixelSize: root.visible ? 14 : 13
        wrapMode: Text.Wrap
    }
}
