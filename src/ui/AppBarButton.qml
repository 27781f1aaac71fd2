import QtQuick
import Lumora

// A 48 × 48 app-bar button with a 24 px tinted icon and a round ripple. Drawn by GlowItem on a
// plain item, so the home screen needs no image plugin and no control types before its first
// frame.
Pressable {
    id: control
    property url source
    // Shown under the button while the pointer rests on it; also its name for a screen reader.
    property string toolTip

    implicitWidth: 48
    implicitHeight: 48
    hoverEnabled: toolTip !== ""
    Accessible.role: Accessible.Button
    Accessible.name: toolTip
    Accessible.focusable: true
    Accessible.onPressAction: control.clicked()

    // The ripple.
    Rectangle {
        anchors.centerIn: parent
        width: 40
        height: 40
        radius: 20
        color: LumoraTheme.ripple
        opacity: control.ink
    }
    GlowItem {
        x: (parent.width - 24) / 2 - margin
        y: (parent.height - 24) / 2 - margin
        iconSource: control.source
        iconSize: 24
    }
    // Around the ripple's circle.
    focusMark: FocusMark {
        anchors.fill: undefined
        anchors.centerIn: parent
        width: 44
        height: 44
        radius: 22
    }
    HoverToolTip {
        control: control
        hovered: control.hovered
        text: control.toolTip
    }
}
