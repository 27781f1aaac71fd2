pragma ComponentBehavior: Bound
import QtQuick
import Lumora

// The reader: one page per surah, left to right, built as it comes into view. Owns the reading
// preferences that every page shows.
StackPage {
    id: reader
    objectName: "surahPage"
    required property RecitationService recitations
    property alias surahNumber: prefs.surahNumber
    property alias initialAyah: prefs.initialAyah
    readonly property SurahPageState pageState: SurahPageState { id: prefs }
    readonly property SnackBarHost notices: SnackBarHost {}
    // How a download ahead ended, told while the reader is on top.
    Connections {
        target: reader.recitations.downloads
        function onNotice(text: string) { if (reader.visible) reader.notices.show(text) }
    }
    readonly property ListView pager: pages
    // The page in view.
    readonly property Item currentView: pages.currentItem

    background: Rectangle { color: LumoraTheme.background }
    focus: true
    // Keys reach the reader as soon as it is shown.
    onActivated: forceActiveFocus()
    // A sheet open over the reader would stay above the page that covers it (the search).
    onDeactivating: {
        const view = pages.currentItem as SurahContentView
        if (view)
            view.closeOverlay()
    }

    // Back to the screen that opened the reader.
    function close() {
        reader.closeRequested()
    }
    function showPage(index) {
        pages.currentIndex = Math.max(0, Math.min(prefs.pageCount - 1, index))
    }

    ListView {
        id: pages
        objectName: "surahPager"
        anchors.fill: parent
        orientation: ListView.Horizontal
        snapMode: ListView.SnapOneItem
        highlightRangeMode: ListView.StrictlyEnforceRange
        preferredHighlightBegin: 0
        preferredHighlightEnd: width
        highlightMoveDuration: 300
        highlightMoveVelocity: -1
        boundsBehavior: Flickable.StopAtBounds
        // Left and Right turn pages through the reader's keys, not through the list's own.
        keyNavigationEnabled: false
        // Only the pages in view exist; one that leaves is destroyed with all it owns.
        cacheBuffer: 0
        // A page that merely touches the view's edge is out of it too.
        displayMarginBeginning: -1
        displayMarginEnd: -1
        reuseItems: false
        model: prefs.pageCount
        currentIndex: prefs.initialPage()
        interactive: true

        delegate: SurahContentView {
            required property int index
            width: pages.width
            height: pages.height
            surahNumber: index + 1
            surahName: prefs.surahNameAt(index)
            initialAyah: prefs.initialAyahFor(index)
            preferences: prefs.preferences
            notices: reader.notices
            recitations: reader.recitations
            onCloseRequested: reader.close()
        }
    }

    SnackBarView {
        objectName: "snackBar"
        host: reader.notices
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        // Above the page's bottom bar, as a snack bar over a bottom navigation bar.
        anchors.bottomMargin: pages.currentItem ? (pages.currentItem as SurahContentView).bottomBarHeight : 0
        z: 10
    }

    // Keys of a desktop reader.
    Keys.onPressed: (event) => {
        const view = pages.currentItem as SurahContentView
        if (event.key === Qt.Key_Escape || (event.key === Qt.Key_Left && (event.modifiers & Qt.AltModifier))
                || event.key === Qt.Key_Back) {
            if (!view || !view.closeOverlay())
                reader.close()
        } else if (event.key === Qt.Key_Left || event.key === Qt.Key_Right) {
            // A control of the page that leaves would take the keyboard's focus with it.
            reader.forceActiveFocus()
            reader.showPage(pages.currentIndex + (event.key === Qt.Key_Left ? -1 : 1))
        } else if (view && view.scrollByKey(event.key)) {
            // scrolled
        } else if (view && (event.key === Qt.Key_Menu || (event.key === Qt.Key_F10 && event.modifiers === Qt.ShiftModifier))) {
            // The menu of the ayah in sight; none to open, the key goes on.
            if (!view.ayahMenuByKey())
                return
        } else if (view && event.key === Qt.Key_C && event.modifiers === Qt.ControlModifier) {
            if (!view.copyByKey())
                return
        } else {
            return
        }
        event.accepted = true
    }

    // The mouse's back button.
    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.BackButton
        onClicked: {
            const view = pages.currentItem as SurahContentView
            if (!view || !view.closeOverlay())
                reader.close()
        }
    }
}
