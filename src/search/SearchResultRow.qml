import QtQuick
import Lumora

// One search result: reference, surah name and where it matched; then the snippets, the
// Arabic one right to left in the reader's Arabic font. A plain pressable item rather than a
// control: a keystroke makes a screenful of these at once.
Pressable {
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
    // The text column's side margins.
    readonly property real sidePadding: (width - contentWidth) / 2 + 16

    objectName: "searchResult" + index
    height: body.implicitHeight + 24
    hoverEnabled: false
    activeFocusOnTab: false
    Accessible.role: Accessible.ListItem
    Accessible.name: reference + " " + title
    Accessible.onPressAction: row.clicked()

    Rectangle {
        anchors.fill: parent
        color: row.pressed ? LumoraTheme.divider : row.current ? LumoraTheme.card : "transparent"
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

    Column {
        id: body
        x: row.sidePadding
        y: 12
        width: row.width - 2 * row.sidePadding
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
                Text {
                    id: referenceText
                    anchors.centerIn: parent
                    text: row.reference
                    color: LumoraTheme.primaryText
                    font.pixelSize: 12
                    font.weight: Font.Bold
                }
            }
            Text {
                objectName: "resultTitle"
                anchors.left: pill.right
                anchors.leftMargin: 10
                anchors.right: tagLabel.left
                anchors.rightMargin: 8
                anchors.verticalCenter: parent.verticalCenter
                text: row.title
                color: LumoraTheme.primaryText
                font.pixelSize: 15
                font.weight: Font.Bold
                elide: Text.ElideRight
            }
            Text {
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
            color: LumoraTheme.primaryText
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
            color: LumoraTheme.snippetText
            font.family: LumoraTheme.fontFamily
            font.pixelSize: 13
            lineHeight: 1.15
        }
    }
}
