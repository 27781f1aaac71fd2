import QtQuick
import Lumora
import QtQuick.Controls.impl
import Qt5Compat.GraphicalEffects

// A bottom-bar icon: white with a two-shadow glow when selected, grey and flat otherwise.
Item {
    id: root
    property url source
    property bool selected: false
    property int size: 24

    implicitWidth: size
    implicitHeight: size

    IconImage {
        id: icon
        anchors.fill: parent
        source: root.source
        sourceSize: Qt.size(root.size, root.size)
        color: root.selected ? "#FFFFFFFF" : LumoraTheme.secondaryText
        visible: !root.selected
    }
    // Second shadow: white at 40 %, 4 down, blur 20; drawn under the first.
    DropShadow {
        anchors.fill: icon
        source: icon
        visible: root.selected
        horizontalOffset: 0
        verticalOffset: 4
        radius: 20
        samples: 41
        color: "#66FFFFFF"
        transparentBorder: true
    }
    // First shadow: white, blur 12, no offset; it also draws the icon itself.
    DropShadow {
        anchors.fill: icon
        source: icon
        visible: root.selected
        radius: 12
        samples: 25
        color: "#FFFFFFFF"
        transparentBorder: true
    }
}
