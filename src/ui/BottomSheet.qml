import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Lumora

// A modal sheet that slides up from the bottom of the window; tapping outside it or Escape
// closes it. Material's dark canvas as its surface, the usual dim behind it.
Popup {
    id: sheet
    // 0 while hidden, 1 when in place: the enter and exit transitions slide it.
    property real slide: 1

    parent: Overlay.overlay
    modal: true
    dim: true
    focus: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    // Centred, and no wider than the reading column on a wide window.
    width: parent ? Math.min(parent.width, LumoraTheme.readingColumnWidth) : 0
    x: parent ? Math.round((parent.width - width) / 2) : 0
    y: parent ? parent.height - height * slide : 0
    padding: 0

    Overlay.modal: Rectangle { color: LumoraTheme.scrim }
    background: Rectangle { color: LumoraTheme.sheet }

    enter: Transition {
        NumberAnimation { property: "slide"; from: 0; to: 1; duration: 250; easing.type: Easing.OutCubic }
    }
    exit: Transition {
        NumberAnimation { property: "slide"; from: 1; to: 0; duration: 200; easing.type: Easing.InCubic }
    }
}
