import QtQuick
import QtQuick.Controls
import QtQuick.Templates as T
import Lumora

// The audio bar's "Скорость": the speed shown as text ("1,25×"); each press moves to the next
// one offered, after the fastest back to the slowest.
T.AbstractButton {
    id: control
    objectName: "speedButton"
    required property AyahRecitation recitation
    readonly property string rateText: String(control.recitation.rate).replace(".", ",") + "×"

    implicitWidth: Math.max(40, implicitContentWidth + 8)
    implicitHeight: 40
    padding: 0
    focusPolicy: Qt.TabFocus
    hoverEnabled: true
    Accessible.role: Accessible.Button
    Accessible.name: "Скорость"
    Accessible.description: control.rateText
    Accessible.onPressAction: control.clicked()
    Keys.onReturnPressed: control.clicked()
    Keys.onEnterPressed: control.clicked()

    contentItem: Label {
        objectName: "speedText"
        text: control.rateText
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        color: control.recitation.rate === 1 ? LumoraTheme.secondaryText : LumoraTheme.accent
        font.pixelSize: 13
        font.weight: Font.Bold
    }
    background: Rectangle {
        anchors.centerIn: parent
        width: control.width
        height: 32
        radius: height / 2
        color: control.pressed ? LumoraTheme.ripple : "transparent"
        border.width: control.visualFocus && FocusVisibility.keyboard ? 2 : 0
        border.color: LumoraTheme.focusMark
    }
    HoverToolTip {
        control: control
        hovered: control.hovered
        text: "Скорость: " + control.rateText
    }
    onClicked: {
        const rates = control.recitation.rates
        const at = rates.indexOf(control.recitation.rate)
        control.recitation.rate = rates[(at + 1) % rates.length]
    }
}
