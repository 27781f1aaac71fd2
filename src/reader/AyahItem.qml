import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Lumora

// One ayah: its number and buttons, the Arabic text and the translation. Tapping it makes it
// the current ayah; the current one is highlighted.
Rectangle {
    id: item
    objectName: "ayahItem" + ayahNum
    required property int ayahNum
    required property string arabic
    required property string russian
    required property SurahContentViewState viewState
    required property AyahRecitation recitation
    required property ReadingPreferences prefs
    // A closing page destroys its state before its items.
    readonly property bool current: recitation !== null && recitation.currentAyah === ayahNum

    implicitHeight: content.implicitHeight + 32
    color: current ? LumoraTheme.currentAyah : "transparent"

    // A tap makes it current; a right-click opens its menu where it was made.
    TapHandler {
        acceptedButtons: Qt.LeftButton | Qt.RightButton
        onTapped: (eventPoint, button) => {
            if (button === Qt.RightButton)
                item.viewState.openAyahMenu(item.ayahNum, eventPoint.scenePosition.x, eventPoint.scenePosition.y)
            else
                item.recitation.tapAyah(item.ayahNum)
        }
    }
    // Reached by Tab before its buttons; Space or Enter makes it current, as a tap does.
    activeFocusOnTab: true
    Keys.onSpacePressed: item.recitation.tapAyah(item.ayahNum)
    Keys.onReturnPressed: item.recitation.tapAyah(item.ayahNum)
    Keys.onEnterPressed: item.recitation.tapAyah(item.ayahNum)
    // The menu key or Shift+F10 opens its menu under its header; Ctrl+C copies it. Also from its
    // buttons, whose keys come here.
    Keys.onPressed: (event) => {
        if (event.key === Qt.Key_Menu || (event.key === Qt.Key_F10 && event.modifiers === Qt.ShiftModifier)) {
            const at = item.mapToItem(null, 20, 40)
            item.viewState.openAyahMenu(item.ayahNum, at.x, at.y, true)
        } else if (event.key === Qt.Key_C && event.modifiers === Qt.ControlModifier) {
            item.viewState.copyAyah(item.ayahNum)
        } else {
            return
        }
        event.accepted = true
    }
    // Its Arabic text and its translation are its children for a screen reader.
    Accessible.role: Accessible.ListItem
    Accessible.name: "Аят " + ayahNum
    Accessible.focusable: true
    Accessible.selectable: true
    Accessible.selected: current
    Accessible.onPressAction: item.recitation.tapAyah(item.ayahNum)
    // The focus ring is the item's own border, not a child item: one item less per ayah.
    border.width: activeFocus ? 2 : 0
    border.color: LumoraTheme.focusMark

    Rectangle {
        objectName: "ayahBorder"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        // A 0.5 line is one device pixel at least: scene graphs differ on what half a pixel is.
        height: item.current ? 1.5 : Math.max(0.5, 1 / Screen.devicePixelRatio)
        color: item.current ? LumoraTheme.accent : LumoraTheme.divider
    }

    Column {
        id: content
        x: 20
        y: 16
        width: item.width - 40

        Item {
            objectName: "ayahHeader"
            width: parent.width
            height: Math.max(marker.implicitHeight, 20)
            Label {
                id: marker
                objectName: "ayahMarker"
                anchors.verticalCenter: parent.verticalCenter
                // The ornate parentheses enclose the number as printed copies show it: the left
                // one first, held in a left-to-right run by a mark at each end whatever the
                // line's direction (they are not mirrored, so a right-to-left order turns them
                // outwards). Amiri has the marks, so no glyph comes from another font; made from
                // code points, as a literal direction mark in the compiled QML trips the compiler.
                text: String.fromCharCode(0x200E, 0xFD3E, 0x20) + item.ayahNum + String.fromCharCode(0x20, 0xFD3F, 0x200E)
                color: item.current ? LumoraTheme.accent : LumoraTheme.primaryText
                // Amiri draws the ornate parentheses for ayah numbers, digits included; the
                // interface font has no such glyphs and a fallback shows them as spikes.
                font.family: "Amiri"
                font.pixelSize: 13
                font.weight: Font.Bold
            }
            IconButton {
                objectName: "playButton"
                anchors.left: marker.right
                anchors.leftMargin: 8
                anchors.verticalCenter: parent.verticalCenter
                size: 20
                source: item.current && item.recitation.playback === AyahRecitation.Playing ? "qrc:/assets/icons/pause_circle_filled.svg"
                                                             : "qrc:/assets/icons/play_circle_outline.svg"
                color: item.current ? LumoraTheme.accent : LumoraTheme.secondaryText
                toolTip: item.current && item.recitation.playback === AyahRecitation.Playing ? "Пауза" : "Слушать аят " + item.ayahNum
                onClicked: item.recitation.ayahPlayPressed(item.ayahNum)
            }
            IconButton {
                objectName: "infoButton"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                size: 18
                source: "qrc:/assets/icons/info_outline.svg"
                color: LumoraTheme.secondaryText
                toolTip: "Толкование аята " + item.ayahNum
                onClicked: item.viewState.showTafsirDialog(item.ayahNum)
            }
        }

        Item { width: 1; height: 12 }

        ArabicTextItem {
            objectName: "ayahArabic"
            visible: item.prefs.showArabic
            width: parent.width
            text: item.arabic
            color: LumoraTheme.primaryText
            fontSize: item.prefs.arabicFontSize
            fontFamily: item.prefs.arabicFont
            lineHeight: item.prefs.arabicLineHeight
            showTajweed: item.prefs.showTajweed
            Accessible.role: Accessible.StaticText
            Accessible.name: item.arabic
        }

        Item {
            objectName: "ayahGap"
            visible: item.prefs.showArabic && item.prefs.showTranslation
            width: 1
            height: visible ? 14 : 0
        }

        Label {
            objectName: "ayahTranslation"
            visible: item.prefs.showTranslation
            width: parent.width
            text: item.russian
            color: LumoraTheme.primaryText
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignLeft
            font.pixelSize: item.prefs.translationFontSize
            font.weight: Font.Normal
            lineHeightMode: Text.FixedHeight
            lineHeight: item.prefs.translationFontSize * item.prefs.translationLineHeight
            Accessible.role: Accessible.StaticText
            Accessible.name: item.russian
        }
    }
}
