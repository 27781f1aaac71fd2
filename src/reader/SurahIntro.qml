pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Controls.impl
import Lumora

// What comes before a surah's first ayah and scrolls with it: the page-and-ruku band, the surah
// card and the bismillah.
Column {
    id: intro
    // Page and ruku of the current ayah, or of ayah 1.
    required property string bandText
    required property string surahName
    required property string meaning
    // Every surah but 1 and 9.
    required property bool showsBismillah
    // The reading column the card stands in; the band keeps the whole width.
    required property real columnX
    required property real columnWidth

    Rectangle {
        objectName: "band"
        width: parent.width
        height: bandLabel.implicitHeight + 12
        color: LumoraTheme.band
        Label {
            id: bandLabel
            objectName: "bandText"
            anchors.centerIn: parent
            text: intro.bandText
            color: LumoraTheme.bandText
            font.pixelSize: 13
        }
    }
    // The surah card.
    Item {
        objectName: "surahCard"
        width: parent.width
        height: cardRow.height + 32
        Row {
            id: cardRow
            x: intro.columnX + 16
            y: 16
            width: intro.columnWidth - 32
            spacing: 16
            Rectangle {
                width: 64
                height: 64
                radius: 12
                color: LumoraTheme.card
                IconImage {
                    anchors.centerIn: parent
                    source: "qrc:/assets/icons/mosque.svg"
                    sourceSize.width: 32
                    sourceSize.height: 32
                    color: LumoraTheme.surahIcon
                }
            }
            Column {
                width: cardRow.width - 64 - 16
                Label {
                    objectName: "cardName"
                    width: parent.width
                    text: intro.surahName
                    color: LumoraTheme.primaryText
                    font.pixelSize: 16
                    font.weight: Font.Bold
                    wrapMode: Text.Wrap
                }
                Item { width: 1; height: 4 }
                Label {
                    objectName: "cardMeaning"
                    width: parent.width
                    text: intro.meaning
                    color: LumoraTheme.secondaryText
                    font.pixelSize: 12
                    wrapMode: Text.Wrap
                }
                Button {
                    id: surahInfo
                    objectName: "surahInfoButton"
                    flat: true
                    text: "Surah info"
                    focusPolicy: Qt.TabFocus
                    Accessible.name: "Сведения о суре"
                    Keys.onReturnPressed: surahInfo.clicked()
                    Keys.onEnterPressed: surahInfo.clicked()
                    FocusMark { shown: surahInfo.visualFocus; radius: 4 }
                    leftPadding: 8
                    rightPadding: 8
                    Material.foreground: LumoraTheme.accent
                    font.pixelSize: 14
                    font.capitalization: Font.MixedCase
                    // Nothing here yet.
                    onClicked: {}
                    background: Rectangle {
                        implicitHeight: 36
                        radius: 4
                        color: LumoraTheme.pressedRow
                        visible: surahInfo.pressed
                    }
                }
            }
        }
    }
    Item {
        objectName: "bismillah"
        visible: intro.showsBismillah
        width: parent.width
        height: visible ? 106 + 48 : 0
        IconImage {
            anchors.centerIn: parent
            height: 106
            width: Math.min(parent.width - 32, 478)
            fillMode: Image.PreserveAspectFit
            source: "qrc:/assets/images/bismillah.png"
            sourceSize.height: 106
            color: LumoraTheme.primaryText
        }
    }
}
