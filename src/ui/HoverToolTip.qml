import QtQuick

// The tooltip of an icon-only control, after the usual hover delay. Made only while the pointer
// rests on the control, so a screen of many buttons pays nothing for it (the home screen too).
// The bubble is loaded by address: its popup type is not needed before the first hover.
Loader {
    id: tip
    objectName: "toolTipLoader"
    // The control it explains, and whether the pointer rests on it.
    required property Item control
    required property bool hovered
    property string text

    active: text !== "" && hovered
    // Emptied when inactive, or the Loader would make the bubble again by itself, without them.
    onActiveChanged: active ? setSource(Qt.resolvedUrl("ToolTipBubble.qml"), { control: tip.control, owner: tip })
                            : setSource("")
}
