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
    // Qt 6.4 cannot create a bound component in a Loader, and its qmllint reports the
    // component's use of the loader's id as unqualified.
    // qmllint disable unqualified
    sourceComponent: T.ToolTip {
        objectName: "toolTip"
        parent: tip.control
        visible: true
        delay: 500
        text: tip.text
        // Under the control, or above it near the bottom of the window (the bottom bars).
        readonly property bool below: tip.control.mapToItem(null, 0, tip.control.height).y + 40
                                      < tip.control.Window.height
        y: below ? tip.control.height + 2 : -implicitHeight - 2
        x: (tip.control.width - width) / 2
        // Kept inside the window by its margins (buttons at the window's edges).
        margins: 6
        implicitWidth: implicitContentWidth + leftPadding + rightPadding
        implicitHeight: implicitContentHeight + topPadding + bottomPadding
        padding: 8
        topPadding: 6
        bottomPadding: 6
        contentItem: Text {
            text: tip.text
            color: LumoraTheme.primaryText
            font.family: LumoraTheme.fontFamily
            font.pixelSize: 12
        }
        background: Rectangle {
            color: LumoraTheme.toolTip
            radius: 4
        }
    }
    // qmllint enable unqualified
}
