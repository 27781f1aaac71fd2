import QtQuick
import QtQuick.Controls
import QtQuick.Controls.impl
import QtQuick.Templates as T
import Lumora

// One check-box row of the settings sheet: a 20 × 20 box, a 12 gap, the label; only as wide
// as its content, and the whole row toggles. A check box to a screen reader; its state is the
// preferences' value (a click's own toggle agrees with it, and the binding stays).
T.CheckBox {
    id: row
    property string label
    property bool value
    signal toggledTo(bool on)

    padding: 0
    // The box and its gap stand in the padding; the label is the content.
    leftPadding: 20 + 12
    // Extra room after the label, so that rows in a Flow of spacing s stand s + trailingGap apart.
    property real trailingGap: 0
    implicitWidth: leftPadding + implicitContentWidth + trailingGap
    implicitHeight: Math.max(20, implicitContentHeight)
    focusPolicy: Qt.TabFocus
    checked: value
    onClicked: toggledTo(!value)
    Keys.onReturnPressed: row.clicked()
    Keys.onEnterPressed: row.clicked()
    Accessible.name: label
    Accessible.checkable: true
    Accessible.checked: value
    Accessible.onToggleAction: row.toggledTo(!row.value)
    Accessible.onPressAction: row.toggledTo(!row.value)
    FocusMark { anchors.margins: -4; radius: 4; shown: row.visualFocus }

    Rectangle {
        objectName: "checkBox"
        anchors.verticalCenter: parent.verticalCenter
        width: 20
        height: 20
        radius: 2
        color: row.value ? LumoraTheme.accent : "transparent"
        border.width: row.value ? 0 : 2
        border.color: LumoraTheme.secondaryText
        IconImage {
            objectName: "checkMark"
            anchors.centerIn: parent
            visible: row.value
            source: "qrc:/assets/icons/check.svg"
            sourceSize.width: 18
            sourceSize.height: 18
            color: LumoraTheme.background
        }
    }
    contentItem: Text {
        objectName: "checkLabel"
        text: row.label
        verticalAlignment: Text.AlignVCenter
        color: LumoraTheme.primaryText
        font.pixelSize: 14
        font.weight: Font.Light
    }
}
