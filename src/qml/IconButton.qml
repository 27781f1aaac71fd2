import QtQuick
import QtQuick.Templates as T
import QtQuick.Controls.impl

// A tinted icon that is its own button: no padding, no minimum size, a round ripple. Larger
// than its icon when given a size, with the icon centred (a 48 × 48 toolbar button).
T.AbstractButton {
    id: control
    property alias source: image.source
    property int size: 24
    property color color: "#FFFFFFFF"

    implicitWidth: size
    implicitHeight: size
    horizontalPadding: (width - size) / 2
    verticalPadding: (height - size) / 2
    focusPolicy: Qt.NoFocus

    contentItem: IconImage {
        id: image
        sourceSize: Qt.size(control.size, control.size)
        color: control.color
    }
    background: Rectangle {
        // The ripple of an icon button: a soft circle while pressed.
        anchors.centerIn: parent
        width: Math.max(control.size + 16, Math.min(control.width, control.height))
        height: width
        radius: width / 2
        color: "#33FFFFFF"
        opacity: control.pressed ? 1 : 0
        Behavior on opacity { NumberAnimation { duration: 120 } }
    }
}
