import QtQuick
import QtQuick.Templates as T
import Lumora
import QtQuick.Controls.impl

// A tinted icon that is its own button: no padding, no minimum size, a round ripple.
T.AbstractButton {
    id: control
    property url source
    property int size: 24
    property color color: LumoraTheme.primaryText
    // Shown after the hover delay; also the button's name for a screen reader.
    property string toolTip

    implicitWidth: size
    implicitHeight: size
    padding: 0
    focusPolicy: Qt.TabFocus
    hoverEnabled: toolTip !== ""
    Accessible.name: toolTip
    Accessible.onPressAction: control.clicked()
    Keys.onReturnPressed: control.clicked()
    Keys.onEnterPressed: control.clicked()

    contentItem: IconImage {
        source: control.source
        sourceSize.width: control.size
        sourceSize.height: control.size
        color: control.color
    }
    background: Rectangle {
        // The ripple of a small icon button: a soft circle while pressed.
        anchors.centerIn: parent
        width: control.size + 16
        height: width
        radius: width / 2
        color: LumoraTheme.ripple
        opacity: control.pressed ? 1 : 0
        Behavior on opacity { NumberAnimation { duration: 120 } }
    }
    // Around the ripple's circle, which the background's opacity would hide.
    FocusMark {
        anchors.fill: undefined
        anchors.centerIn: parent
        width: control.size + 12
        height: width
        radius: width / 2
        shown: control.visualFocus
    }
    HoverToolTip {
        control: control
        text: control.toolTip
    }
}
