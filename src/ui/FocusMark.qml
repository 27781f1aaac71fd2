import QtQuick
import Lumora

// The mark of the control that the keyboard has reached: a ring just inside its edges, drawn
// over it. Shown only for focus given by Tab, Shift+Tab or a shortcut, never after a click, and
// only while the keyboard is in use: a click hides it, the next key brings it back.
Rectangle {
    objectName: "focusMark"
    // A Pressable's mark follows it; other controls bind their own.
    property bool shown: (parent as Pressable)?.markShown ?? false
    anchors.fill: parent
    visible: shown && FocusVisibility.keyboard
    color: "transparent"
    border.width: 2
    border.color: LumoraTheme.focusMark
    z: 100
}
