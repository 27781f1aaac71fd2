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
    readonly property TextField field: bar.field

    // Ctrl+F here selects the query again rather than opening another search.
    ownsFind: true
    onFindPressed: focusQuery()

    function focusQuery() {
        bar.field.forceActiveFocus()
        bar.field.selectAll()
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
    onActivating: bar.field.forceActiveFocus()
    onActivated: bar.field.forceActiveFocus()

    // The ways out, wherever the keyboard is on this screen: the field, the suggestion that Tab
    // reached, or the page itself once that suggestion went away under it.
    Keys.onPressed: (event) => {
        if (bar.isCloseKey(event)) {
            screen.close()
            event.accepted = true
        }
    }
    // What had the keyboard went away (the suggestion, hidden by the results it brought): the
    // field takes it back, so that typing goes on.
    readonly property bool holdsFocusItself: Window.activeFocusItem === screen
    onHoldsFocusItselfChanged: if (holdsFocusItself) bar.field.forceActiveFocus()

    header: SearchBar {
        id: bar
        searchState: screen.searchState
        columnX: screen.columnX
        columnWidth: screen.columnWidth
        onCloseRequested: screen.close()
        onOpenRequested: screen.openCurrent()
        onMoveRequested: (step) => screen.moveCurrent(step)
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
    SearchMessage {
        searchState: screen.searchState
        anchors.centerIn: parent
        width: Math.min(parent.width - 48, 420)
        visible: results.count === 0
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
