import QtQuick
import QtQuick.Templates as T
import Lumora

// A 48 × 48 app-bar button with a 24 px tinted icon and a round ripple. Drawn by GlowItem, so the
// home screen needs no image plugin and no styled controls before its first frame.
T.AbstractButton {
    id: control
    property url source
    // Shown under the button while the pointer rests on it; made only then.
    property string toolTip

    implicitWidth: 48
    implicitHeight: 48
    focusPolicy: Qt.NoFocus
    hoverEnabled: toolTip !== ""

    background: Rectangle {
        anchors.centerIn: parent
        width: 40
        height: 40
        radius: 20
        color: LumoraTheme.ripple
        opacity: control.pressed ? 1 : 0
        Behavior on opacity { NumberAnimation { duration: 120 } }
    }
    // Qt 6.4 cannot create a bound component in a Loader, and its qmllint reports the
    // component's use of the button's id as unqualified.
    // qmllint disable unqualified
    Loader {
        objectName: "toolTipLoader"
        active: control.toolTip !== "" && control.hovered
        sourceComponent: T.ToolTip {
            objectName: "appBarToolTip"
            parent: control
            visible: true
            delay: 500
            text: control.toolTip
            y: control.height + 2
            x: (control.width - width) / 2
            // Kept inside the window by its margins (the search button sits at the right edge).
            margins: 6
            implicitWidth: implicitContentWidth + leftPadding + rightPadding
            implicitHeight: implicitContentHeight + topPadding + bottomPadding
            padding: 8
            topPadding: 6
            bottomPadding: 6
            contentItem: Text {
                text: control.toolTip
                color: LumoraTheme.primaryText
                font.family: LumoraTheme.fontFamily
                font.pixelSize: 12
            }
            background: Rectangle {
                color: LumoraTheme.toolTip
                radius: 4
            }
        }
    }
    // qmllint enable unqualified
    contentItem: Item {
        GlowItem {
            x: (parent.width - 24) / 2 - margin
            y: (parent.height - 24) / 2 - margin
            iconSource: control.source
            iconSize: 24
        }
    }
}
