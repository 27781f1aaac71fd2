import QtQuick
import QtQuick.Controls
import Lumora

// Draws the notice of a SnackBarHost at the bottom of its parent.
Rectangle {
    id: root
    property SnackBarHost host

    height: label.implicitHeight + 28
    radius: 4
    color: "#FF323232"
    opacity: host && host.active ? 1 : 0
    visible: opacity > 0
    Behavior on opacity { NumberAnimation { duration: 150 } }

    Label {
        id: label
        objectName: "snackBarText"
        anchors.fill: parent
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        verticalAlignment: Text.AlignVCenter
        text: root.host ? root.host.text : ""
        color: "#FFFFFFFF"
        font.pixelSize: 14
        wrapMode: Text.Wrap
    }
}
