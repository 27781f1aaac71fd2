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
    visible: true
    contentOrientation: Qt.PortraitOrientation
    color: LumoraTheme.background
    font.family: LumoraTheme.fontFamily

    // Search, from the home screen and the reader: the platform's Find key (Ctrl+F).
    Shortcut {
        objectName: "findShortcut"
        // qmllint disable unqualified
        // Qt 6.4's qmllint does not know the StandardKey enumeration; the engine does.
        sequences: [StandardKey.Find]
        // qmllint enable unqualified
        onActivated: app.openSearch()
    }
    // By address, so the search screen is compiled when first opened (or in the background
    // after the first frame), not at start.
    readonly property url searchPage: Qt.resolvedUrl("../search/SearchScreen.qml")
    function openSearch() {
        const top = pages.currentItem
        if (pages.busy || !top)
            return
        if (top.objectName === "searchScreen") {
            // The stack hands its items out as Item; this one is the search screen, whose type is
            // not named here so that it compiles only when first opened.
            top["focusQuery"]()
            return
        }
        // A sheet open over the reader would stay above the search.
        if (top.currentView && top.currentView.closeOverlay)
            top.currentView.closeOverlay()
        const search = pages.push(searchPage, { services: app.services })
        const home = pages.get(0)
        // A result opens the reader as an index row does.
        if (search && home && home.state)
            search.openRequested.connect(home.state.openSurah)
    }

    T.StackView {
        id: pages
        objectName: "pages"
        anchors.fill: parent
        initialItem: MainActivity { services: app.services }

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
