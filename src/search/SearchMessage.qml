import QtQuick
import QtQuick.Controls
import Lumora

// What the search says when it shows no rows: nothing found, search unavailable (and why), or
// how to search; and "did you mean", which a click or Enter searches.
Column {
    id: box
    objectName: "searchMessage"
    required property SearchState searchState
    spacing: 8
    Label {
        objectName: "messageText"
        width: parent.width
        horizontalAlignment: Text.AlignHCenter
        text: box.searchState.message !== "" ? box.searchState.message : (box.searchState.query.trim() === "" ? "Поиск по Корану" : "")
        color: box.searchState.message !== "" ? LumoraTheme.primaryText : LumoraTheme.bodyText
        font.pixelSize: 18
        font.weight: Font.Bold
    }
    Label {
        objectName: "messageDetail"
        width: parent.width
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        text: box.searchState.unavailable ? box.searchState.detail
              : box.searchState.query.trim() === ""
                ? "Арабский текст с огласовками или без, перевод и тафсир, названия сур и ссылки вида 2:255. Работает без сети."
                : ""
        color: LumoraTheme.secondaryText
        font.pixelSize: 14
        lineHeight: 1.2
    }
    // "Did you mean": a click, or Enter in the field, searches it.
    AbstractButton {
        id: suggestionLink
        objectName: "suggestionLink"
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(implicitWidth, parent.width)
        visible: box.searchState.suggestion !== ""
        focusPolicy: Qt.TabFocus
        text: "Возможно, вы искали: " + box.searchState.suggestion
        Accessible.name: text
        padding: 6
        contentItem: Label {
            text: "Возможно, вы искали: <b><font color=\"#8AB4F8\">"
                  + box.searchState.suggestion.replace(/&/g, "&amp;").replace(/</g, "&lt;") + "</font></b>"
            textFormat: Text.StyledText
            color: LumoraTheme.bodyText
            font.pixelSize: 15
            font.underline: suggestionLink.hovered
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
        }
        background: FocusMark {
            shown: suggestionLink.visualFocus
        }
        onClicked: box.searchState.acceptSuggestion()
        Keys.onReturnPressed: box.searchState.acceptSuggestion()
        Keys.onEnterPressed: box.searchState.acceptSuggestion()
        HoverHandler {
            cursorShape: Qt.PointingHandCursor
        }
    }
}
