import QtQuick
import Lumora

// The root: one window, one dark theme, the home screen at the bottom of the page stack.
// The window and the home screen are built from plain items, so the controls (their types and
// the style) wait for the reader and the search, which are compiled after the first frame; the
// style and its colours are in qtquickcontrols2.conf.
Window {
    id: app
    // Made once by the start-up; each screen takes what it needs.
    required property AppServices services
    title: "Lumora"
    // Portrait proportions on a desktop (the window system has no orientation lock).
    width: 430
    height: 860
    // The smallest phone-shaped window whose bars and labels still fit.
    minimumWidth: 360
    minimumHeight: 560
    visible: true
    contentOrientation: Qt.PortraitOrientation
    color: LumoraTheme.background

    // Search, from the home screen and the reader: the platform's Find key (Ctrl+F).
    Shortcut {
        objectName: "findShortcut"
        sequences: StandardKeys.find
        onActivated: app.openSearch(null)
    }

    // The keyboard's media keys act on the reader's recitation, wherever the keyboard is in the
    // window, as the desktop's media controls do. The play key of most keyboards is play/pause.
    Shortcut {
        sequences: ["Media Play", "Toggle Media Play/Pause"]
        onActivated: app.services.recitations.nowPlaying.playPause()
    }
    Shortcut {
        sequence: "Media Pause"
        onActivated: app.services.recitations.nowPlaying.pause()
    }
    Shortcut {
        sequence: "Media Stop"
        onActivated: app.services.recitations.nowPlaying.stop()
    }
    Shortcut {
        sequence: "Media Next"
        onActivated: app.services.recitations.nowPlaying.next()
    }
    Shortcut {
        sequence: "Media Previous"
        onActivated: app.services.recitations.nowPlaying.previous()
    }

    // Every move between pages is made here; the pages ask through their signals (StackPage).
    // The reader and the search are pushed by address, so that they are compiled when first
    // opened (or in the background after the first frame), not at start.
    readonly property url readerPage: Qt.resolvedUrl("../reader/SurahPage.qml")
    readonly property url searchPage: Qt.resolvedUrl("../search/SearchScreen.qml")
    function openReader(surahNumber: int, initialAyah: int) {
        app.pushPage(app.readerPage, { recitations: app.services.recitations, surahNumber: surahNumber,
                                       initialAyah: initialAyah })
    }
    // `notices`: the notices of the page that asked, shown over the search too (the home screen's
    // search button says that the search works offline).
    function openSearch(notices: SnackBarHost) {
        const top = pages.currentItem as StackPage
        if (pages.busy || !top)
            return
        if (top.ownsFind)
            top.findPressed()
        else
            app.pushPage(app.searchPage, { indexPath: app.services.searchIndexPath, notices: notices })
    }
    function back() {
        pages.pop()
    }
    function pushPage(page: url, properties: var) {
        const pushed = pages.push(page, properties) as StackPage
        if (!pushed)
            return
        pushed.surahRequested.connect(app.openReader)
        pushed.closeRequested.connect(app.back)
    }

    // A popup that closes hands the focus back to the window's root item, which no key reaches a
    // page from: it goes on into the page on top, to what had it there.
    onActiveFocusItemChanged: if (activeFocusItem === contentItem) pages.forceActiveFocus()

    PageStack {
        id: pages
        objectName: "pages"
        // The window's size, known before the root item has one: the index lays out its first
        // rows as the root completes.
        width: app.width
        height: app.height
        focus: true
        initialItem: MainActivity {
            id: home
            downloads: app.services.recitations.downloads
            onSurahRequested: (surahNumber, initialAyah) => app.openReader(surahNumber, initialAyah)
            onSearchRequested: app.openSearch(home.notices)
        }
    }
}
