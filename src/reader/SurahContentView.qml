pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Lumora

// One surah: app bar, page-and-ruku band, surah card, bismillah and the ayahs, with the
// navigation bar or the audio control bar below.
Page {
    id: view
    objectName: "surahContentView" + surahNumber

    // Configuration, from the pager.
    property int surahNumber
    property string surahName
    property int initialAyah
    property ReadingPreferences preferences
    property SnackBarHost notices
    required property AppServices services

    readonly property SurahContentViewState viewState: SurahContentViewState {
        surahNumber: view.surahNumber
        surahName: view.surahName
        initialAyah: view.initialAyah
        snackBarHost: view.notices
        services: view.services
    }
    readonly property ListView list: ayahList
    // The reading column: card, bismillah and ayahs centred on a wide window, the whole width on
    // a narrow one. The bars and the band keep the whole width.
    readonly property real columnWidth: Math.min(width, LumoraTheme.readingColumnWidth)
    readonly property real columnX: Math.round((width - columnWidth) / 2)

    signal closeRequested()
    // The bar below the text (navigation or audio), which notices stand above.
    readonly property real bottomBarHeight: footer ? footer.height : 0

    // Closes a sheet or dialog open over this view; false when there is none.
    function closeOverlay() {
        let closed = tafsirSheet.closeOpen()
        if (settingsSheet.visible) {
            settingsSheet.close()
            closed = true
        }
        return closed
    }

    // Up/Down, Page Up/Page Down, Home/End and Space; false for other keys.
    function scrollByKey(key) {
        if (!ayahList.visible)
            return false
        const page = ayahList.height - LumoraTheme.appBarHeight
        let y = ayahList.contentY
        switch (key) {
        case Qt.Key_Up: y -= 48; break
        case Qt.Key_Down: y += 48; break
        case Qt.Key_PageUp: y -= page; break
        case Qt.Key_PageDown: case Qt.Key_Space: y += page; break
        case Qt.Key_Home: ayahList.positionViewAtBeginning(); return true
        case Qt.Key_End: ayahList.positionViewAtEnd(); return true
        default: return false
        }
        const top = ayahList.originY
        const bottom = Math.max(top, ayahList.originY + ayahList.contentHeight - ayahList.height)
        ayahList.cancelFlick()
        ayahList.contentY = Math.max(top, Math.min(bottom, y))
        return true
    }

    // Keeps what Tab reached in the list in sight: scrolled just enough, below the app bar.
    readonly property Item focusedItem: Window.activeFocusItem
    onFocusedItemChanged: {
        const item = focusedItem
        let p = item
        while (p && p !== ayahList.contentItem && p !== ayahList.headerItem)
            p = p.parent
        if (!item || p !== ayahList.contentItem)
            return
        const top = item.mapToItem(ayahList.contentItem, 0, 0).y
        let y = ayahList.contentY
        if (top < y + LumoraTheme.appBarHeight)
            y = top - LumoraTheme.appBarHeight
        else if (top + item.height > y + ayahList.height)
            y = Math.min(top - LumoraTheme.appBarHeight, top + item.height - ayahList.height + 8)
        ayahList.cancelFlick()
        ayahList.contentY = Math.max(ayahList.minY, Math.min(ayahList.maxY, y))
    }

    background: Rectangle { color: LumoraTheme.background }
    // Tab walks the screen from top to bottom; the page would put its footer first.
    Component.onCompleted: TabOrder.topToBottom(null, view.contentItem, view.footer)

    HeaderSlotListView {
        id: ayahList
        objectName: "ayahList"
        anchors.fill: parent
        visible: view.viewState.ayahs.count > 0
        model: view.viewState.ayahs
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        // Up and Down scroll the text (the reader's keys), never an unseen current item.
        keyNavigationEnabled: false
        ScrollBar.vertical: ayahScrollBar

        // Scrolls away with the content and comes back as soon as the user scrolls up.
        headerPositioning: ListView.PullBackHeader
        headerContent: ReaderAppBar {
            width: ayahList.width
            surahName: view.surahName
            onCloseRequested: view.closeRequested()
            onSettingsRequested: view.openSettings()
        }

        delegate: Column {
            id: entry
            required property int index
            required property int ayahNum
            required property string arabic
            required property string russian
            // The ayah below the intro, whose top is brought to the top of the list.
            readonly property Item ayah: ayahItem
            width: ayahList.width

            // Band, surah card and bismillah come before the first ayah and scroll with it. A
            // repeater of one: Qt 6.4 will not make a bound component in a Loader.
            Repeater {
                model: entry.index === 0 ? 1 : 0
                SurahIntro {
                    width: entry.width
                    bandText: view.viewState.bandText
                    surahName: view.surahName
                    meaning: view.viewState.meaning
                    showsBismillah: view.viewState.showsBismillah
                    columnX: view.columnX
                    columnWidth: view.columnWidth
                }
            }
            AyahItem {
                id: ayahItem
                x: view.columnX
                width: view.columnWidth
                ayahNum: entry.ayahNum
                arabic: entry.arabic
                russian: entry.russian
                viewState: view.viewState
                recitation: view.viewState.recitation
                prefs: view.preferences
            }
        }

        // The scroll position the state reads, and the requests it makes of the list.
        readonly property real minY: originY - topMargin
        readonly property real maxY: Math.max(minY, originY + contentHeight + bottomMargin - height)
        NumberAnimation {
            id: settle
            target: ayahList
            property: "contentY"
            // Ease-in-out as Material's standard curve: cubic (0.42, 0, 0.58, 1).
            easing.type: Easing.Bezier
            easing.bezierCurve: [0.42, 0.0, 0.58, 1.0, 1.0, 1.0]
        }
        Binding { target: view.viewState.scrollController; property: "shown"; value: ayahList.visible }
        Binding { target: view.viewState.scrollController; property: "offset"; value: ayahList.contentY - ayahList.minY }
        Binding { target: view.viewState.scrollController; property: "maxScrollExtent"; value: ayahList.maxY - ayahList.minY }
        Binding { target: view.viewState.scrollController; property: "animating"; value: settle.running }
        Binding { target: view.viewState.scrollController; property: "window"; value: ayahList.Window.window }
        Connections {
            target: view.viewState.scrollController
            function onJumpRequested(offset) {
                settle.stop()
                ayahList.contentY = ayahList.minY + offset
            }
            function onStopRequested() { settle.stop() }
            function onBringRowToTopRequested(row, durationMs, buildIfNeeded) {
                let entry = ayahList.itemAtIndex(row)
                if (!entry) {
                    if (!buildIfNeeded)
                        return
                    settle.stop()
                    ayahList.positionViewAtIndex(row, ListView.Beginning)
                    entry = ayahList.itemAtIndex(row)
                    if (!entry)
                        return
                }
                ayahList.cancelFlick()
                settle.stop()
                settle.duration = durationMs
                settle.from = ayahList.contentY
                settle.to = Math.max(ayahList.minY, Math.min(ayahList.maxY, entry.y + entry.ayah.y))
                settle.start()
            }
        }

        // The floating app bar snaps: once the list rests, it is wholly shown or wholly hidden
        // (a drag, or the list growing when the bars swap, can leave it part way).
        function snapAppBar() {
            if (headerItem === null || moving || settle.running)
                return
            const barHeight = headerItem.height
            const shown = headerItem.y + barHeight - contentY
            if (shown <= 0 || shown >= barHeight)
                return
            // Near the top of the text it cannot hide without a gap: it shows.
            const show = shown >= barHeight / 2 || contentY - minY < barHeight
            snapBar.to = show ? contentY : contentY - barHeight
            snapBar.start()
        }
        onMovementEnded: snapAppBar()
        onHeightChanged: snapLater.restart()
        // After the layout that follows a change of height; goes with the list.
        Timer {
            id: snapLater
            interval: 0
            onTriggered: ayahList.snapAppBar()
        }
        NumberAnimation {
            id: snapBar
            target: ayahList.headerItem
            property: "y"
            duration: 150
            easing.type: Easing.OutCubic
        }

        Component.onCompleted: view.viewState.viewReady()
    }
    // In the margin right of the text, below the app bar: never over a control or a word.
    LumoraScrollBar {
        id: ayahScrollBar
        objectName: "ayahScrollBar"
        x: ayahList.width - width
        y: LumoraTheme.appBarHeight
        height: Math.max(0, ayahList.height - LumoraTheme.appBarHeight)
        visible: ayahList.visible
    }

    // A surah without texts: only a centred progress indicator.
    BusyIndicator {
        objectName: "loadingIndicator"
        anchors.centerIn: parent
        visible: !ayahList.visible
        running: visible
    }

    footer: ReaderBottomBar {
        id: bottomBar
        objectName: "bottomArea"
        recitation: view.viewState.recitation
        autoScroll: view.viewState.autoScroll
        surahName: view.surahName
        onCloseRequested: view.closeRequested()
    }
    // A closing page destroys its state before the bar's own end: the bars go first.
    Component.onDestruction: bottomBar.release()

    // The settings sheet and the tafsir sheet open over the reader.
    function openSettings() {
        view.viewState.showSettingsBottomSheet()
    }
    readonly property alias settingsSheet: settingsSheet
    readonly property alias tafsirSheet: tafsirSheet
    SettingsSheet {
        id: settingsSheet
        prefs: view.preferences
    }
    TafsirSheet {
        id: tafsirSheet
    }
    Connections {
        target: view.viewState
        function onSettingsSheetRequested() { settingsSheet.open() }
        function onTafsirLoadingRequested(request) { tafsirSheet.showLoading(request) }
        function onTafsirReady(request, title, text, groupNote) { tafsirSheet.showText(request, title, text, groupNote) }
    }
}
