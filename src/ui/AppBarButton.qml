import QtQuick
import QtQuick.Templates as T
import Lumora

// A 48 × 48 app-bar button with a 24 px tinted icon and a round ripple. Drawn by GlowItem, so the
// home screen needs no image plugin and no styled controls before its first frame.
T.AbstractButton {
    id: control
    property url source
    // Shown under the button while the pointer rests on it; also its name for a screen reader.
    property string toolTip

    implicitWidth: 48
    implicitHeight: 48
    focusPolicy: Qt.TabFocus
    hoverEnabled: toolTip !== ""
    Accessible.name: toolTip
    Accessible.onPressAction: control.clicked()
    Keys.onReturnPressed: control.clicked()
    Keys.onEnterPressed: control.clicked()

    background: Rectangle {
        anchors.centerIn: parent
        width: 40
        height: 40
        radius: 20
        color: LumoraTheme.ripple
        opacity: control.pressed ? 1 : 0
        Behavior on opacity { NumberAnimation { duration: 120 } }
    }
    // Around the ripple's circle, which the background's opacity would hide.
    FocusMark {
        anchors.fill: undefined
        anchors.centerIn: parent
        width: 44
        height: 44
        radius: 22
        shown: control.visualFocus
    }
    HoverToolTip {
        control: control
        text: control.toolTip
    }
    contentItem: Item {
        GlowItem {
            x: (parent.width - 24) / 2 - margin
            y: (parent.height - 24) / 2 - margin
            iconSource: control.source
            iconSize: 24
        }
    }
}
