pragma ComponentBehavior: Bound
import QtQuick
import Lumora

// The home screen: app bar, five tab bodies kept alive in one stack, bottom navigation bar.
StackPage {
    id: screen
    objectName: "mainActivity"

    readonly property MainActivityState homeState: MainActivityState {
        snackBarHost: screen.notices
    }
    readonly property SnackBarHost notices: SnackBarHost {}
    // Downloading ahead, from the index's rows; none: the rows offer no download.
    property RecitationDownloads downloads
    Connections {
        target: screen.downloads
        // The page on top tells; this one only while it is seen.
        function onNotice(text: string) { if (screen.visible) screen.notices.show(text) }
    }

    // The search, asked for by the app bar's button; the window opens it over this screen and
    // shows the button's notice there.
    signal searchRequested()

    // Opens the reader on a surah, at an ayah of it when initialAyah is above 0; the numbers are
    // passed on as they are. The window pushes the reader over this screen, which stays as it is
    // underneath.
    function openSurah(surahNumber: int, initialAyah: int) {
        screen.surahRequested(surahNumber, initialAyah)
    }

    // Keys that nothing else on the screen takes go to the index, as the reader's go to its page:
    // the arrows, Page Up/Down, Home/End and Enter need no Tab first.
    Keys.onPressed: (event) => {
        if (bodies.currentIndex === 0 && !(event.modifiers & (Qt.AltModifier | Qt.ControlModifier | Qt.MetaModifier)))
            event.accepted = homeIndex.takeKey(event.key)
    }

    readonly property var tabs: [
        { label: screen.homeState.tabLabels[0], name: "Главная", icon: "qrc:/assets/icons/home_rounded.svg" },
        { label: screen.homeState.tabLabels[1], name: "Планировщик", icon: "qrc:/assets/icons/edit_document.svg" },
        { label: screen.homeState.tabLabels[2], name: "Библиотека", icon: "qrc:/assets/icons/library_books_rounded.svg" },
        { label: screen.homeState.tabLabels[3], name: "Профиль", icon: "qrc:/assets/icons/person_outline_rounded.svg" },
        { label: screen.homeState.tabLabels[4], name: "Ещё", icon: "qrc:/assets/icons/keyboard_control_rounded.svg" }
    ]

    background: Rectangle { color: LumoraTheme.background }
    // Tab walks the screen from top to bottom; the page would put its footer first.
    Component.onCompleted: TabOrder.topToBottom(screen.header, screen.contentItem, screen.footer)

    header: Rectangle {
        color: LumoraTheme.background
        height: LumoraTheme.appBarHeight

        AppBarButton {
            objectName: "menuButton"
            x: 4
            anchors.verticalCenter: parent.verticalCenter
            source: "qrc:/assets/icons/menu.svg"
            toolTip: "Меню"
            onClicked: screen.homeState.openMenu()
        }
        Text {
            objectName: "title"
            // At 72, as beside a 56-wide leading button.
            x: 72
            width: parent.width - x - 48
            anchors.verticalCenter: parent.verticalCenter
            text: screen.homeState.title
            color: LumoraTheme.primaryText
            font.pixelSize: 18
            font.weight: Font.Bold
            font.letterSpacing: 0.5
            elide: Text.ElideRight
        }
        AppBarButton {
            objectName: "searchButton"
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            source: "qrc:/assets/icons/search_rounded.svg"
            toolTip: screen.homeState.searchToolTip
            onClicked: {
                screen.homeState.showSearchNotice()
                screen.searchRequested()
            }
        }
    }

    // The five bodies stay alive; only the current one is shown.
    Item {
        id: bodies
        objectName: "tabBodies"
        anchors.fill: parent
        readonly property int currentIndex: screen.homeState.currentTab

        // Home: the Quran index.
        QuranIndex {
            id: homeIndex
            objectName: "homeTab"
            anchors.fill: parent
            visible: bodies.currentIndex === 0
            homeState: screen.homeState
            downloads: screen.downloads
            onSurahChosen: (surahNumber, initialAyah) => screen.openSurah(surahNumber, initialAyah)
        }
        Repeater {
            model: 4
            Item {
                required property int index
                anchors.fill: parent
                visible: bodies.currentIndex === index + 1
                objectName: "placeholderTab" + (index + 1)
                Text {
                    anchors.centerIn: parent
                    // Laid out when first shown, not for the first frame: hidden, even an empty
                    // text is measured, and in a size of its own a font engine is loaded for it.
                    text: parent.visible ? screen.homeState.placeholderText : ""
                    color: LumoraTheme.primaryText
                    font.pixelSize: parent.visible ? 16 : 13
                }
            }
        }
    }

    DownloadProgress {
        objectName: "homeDownloadProgress"
        downloads: screen.downloads
        visible: screen.downloads !== null && screen.downloads.busy
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        z: 5
    }
    SnackBarView {
        objectName: "snackBar"
        host: screen.notices
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        z: 10
    }

    footer: Rectangle {
        objectName: "bottomBar"
        color: LumoraTheme.background
        implicitHeight: 57

        // Top border: 0.5 white at 10 %.
        Rectangle {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            height: Math.max(0.5, 1 / Screen.devicePixelRatio)  // one device pixel at least
            color: LumoraTheme.divider
        }

        // The items keep together in the reading column on a wide window.
        Row {
            anchors.top: parent.top
            anchors.bottom: parent.bottom
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.topMargin: 0.5
            width: Math.min(parent.width, LumoraTheme.readingColumnWidth)

            Repeater {
                model: screen.tabs
                // A tab to a screen reader, checked while selected.
                Pressable {
                    id: item
                    required property var modelData
                    required property int index
                    readonly property bool selected: screen.homeState.currentTab === index
                    objectName: "navItem" + index
                    width: parent.width / screen.tabs.length
                    height: parent.height
                    onClicked: screen.homeState.selectTab(index)
                    // The labels are English; a screen reader and the tooltip say it in Russian.
                    Accessible.role: Accessible.PageTab
                    Accessible.name: modelData.name
                    Accessible.focusable: true
                    Accessible.checkable: true
                    Accessible.checked: selected
                    Accessible.onPressAction: item.clicked()
                    HoverToolTip {
                        control: item
                        hovered: item.hovered
                        text: item.modelData.name
                    }

                    // The ink of a pressed item.
                    Rectangle {
                        anchors.fill: parent
                        color: LumoraTheme.divider
                        opacity: item.ink
                    }
                    GlowItem {
                        objectName: "navIcon" + item.index
                        anchors.horizontalCenter: parent.horizontalCenter
                        y: 8 - margin
                        iconSource: item.modelData.icon
                        iconSize: 24
                        color: item.selected ? LumoraTheme.primaryText : LumoraTheme.secondaryText
                        glowing: item.selected
                    }
                    GlowItem {
                        objectName: "navLabel" + item.index
                        anchors.horizontalCenter: parent.horizontalCenter
                        y: 36 - margin
                        text: item.modelData.label
                        font.family: LumoraTheme.fontFamily
                        font.pixelSize: 11
                        font.weight: item.selected ? Font.Medium : Font.Normal
                        color: item.selected ? LumoraTheme.primaryText : LumoraTheme.secondaryText
                        glowing: item.selected
                    }
                    focusMark: FocusMark {}
                }
            }
        }
    }
}
