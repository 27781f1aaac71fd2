import QtQuick
import QtQuick.Templates as T
import Lumora

// The tooltip of an icon-only control, after the usual hover delay. Made only while the pointer
// rests on the control, so a screen of many buttons pays nothing for it (the home screen too).
Loader {
    id: tip
    objectName: "toolTipLoader"
    // The control it explains; hovering it shows the tip.
    required property T.Control control
    property string text

    active: text !== "" && control.hovered
    // Qt 6.4 makes no component of a bound file in a Loader, and a component of this unbound
    // file cannot name `tip`: the bubble is handed its control and text once made.
    sourceComponent: ToolTipBubble {}
    onLoaded: {
        const bubble = item as ToolTipBubble
        bubble.text = Qt.binding(() => tip.text)
        bubble.control = tip.control
        bubble.open()
    }
}
