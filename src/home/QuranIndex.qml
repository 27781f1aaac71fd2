pragma ComponentBehavior: Bound
import QtQuick
import Lumora

// The Home tab: quick links, list selectors and the selected list, scrolling together as one.
HeaderSlotListView {
    id: quranIndex
    objectName: "quranIndex"
    required property MainActivityState homeState
    // What is downloaded, for the rows' marks and their download menu; none: neither.
    property RecitationDownloads downloads
    // A row or a quick link was chosen: the surah, and the ayah where the row's division begins
    // (0: none).
    signal surahChosen(int surahNumber, int initialAyah)

    // The readable column, centred on a wide window; the whole width on a narrow one.
    readonly property real columnWidth: Math.min(width, LumoraTheme.readingColumnWidth)
    readonly property real columnX: Math.round((width - columnWidth) / 2)

    // The surah names are decoded once the home screen is on screen: on a CPU-drawn start they
    // would not be ready for the first frame anyway, and decoding them competes with it.
    FramePresented {
        id: shown
        item: quranIndex
    }

    clip: true
    // Rows beyond the window are made once the first frame is up, ahead of the scroll.
    cacheBuffer: shown.presented ? 320 : 0
    boundsBehavior: Flickable.StopAtBounds
    // The keys below move the current row; the list's own would not keep it clear of the header.
    keyNavigationEnabled: false
    // The quick links and the selectors stay in sight as Tab reaches them.
    FocusReveal { flickable: quranIndex }

    // The list is one Tab stop, its current row; the arrows move within it. Up/Down go a row,
    // Page Up/Page Down a screenful, Home/End to the ends; Enter opens the row (QuranIndexRow).
    function moveCurrent(key: int): bool {
        const row = currentItem
        if (!row || !row.activeFocus)
            return false
        const page = Math.max(1, Math.floor(height / row.height) - 1)
        let to = currentIndex
        switch (key) {
        case Qt.Key_Up: to -= 1; break
        case Qt.Key_Down: to += 1; break
        case Qt.Key_PageUp: to -= page; break
        case Qt.Key_PageDown: to += page; break
        case Qt.Key_Home: to = 0; break
        case Qt.Key_End: to = count - 1; break
        default: return false
        }
        currentIndex = Math.max(0, Math.min(count - 1, to))
        // The first row comes with the header above it, the last with the end of the list.
        if (currentIndex === 0)
            positionViewAtBeginning()
        else if (currentIndex === count - 1)
            positionViewAtEnd()
        else
            positionViewAtIndex(currentIndex, ListView.Contain)
        return true
    }
    Keys.onPressed: (event) => { event.accepted = quranIndex.moveCurrent(event.key) }

    // A key that reached the home screen with nothing else to take it: the current row takes the
    // keyboard and answers it (a row made current by a click goes on from there).
    function takeKey(key: int): bool {
        const row = currentItem as QuranIndexRow
        if (!row)
            return false
        if (key === Qt.Key_Return || key === Qt.Key_Enter) {
            row.opened()
            return true
        }
        if (key === Qt.Key_Menu && row.downloadScope >= 0) {
            row.requestMenuByKey()
            return true
        }
        if (key !== Qt.Key_Up && key !== Qt.Key_Down && key !== Qt.Key_PageUp && key !== Qt.Key_PageDown
                && key !== Qt.Key_Home && key !== Qt.Key_End)
            return false
        row.forceActiveFocus()
        return moveCurrent(key)
    }

    // Scrolled by the wheel or a drag, the list's Tab stop is a row in sight, not one left behind.
    onMovementEnded: {
        const row = currentItem
        if (!row || row.activeFocus)
            return
        const top = row.y - contentY
        if (top >= 0 && top + row.height <= height)
            return
        // The first row wholly in sight (none under the header at the very top: the first).
        const first = indexAt(width / 2, contentY + 1)
        const cut = itemAtIndex(first)
        currentIndex = Math.min(count - 1, cut && cut.y < contentY ? first + 1 : Math.max(0, first))
    }
    // The scroll bar shows only while the list moves: made after the first frame.
    Loader {
        active: shown.presented
        onActiveChanged: if (active) setSource(Qt.resolvedUrl("../ui/FlickableScrollBar.qml"),
                                               { flickable: quranIndex, objectName: "indexScrollBar" })
    }
    model: QuranIndexModel {
        listType: quranIndex.homeState.selectedListType
        downloads: quranIndex.downloads
    }

    // The rows' download menu, made for each request by address: the index needs no controls
    // before it is first asked for.
    function openDownloadMenu(scope: int, number: int, sceneX: real, sceneY: real, byKey: bool) {
        if (!quranIndex.downloads)
            return
        downloadMenuLoader.setSource(Qt.resolvedUrl("../recitation/DownloadMenu.qml"), {
            downloads: quranIndex.downloads,
            openRequest: { scope: scope, number: number, x: sceneX, y: sceneY, byKey: byKey }
        })
    }
    Loader {
        id: downloadMenuLoader
        objectName: "downloadMenuLoader"
    }

    headerContent: QuranIndexHeader {
        width: quranIndex.width
        homeState: quranIndex.homeState
        onSurahChosen: (surahNumber, initialAyah) => quranIndex.surahChosen(surahNumber, initialAyah)
        columnX: quranIndex.columnX
        columnWidth: quranIndex.columnWidth
    }

    delegate: QuranIndexRow {
        id: row
        width: quranIndex.width
        columnX: quranIndex.columnX
        columnWidth: quranIndex.columnWidth
        imagesShown: shown.presented
        lastRow: row.index === quranIndex.count - 1
        current: row.ListView.isCurrentItem
        onClicked: quranIndex.currentIndex = row.index
        onOpened: quranIndex.surahChosen(row.targetSurah, row.targetAyah)
        onMenuRequested: (sceneX, sceneY, byKey) => {
            quranIndex.currentIndex = row.index
            quranIndex.openDownloadMenu(row.downloadScope, row.number, sceneX, sceneY, byKey)
        }
    }
}
