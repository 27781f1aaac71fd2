import QtQuick
import QtQuick.Templates as T
import Lumora

// The bubble a HoverToolTip shows under (or above) its control, after the usual hover delay.
T.ToolTip {
    id: bubble
    objectName: "toolTip"
    // The control it explains and the HoverToolTip that made it, whose text it shows.
    property Item control
    property HoverToolTip owner
    text: owner ? owner.text : ""
    Component.onCompleted: open()

    parent: control
    delay: 500
    // Under the control, or above it near the bottom of the window (the bottom bars).
    readonly property bool below: control !== null
                                  && control.mapToItem(null, 0, control.height).y + 40 < control.Window.height
    y: below ? control.height + 2 : -implicitHeight - 2
    x: control !== null ? (control.width - width) / 2 : 0
    // Kept inside the window by its margins (buttons at the window's edges).
    margins: 6
    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: implicitContentHeight + topPadding + bottomPadding
    padding: 8
    topPadding: 6
    bottomPadding: 6
    contentItem: Text {
        text: bubble.text
        color: LumoraTheme.primaryText
        font.family: LumoraTheme.fontFamily
        font.pixelSize: 12
    }
    background: Rectangle {
        color: LumoraTheme.toolTip
        radius: 4
    }
}
