import QtQuick
import Lumora

// The mark of the control that the keyboard has reached: a ring just inside its edges, drawn
// over it. Shown only for focus given by Tab, Shift+Tab or a shortcut, never after a click.
Rectangle {
    objectName: "focusMark"
    property bool shown
    anchors.fill: parent
    visible: shown
    color: "transparent"
    border.width: 2
    border.color: LumoraTheme.focusMark
    z: 100
}
