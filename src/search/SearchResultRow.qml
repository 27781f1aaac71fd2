import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Lumora

// One search result: reference, surah name and where it matched; then the snippets, the
// Arabic one right to left in the reader's Arabic font.
ItemDelegate {
    id: row
    required property int index
    required property string kind
    required property int surah
    required property int ayah
    required property string title
    required property string reference
    required property string tags
    required property string arabicSnippet
    required property string translationSnippet
    required property string tafsirSnippet
    // Width of the text column, centred in the row.
    property real contentWidth: width
    property bool current: false

    objectName: "searchResult" + index
    height: column.implicitHeight + 24
    padding: 0
    focusPolicy: Qt.NoFocus
    Material.background: "transparent"

    background: Rectangle {
        color: row.down ? "#1AFFFFFF" : row.current ? LumoraTheme.card : "transparent"
        Rectangle {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            height: Math.max(0.5, 1 / Screen.devicePixelRatio)
            color: LumoraTheme.divider
        }
        // The keyboard's current row, marked at the start of the text column.
        Rectangle {
            visible: row.current
            x: Math.max(0, (row.width - row.contentWidth) / 2)
            width: 3
            height: parent.height
            color: LumoraTheme.accent
        }
    }

    contentItem: Item {
        Column {
            id: column
            x: (row.width - width) / 2
            y: 12
            width: row.contentWidth - 32
            spacing: 6

            Item {
                width: parent.width
                height: 24
                Rectangle {
                    id: pill
                    objectName: "resultReference"
                    anchors.verticalCenter: parent.verticalCenter
                    width: referenceText.implicitWidth + 16
                    height: 22
                    radius: 11
                    color: LumoraTheme.band
                    Label {
                        id: referenceText
                        anchors.centerIn: parent
                        text: row.reference
                        color: "#FFFFFFFF"
                        font.pixelSize: 12
                        font.weight: Font.Bold
                    }
                }
                Label {
                    objectName: "resultTitle"
                    anchors.left: pill.right
                    anchors.leftMargin: 10
                    anchors.right: tagLabel.left
                    anchors.rightMargin: 8
                    anchors.verticalCenter: parent.verticalCenter
                    text: row.title
                    color: "#FFFFFFFF"
                    font.pixelSize: 15
                    font.weight: Font.Bold
                    elide: Text.ElideRight
                }
                Label {
                    id: tagLabel
                    objectName: "resultTags"
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    text: row.tags
                    color: LumoraTheme.secondaryText
                    font.pixelSize: 11
                    font.letterSpacing: 0.3
                }
            }
            Text {
                objectName: "resultArabic"
                visible: text !== ""
                width: parent.width
                text: row.arabicSnippet
                textFormat: Text.StyledText
                horizontalAlignment: Text.AlignRight
                LayoutMirroring.enabled: false
                wrapMode: Text.Wrap
                maximumLineCount: 3
                elide: Text.ElideLeft
                color: "#FFFFFFFF"
                font.family: "Hafs"
                font.pixelSize: 22
                lineHeight: 1.1
            }
            Text {
                objectName: "resultTranslation"
                visible: text !== ""
                width: parent.width
                text: row.translationSnippet
                textFormat: Text.StyledText
                wrapMode: Text.Wrap
                maximumLineCount: 3
                elide: Text.ElideRight
                color: LumoraTheme.bodyText
                font.family: LumoraTheme.fontFamily
                font.pixelSize: 14
                lineHeight: 1.15
            }
            Text {
                objectName: "resultTafsir"
                visible: text !== ""
                width: parent.width
                text: row.tafsirSnippet === "" ? "" : "<font color=\"#8A8F9C\">Тафсир:</font> " + row.tafsirSnippet
                textFormat: Text.StyledText
                wrapMode: Text.Wrap
                maximumLineCount: 3
                elide: Text.ElideRight
                color: "#B8BCC6"
                font.family: LumoraTheme.fontFamily
                font.pixelSize: 13
                lineHeight: 1.15
            }
        }
    }
}
