pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.impl
import Lumora

// The Arabic font drop-down of the settings sheet: the current font on it, and in its menu the
// current font marked and the row the keyboard is on lit.
ComboBox {
    id: fontBox
    objectName: "fontDropdown"
    required property ReadingPreferences prefs
    // Asked for a choice of the user's; the sheet passes it on.
    signal chosen(int index)
    implicitHeight: 48
    model: fontBox.prefs ? fontBox.prefs.fontLabels : []
    currentIndex: fontBox.prefs ? fontBox.prefs.fontIndexOf(fontBox.prefs.arabicFont) : -1
    onActivated: (index) => fontBox.chosen(index)
    leftPadding: 0
    rightPadding: 0
    // A click takes the keyboard too (with no mark), so that the menu opened with the mouse
    // answers the arrows, Enter and Escape (the menu's alone) as one opened from the keyboard does.
    focusPolicy: Qt.StrongFocus
    Accessible.name: "Арабский шрифт"

    contentItem: Text {
        objectName: "fontDropdownText"
        rightPadding: 24
        text: fontBox.displayText
        color: LumoraTheme.secondaryText
        font.pixelSize: 14
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }
    indicator: IconImage {
        x: fontBox.width - width
        y: (fontBox.height - height) / 2
        source: "qrc:/assets/icons/arrow_drop_down.svg"
        sourceSize.width: 24
        sourceSize.height: 24
        color: LumoraTheme.mutedIcon
    }
    background: Item {
        FocusMark { anchors.margins: -4; radius: 4; shown: fontBox.visualFocus }
        Rectangle {
            objectName: "fontDropdownUnderline"
            anchors.bottom: parent.bottom
            width: parent.width
            height: 1
            color: LumoraTheme.divider
        }
    }
    delegate: ItemDelegate {
        id: option
        required property int index
        required property string modelData
        // The current font in white and bold; the row the keyboard is on lit.
        readonly property bool current: index === fontBox.currentIndex
        objectName: "fontOption" + index
        width: fontBox.width
        height: 48
        leftPadding: 16
        highlighted: fontBox.highlightedIndex === index
        contentItem: Text {
            objectName: "fontOptionText"
            text: option.modelData
            color: option.current ? LumoraTheme.primaryText : LumoraTheme.secondaryText
            font.pixelSize: 14
            font.weight: option.current ? Font.Bold : Font.Normal
            verticalAlignment: Text.AlignVCenter
        }
        background: Rectangle {
            objectName: "fontOptionBackground"
            color: option.pressed ? LumoraTheme.pressedRow : option.highlighted ? LumoraTheme.divider : "transparent"
        }
    }
    popup: Popup {
        objectName: "fontMenu"
        // A click outside closes the menu and goes no further, to no control under it.
        modal: true
        dim: false
        // The menu opens over the button with the current choice on it.
        y: -Math.max(0, fontBox.currentIndex) * 48
        width: fontBox.width
        padding: 0
        implicitHeight: contentItem.implicitHeight
        contentItem: ListView {
            objectName: "fontMenuList"
            implicitHeight: contentHeight
            interactive: false
            model: fontBox.popup.visible ? fontBox.delegateModel : null
        }
        background: Rectangle {
            color: LumoraTheme.card
            radius: 2
        }
    }
}
