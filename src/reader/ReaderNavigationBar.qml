pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Controls.impl
import QtQuick.Layouts
import QtQuick.Templates as T
import Lumora

// The reader's bottom navigation bar: fixed layout, item 0 always drawn selected.
Rectangle {
    id: bar
    objectName: "readerNavigationBar"
    required property AyahRecitation recitation
    required property AutoScroll autoScroll
    signal closeRequested()

    implicitHeight: 56
    color: LumoraTheme.card

    // Material's default elevation: a soft shadow above the bar.
    Rectangle {
        anchors.bottom: parent.top
        width: parent.width
        height: 4
        gradient: Gradient {
            GradientStop { position: 0; color: "transparent" }
            GradientStop { position: 1; color: LumoraTheme.barShadow }
        }
    }

    // Four fixed items; only their icons and labels follow the state, so the items themselves
    // are never rebuilt (a press is never lost to a rebuilt item).
    function iconOf(index) {
        switch (index) {
        case 0: return "menu"
        case 1: return bar.autoScroll.isAutoScrolling ? "pause_circle_filled" : "keyboard_double_arrow_down"
        case 2: return bar.recitation.playback === AyahRecitation.Playing ? "pause" : "play_circle_outline"
        default: return "assignment_outlined"
        }
    }
    function labelOf(index) {
        switch (index) {
        case 0: return "Содержание"
        case 1: return bar.autoScroll.isAutoScrolling ? "Пауза прокрутки" : "Автопрокрутка"
        case 2: return bar.recitation.playback === AyahRecitation.Playing ? "Пауза" : "Начать Аудио"
        default: return "плановик"
        }
    }

    // What an item does, beyond its label: its tooltip.
    function hintOf(index) {
        switch (index) {
        case 0: return "К списку сур"
        case 1: return bar.autoScroll.isAutoScrolling ? "Остановить автопрокрутку" : "Прокручивать текст автоматически"
        case 2: return "Слушать с текущего аята"
        default: return "Плановик (в разработке)"
        }
    }

    function activate(index) {
        switch (index) {
        case 0: closeRequested(); break
        case 1: bar.autoScroll.toggleAutoscroll(); break
        case 2: bar.recitation.startAudioPressed(); break
        default: break  // the planner has no page yet
        }
    }

    // The items keep together in the reading column on a wide window.
    RowLayout {
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(parent.width, LumoraTheme.readingColumnWidth)
        spacing: 0
        Repeater {
            model: 4
            // A plain button, not a list delegate: a screen reader announces it as a button.
            T.AbstractButton {
                id: navItem
                required property int index
                readonly property color tint: index === 0 ? LumoraTheme.primaryText : LumoraTheme.secondaryText
                objectName: "readerNavItem" + index
                focusPolicy: Qt.TabFocus
                hoverEnabled: true
                Layout.fillWidth: true
                Layout.fillHeight: true
                Layout.preferredWidth: 1
                padding: 0
                onClicked: bar.activate(index)
                // The ink of a pressed item, inside it and only while pressed.
                background: Rectangle {
                    color: LumoraTheme.divider
                    opacity: navItem.pressed ? 1 : 0
                }
                Accessible.name: bar.labelOf(index)
                Accessible.description: bar.hintOf(index)
                Accessible.onPressAction: navItem.clicked()
                Keys.onReturnPressed: navItem.clicked()
                Keys.onEnterPressed: navItem.clicked()
                HoverToolTip { control: navItem; hovered: navItem.hovered; text: bar.hintOf(navItem.index) }
                FocusMark { shown: navItem.visualFocus }
                contentItem: Item {
                    IconImage {
                        objectName: "readerNavIcon" + navItem.index
                        property string iconName: bar.iconOf(navItem.index)
                        anchors.horizontalCenter: parent.horizontalCenter
                        y: 8
                        source: "qrc:/assets/icons/" + iconName + ".svg"
                        sourceSize.width: 24
                        sourceSize.height: 24
                        color: navItem.tint
                    }
                    Label {
                        objectName: "readerNavLabel" + navItem.index
                        anchors.horizontalCenter: parent.horizontalCenter
                        y: 34
                        text: bar.labelOf(navItem.index)
                        color: navItem.tint
                        font.pixelSize: 11
                    }
                }
            }
        }
    }
}
