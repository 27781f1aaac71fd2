pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Templates as T
import Lumora

// The Home tab: quick links, list selectors and the selected list, scrolling together as one.
HeaderSlotListView {
    id: quranIndex
    objectName: "quranIndex"
    required property MainActivityState homeState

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
    boundsBehavior: Flickable.StopAtBounds
    // Up and Down belong to the page, not to an unseen current row.
    keyNavigationEnabled: false
    T.ScrollBar.vertical: LumoraScrollBar { objectName: "indexScrollBar" }
    model: QuranIndexModel {
        listType: quranIndex.homeState.selectedListType
    }

    headerContent: QuranIndexHeader {
        width: quranIndex.width
        homeState: quranIndex.homeState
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
        onClicked: quranIndex.homeState.openSurah(row.targetSurah, row.targetAyah)
    }
}
