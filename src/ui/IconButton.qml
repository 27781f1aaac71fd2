import QtQuick
import QtQuick.Templates as T
import Lumora
import QtQuick.Controls.impl

// A tinted icon that is its own button: no padding, no minimum size, a round ink while pressed.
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
    // The press ink and the focus ring are one circle: nothing more to build for each of the
    // many small buttons of the reader's ayahs.
    background: Rectangle {
        anchors.centerIn: parent
        width: control.size + 16
        height: width
        radius: width / 2
        color: control.pressed ? LumoraTheme.ripple : "transparent"
        border.width: control.visualFocus && FocusVisibility.keyboard ? 2 : 0
        border.color: LumoraTheme.focusMark
    }
    HoverToolTip {
        control: control
        hovered: control.hovered
        text: control.toolTip
    }
}
