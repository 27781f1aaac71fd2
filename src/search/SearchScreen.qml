pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Lumora

// Offline search: a field with the focus and the results below it as the user types.
StackPage {
    id: screen
    objectName: "searchScreen"
    // The search index's file.
    required property string indexPath

    readonly property SearchState searchState: SearchState { indexPath: screen.indexPath }
    // Notices of the page that opened the search, shown here while it covers that page.
    property SnackBarHost notices: null
    // The readable column, centred on a wide window: field, count and results line up in it.
    readonly property real columnWidth: Math.min(width, 760)
    readonly property real columnX: (width - columnWidth) / 2
    readonly property ListView list: results
    readonly property TextField field: queryField

    // Ctrl+F here selects the query again rather than opening another search.
    ownsFind: true
    onFindPressed: focusQuery()

    function focusQuery() {
        queryField.forceActiveFocus()
        queryField.selectAll()
    }
    function close() {
        screen.closeRequested()
    }
    function openCurrent() {
        searchState.searchNow()
        if (results.count > 0)
            searchState.openResult(Math.max(0, results.currentIndex))
        else if (searchState.suggestion !== "")
            searchState.acceptSuggestion()
    }
    function moveCurrent(step) {
        searchState.searchNow()
        if (results.count === 0)
            return
        results.currentIndex = Math.max(0, Math.min(results.count - 1, results.currentIndex + step))
        results.positionViewAtIndex(results.currentIndex, ListView.Contain)
    }

    Connections {
        target: screen.searchState
        // A result to open in the reader: surah and ayah (0: the surah's top).
        function onOpenRequested(surahNumber, initialAyah) {
            screen.surahRequested(surahNumber, initialAyah)
        }
    }
    // Each search replaces the rows: the first is the current one, at the top.
    Connections {
        target: screen.searchState.results
        function onModelReset() {
            results.currentIndex = 0
            results.positionViewAtBeginning()
        }
    }

    background: Rectangle { color: LumoraTheme.background }
    onActivating: queryField.forceActiveFocus()
    onActivated: queryField.forceActiveFocus()

    // The ways out, wherever the keyboard is on this screen: the field, the suggestion that Tab
    // reached, or the page itself once that suggestion went away under it.
    function isCloseKey(event: KeyEvent): bool {
        return event.key === Qt.Key_Escape || event.key === Qt.Key_Back
            || (event.key === Qt.Key_Left && (event.modifiers & Qt.AltModifier))
    }
    Keys.onPressed: (event) => {
        if (screen.isCloseKey(event)) {
            screen.close()
            event.accepted = true
        }
    }
    // What had the keyboard went away (the suggestion, hidden by the results it brought): the
    // field takes it back, so that typing goes on.
    readonly property bool holdsFocusItself: Window.activeFocusItem === screen
    onHoldsFocusItselfChanged: if (holdsFocusItself) queryField.forceActiveFocus()

    header: Rectangle {
        objectName: "searchBar"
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
            onClicked: screen.close()
            HoverToolTip {
                control: back
                hovered: back.hovered
                text: "Назад"
            }
        }
        Rectangle {
            id: box
            x: Math.max(back.x + back.width + 4, screen.columnX + 8)
            width: Math.min(parent.width - 12, screen.columnX + screen.columnWidth - 8) - x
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
                text: screen.searchState.query
                onTextEdited: screen.searchState.type(text)

                Keys.onPressed: (event) => {
                    if (screen.isCloseKey(event)) {
                        screen.close()
                    } else if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
                        screen.openCurrent()
                    } else if (event.key === Qt.Key_Down) {
                        screen.moveCurrent(1)
                    } else if (event.key === Qt.Key_Up) {
                        screen.moveCurrent(-1)
                    } else if (event.key === Qt.Key_PageDown) {
                        screen.moveCurrent(5)
                    } else if (event.key === Qt.Key_PageUp) {
                        screen.moveCurrent(-5)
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
                    screen.searchState.query = ""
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

    // Count, or the remark on an index built without the tafsir.
    Item {
        id: summary
        anchors.left: parent.left
        anchors.right: parent.right
        height: countLabel.text !== "" || (noteLabel.visible) ? 30 : 0
        Label {
            id: countLabel
            objectName: "countText"
            x: screen.columnX + 16
            anchors.verticalCenter: parent.verticalCenter
            text: screen.searchState.countText
            color: LumoraTheme.secondaryText
            font.pixelSize: 12
            font.weight: Font.Medium
            font.letterSpacing: 0.5
        }
        Label {
            id: noteLabel
            objectName: "indexNote"
            anchors.left: countLabel.right
            anchors.leftMargin: countLabel.text !== "" ? 12 : 16 + screen.columnX
            anchors.right: parent.right
            anchors.rightMargin: 16
            anchors.verticalCenter: parent.verticalCenter
            visible: !screen.searchState.unavailable && screen.searchState.detail !== ""
            text: screen.searchState.detail
            color: LumoraTheme.secondaryText
            font.pixelSize: 12
            elide: Text.ElideRight
        }
    }

    ListView {
        id: results
        objectName: "searchResults"
        anchors.top: summary.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        model: screen.searchState.results
        currentIndex: 0
        highlightFollowsCurrentItem: false
        keyNavigationEnabled: false
        // Each search replaces every row: the rows taken down are given the new ones' data
        // instead of being made again.
        reuseItems: true
        // No rows made ahead in the background: a search that replaces the rows while one is
        // being made cancels it by an index the new rows may not have (Qt warns
        // "DelegateModel::cancel: index out range"), and the six rows a screen shows are made
        // within the frame anyway.
        cacheBuffer: 0
        ScrollBar.vertical: ScrollBar {}

        // Rows are built as they come into view; the readable column stays narrow on a wide window.
        delegate: SearchResultRow {
            id: resultRow
            width: results.width
            contentWidth: screen.columnWidth
            current: ListView.isCurrentItem
            onClicked: {
                results.currentIndex = resultRow.index
                screen.searchState.openResult(resultRow.index)
            }
        }
    }

    // Nothing found, search unavailable, or how to search.
    Column {
        objectName: "searchMessage"
        anchors.centerIn: parent
        width: Math.min(parent.width - 48, 420)
        spacing: 8
        visible: results.count === 0
        Label {
            objectName: "messageText"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: screen.searchState.message !== "" ? screen.searchState.message : (screen.searchState.query.trim() === "" ? "Поиск по Корану" : "")
            color: screen.searchState.message !== "" ? LumoraTheme.primaryText : LumoraTheme.bodyText
            font.pixelSize: 18
            font.weight: Font.Bold
        }
        Label {
            objectName: "messageDetail"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: screen.searchState.unavailable ? screen.searchState.detail
                  : screen.searchState.query.trim() === ""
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
            visible: screen.searchState.suggestion !== ""
            focusPolicy: Qt.TabFocus
            text: "Возможно, вы искали: " + screen.searchState.suggestion
            Accessible.name: text
            padding: 6
            contentItem: Label {
                text: "Возможно, вы искали: <b><font color=\"#8AB4F8\">"
                      + screen.searchState.suggestion.replace(/&/g, "&amp;").replace(/</g, "&lt;") + "</font></b>"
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
            onClicked: screen.searchState.acceptSuggestion()
            Keys.onReturnPressed: screen.searchState.acceptSuggestion()
            Keys.onEnterPressed: screen.searchState.acceptSuggestion()
            HoverHandler {
                cursorShape: Qt.PointingHandCursor
            }
        }
    }

    SnackBarView {
        objectName: "snackBar"
        host: screen.notices
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        z: 10
    }

    // The mouse's back button.
    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.BackButton
        onClicked: screen.close()
    }
}
