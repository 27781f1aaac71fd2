pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Lumora

// What each tajweed colour means: a swatch and the rule's Russian name, over the reader.
Popup {
    id: legend
    objectName: "tajweedLegend"
    parent: Overlay.overlay
    modal: true
    dim: true
    focus: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    anchors.centerIn: parent
    width: Math.min(parent ? parent.width - 48 : 300, 320)
    padding: 20

    // Every reader page has a settings sheet and so a legend: its rows are made on its first
    // opening, not with the page.
    property bool made: false
    onAboutToShow: made = true

    Overlay.modal: Rectangle { color: LumoraTheme.scrim }
    background: Rectangle { color: LumoraTheme.sheet; radius: 12; border.width: 1; border.color: LumoraTheme.pillBorder }

    Column {
        spacing: 12
        Label {
            objectName: "tajweedLegendTitle"
            text: "Цвета таджвида"
            color: LumoraTheme.primaryText
            font.pixelSize: 16
            font.weight: Font.Bold
        }
        Repeater {
            model: legend.made ? TajweedRules.legend : []
            delegate: Row {
                id: rule
                required property var modelData
                required property int index
                objectName: "tajweedRule" + index
                spacing: 12
                Accessible.role: Accessible.StaticText
                Accessible.name: modelData.name
                Rectangle {
                    objectName: "swatch"
                    anchors.verticalCenter: parent.verticalCenter
                    width: 18
                    height: 18
                    radius: 9
                    color: rule.modelData.color
                }
                Label {
                    anchors.verticalCenter: parent.verticalCenter
                    text: rule.modelData.name
                    color: rule.modelData.color
                    font.pixelSize: 15
                }
            }
        }
    }
}
