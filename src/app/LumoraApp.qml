import QtQuick
import QtQuick.Templates as T
import Lumora

// The root: one window, one dark theme, the home screen at the bottom of the page stack.
// The home screen is built from plain items and the unstyled control templates, so the styled
// controls (and their compilation) wait for the reader; the style's colours are in
// qtquickcontrols2.conf.
T.ApplicationWindow {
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
    font.family: LumoraTheme.fontFamily

    // Search, from the home screen and the reader: the platform's Find key (Ctrl+F).
    Shortcut {
        objectName: "findShortcut"
        sequences: StandardKeys.find
        onActivated: app.openSearch()
    }

    // Every move between pages is made here; the pages ask through their signals (StackPage).
    // The reader and the search are pushed by address, so that they are compiled when first
    // opened (or in the background after the first frame), not at start.
    readonly property url readerPage: Qt.resolvedUrl("../reader/SurahPage.qml")
    readonly property url searchPage: Qt.resolvedUrl("../search/SearchScreen.qml")
    function openReader(surahNumber: int, initialAyah: int) {
        app.pushPage(app.readerPage, { surahNumber: surahNumber, initialAyah: initialAyah })
    }
    function openSearch() {
        const top = pages.currentItem as StackPage
        if (pages.busy || !top)
            return
        if (top.ownsFind)
            top.findPressed()
        else
            app.pushPage(app.searchPage, {})
    }
    function back() {
        pages.pop()
    }
    function pushPage(page: url, properties: var) {
        const pushed = pages.push(page, Object.assign({ services: app.services }, properties)) as StackPage
        if (!pushed)
            return
        pushed.surahRequested.connect(app.openReader)
        pushed.closeRequested.connect(app.back)
    }

    T.StackView {
        id: pages
        objectName: "pages"
        anchors.fill: parent
        initialItem: MainActivity {
            services: app.services
            onSurahRequested: (surahNumber, initialAyah) => app.openReader(surahNumber, initialAyah)
        }

        // Material's page transitions: a half-width slide with a fade, 200 ms.
        pushEnter: Transition {
            NumberAnimation { property: "x"; from: 0.5 * pages.width; to: 0; duration: 200; easing.type: Easing.OutCubic }
            NumberAnimation { property: "opacity"; from: 0.0; to: 1.0; duration: 200; easing.type: Easing.OutCubic }
        }
        pushExit: Transition {
            NumberAnimation { property: "x"; from: 0; to: -0.5 * pages.width; duration: 200; easing.type: Easing.OutCubic }
            NumberAnimation { property: "opacity"; from: 1.0; to: 0.0; duration: 200; easing.type: Easing.OutCubic }
        }
        popEnter: Transition {
            NumberAnimation { property: "x"; from: -0.5 * pages.width; to: 0; duration: 200; easing.type: Easing.OutCubic }
            NumberAnimation { property: "opacity"; from: 0.0; to: 1.0; duration: 200; easing.type: Easing.OutCubic }
        }
        popExit: Transition {
            NumberAnimation { property: "x"; from: 0; to: 0.5 * pages.width; duration: 200; easing.type: Easing.OutCubic }
            NumberAnimation { property: "opacity"; from: 1.0; to: 0.0; duration: 200; easing.type: Easing.OutCubic }
        }
    }
}
