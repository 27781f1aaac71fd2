import QtQuick
import QtQuick.Controls
import QtQuick.Controls.impl
import Lumora

// One check-box row of the settings sheet: a 20 × 20 box, a 12 gap, the label; only as wide
// as its content, and the whole row toggles.
AbstractButton {
    id: row
    property alias label: labelText.text
    property bool value
    signal toggledTo(bool on)

    padding: 0
    // Extra room after the label, so that rows in a Flow of spacing s stand s + trailingGap apart.
    property real trailingGap: 0
    implicitWidth: 20 + 12 + labelText.implicitWidth + trailingGap
    implicitHeight: Math.max(20, labelText.implicitHeight)
    focusPolicy: Qt.NoFocus
    onClicked: toggledTo(!value)

    contentItem: Item {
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
                sourceSize: Qt.size(18, 18)
                color: LumoraTheme.background
            }
        }
        Text {
            id: labelText
            objectName: "checkLabel"
            x: 32
            anchors.verticalCenter: parent.verticalCenter
            color: LumoraTheme.primaryText
            font.pixelSize: 14
            font.weight: Font.Light
        }
    }
}
