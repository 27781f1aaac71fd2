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
    required property RecitationService recitations

    readonly property SurahContentViewState viewState: SurahContentViewState {
        surahNumber: view.surahNumber
        initialAyah: view.initialAyah
        snackBarHost: view.notices
        recitations: view.recitations
    }
    readonly property ListView list: ayahList
    // The reading column: card, bismillah and ayahs centred on a wide window, the whole width on
    // a narrow one. The bars and the band keep the whole width.
    readonly property real columnWidth: Math.min(width, LumoraTheme.readingColumnWidth)
    readonly property real columnX: Math.round((width - columnWidth) / 2)

    signal closeRequested()
    // The bar below the text (navigation or audio), which notices stand above.
    readonly property real bottomBarHeight: footer ? footer.height : 0

    // Closes a sheet, menu or dialog open over this view; false when there is none.
    function closeOverlay() {
        let closed = tafsirSheet.closeOpen()
        if (settingsSheet.visible) {
            settingsSheet.close()
            closed = true
        }
        const made = view.actions
        if (made && made.menu.visible) {
            made.menu.close()
            closed = true
        }
        if (made && made.dialog.visible) {
            made.dialog.close()
            closed = true
        }
        const downloading = view.downloadMenu
        if (downloading && downloading.menu.visible) {
            downloading.menu.close()
            closed = true
        }
        if (downloading && downloading.dialog.visible) {
            downloading.dialog.close()
            closed = true
        }
        return closed
    }

    // The ayah menu and the memorising dialog, made on first use.
    readonly property AyahActions actions: actionsMaker.count > 0 ? actionsMaker.itemAt(0) as AyahActions : null
    function makeActions(): AyahActions {
        actionsMaker.model = 1
        return view.actions
    }
    Repeater {
        id: actionsMaker
        model: 0
        AyahActions {
            viewState: view.viewState
        }
    }

    // Downloading ahead: the app bar's menu, made on first use, and the download under way.
    readonly property DownloadMenu downloadMenu: downloadMenuMaker.count > 0
        ? downloadMenuMaker.itemAt(0) as DownloadMenu : null
    function openDownloadMenu(sceneX: real, sceneY: real, byKey: bool) {
        downloadMenuMaker.model = 1
        const ayah = Math.max(1, view.viewState.recitation ? view.viewState.recitation.currentAyah : 1)
        view.downloadMenu.openFor(RecitationDownloads.Surah, view.surahNumber,
                                  view.recitations.downloads.juzOf(view.surahNumber, ayah), sceneX, sceneY, byKey)
    }
    Repeater {
        id: downloadMenuMaker
        model: 0
        DownloadMenu {
            downloads: view.recitations.downloads
        }
    }
    DownloadProgress {
        objectName: "readerDownloadProgress"
        downloads: view.recitations.downloads
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        z: 2
    }

    // The ayah the menu key and Ctrl+C act on when no ayah has the keyboard: the current one
    // while it is in sight, else the first one in sight. Its entry in the list, or null.
    function keyAyahEntry() {
        const list = ayahList
        if (!list.visible)
            return null
        const top = list.contentY + LumoraTheme.appBarHeight
        const bottom = list.contentY + list.height
        const inSight = (entry) => {
            if (!entry)
                return false
            const y = entry.y + entry.ayah.y
            return y + entry.ayah.height > top && y < bottom
        }
        const recitation = view.viewState.recitation
        const current = recitation ? recitation.currentAyah : 0
        if (current > 0) {
            const entry = list.itemAtIndex(view.viewState.ayahs.rowOf(current))
            if (inSight(entry))
                return entry
        }
        for (let y = top; y < bottom; y += 8) {
            const entry = list.itemAt(list.width / 2, y)
            if (inSight(entry) && y >= entry.y + entry.ayah.y)
                return entry
        }
        return null
    }
    function ayahMenuByKey(): bool {
        const entry = keyAyahEntry()
        if (!entry)
            return false
        const at = entry.ayah.mapToItem(null, 20, 40)
        view.viewState.openAyahMenu(entry.ayahNum, at.x, at.y, true)
        return true
    }
    function copyByKey(): bool {
        const entry = keyAyahEntry()
        if (!entry)
            return false
        view.viewState.copyAyah(entry.ayahNum)
        return true
    }

    // Up/Down, Page Up/Page Down, Home/End and Space; false for other keys.
    function scrollByKey(key) {
        return motion.scrollByKey(key)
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
            onSettingsRequested: view.showSettingsBottomSheet()
            onDownloadMenuRequested: (sceneX, sceneY, byKey) => view.openDownloadMenu(sceneX, sceneY, byKey)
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

        // The list's ends (AyahListMotion).
        readonly property real minY: motion.minY
        readonly property real maxY: motion.maxY

        Component.onCompleted: view.viewState.viewReady()
    }
    AyahListMotion {
        id: motion
        list: ayahList
        controller: view.viewState.scrollController
        autoScroll: view.viewState.autoScroll
        initialAyah: view.initialAyah
        columnX: view.columnX
        columnWidth: view.columnWidth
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
    function showSettingsBottomSheet() {
        settingsSheet.open()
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
        function onAyahMenuRequested(ayah, sceneX, sceneY, byKey) { view.makeActions().openMenu(ayah, sceneX, sceneY, byKey) }
        function onMemorisingDialogRequested(ayah) { view.makeActions().openDialog(ayah) }
        function onTafsirLoadingRequested(request) { tafsirSheet.showLoading(request) }
        function onTafsirReady(request, title, text, groupNote) { tafsirSheet.showText(request, title, text, groupNote) }
    }
}
