import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Lumora

// The search's bar: back, and the query field in its rounded box with its clear button. The
// field's keys say what they ask for; the screen acts on it.
Rectangle {
    id: bar
    objectName: "searchBar"
    required property SearchState searchState
    // The readable column the box lines up with.
    required property real columnX
    required property real columnWidth
    readonly property TextField field: queryField

    signal closeRequested()
    signal openRequested()
    signal moveRequested(int step)

    // The ways out, wherever the keyboard is on the screen.
    function isCloseKey(event: KeyEvent): bool {
        return event.key === Qt.Key_Escape || event.key === Qt.Key_Back
            || (event.key === Qt.Key_Left && (event.modifiers & Qt.AltModifier))
    }

    color: LumoraTheme.background
    height: 64


    ToolButton {
        id: back
        objectName: "searchBackButton"
        anchors.left: parent.left
        anchors.leftMargin: 4
        anchors.verticalCenter: parent.verticalCenter
        icon.source: "qrc:/assets/icons/arrow_back.svg"
        icon.color: LumoraTheme.primaryText
        focusPolicy: Qt.NoFocus
        hoverEnabled: true
        Accessible.name: "Назад"
        onClicked: bar.closeRequested()
        HoverToolTip {
            control: back
            hovered: back.hovered
            text: "Назад"
        }
    }
    Rectangle {
        id: box
        x: Math.max(back.x + back.width + 4, bar.columnX + 8)
        width: Math.min(parent.width - 12, bar.columnX + bar.columnWidth - 8) - x
        anchors.verticalCenter: parent.verticalCenter
        height: 44
        radius: 22
        color: LumoraTheme.card
        border.width: Math.max(0.5, 1 / Screen.devicePixelRatio)
        border.color: queryField.activeFocus ? LumoraTheme.focusRing : LumoraTheme.divider

        TextField {
            id: queryField
            objectName: "searchField"
            anchors.left: parent.left
            anchors.leftMargin: 18
            anchors.right: clear.left
            anchors.verticalCenter: parent.verticalCenter
            placeholderText: "Аят, перевод, тафсир, сура, 2:255"
            placeholderTextColor: LumoraTheme.secondaryText
            color: LumoraTheme.primaryText
            font.pixelSize: 16
            leftPadding: 0
            rightPadding: 0
            topPadding: 0
            bottomPadding: 0
            background: null
            selectByMouse: true
            inputMethodHints: Qt.ImhNoPredictiveText
            text: bar.searchState.query
            onTextEdited: bar.searchState.type(text)

            Keys.onPressed: (event) => {
                if (bar.isCloseKey(event)) {
                    bar.closeRequested()
                } else if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
                    bar.openRequested()
                } else if (event.key === Qt.Key_Down) {
                    bar.moveRequested(1)
                } else if (event.key === Qt.Key_Up) {
                    bar.moveRequested(-1)
                } else if (event.key === Qt.Key_PageDown) {
                    bar.moveRequested(5)
                } else if (event.key === Qt.Key_PageUp) {
                    bar.moveRequested(-5)
                } else {
                    return
                }
                event.accepted = true
            }
        }
        ToolButton {
            id: clear
            objectName: "clearButton"
            anchors.right: parent.right
            anchors.rightMargin: 2
            anchors.verticalCenter: parent.verticalCenter
            visible: queryField.length > 0
            width: visible ? 40 : 0
            height: 40
            icon.source: "qrc:/assets/icons/close.svg"
            icon.color: LumoraTheme.secondaryText
            icon.width: 20
            icon.height: 20
            focusPolicy: Qt.NoFocus
            hoverEnabled: true
            Accessible.name: "Очистить запрос"
            onClicked: {
                bar.searchState.query = ""
                queryField.forceActiveFocus()
            }
            HoverToolTip {
                control: clear
                hovered: clear.hovered
                text: "Очистить запрос"
            }
        }
    }
}
