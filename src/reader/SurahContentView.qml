import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Controls.impl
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
    // Its onSettingsChanged takes the six preferences.
    property SurahPageState pager
    property SnackBarHost notices
    required property AppServices services

    readonly property SurahContentViewState state: SurahContentViewState {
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
        const page = ayahList.height - 56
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
        if (top < y + 56)
            y = top - 56
        else if (top + item.height > y + ayahList.height)
            y = Math.min(top - 56, top + item.height - ayahList.height + 8)
        ayahList.cancelFlick()
        ayahList.contentY = Math.max(ayahList.minY, Math.min(ayahList.maxY, y))
    }

    background: Rectangle { color: LumoraTheme.background }
    // Tab walks the screen from top to bottom; the page would put its footer first.
    Component.onCompleted: TabOrder.topToBottom(null, view.contentItem, view.footer)

    ListView {
        id: ayahList
        objectName: "ayahList"
        anchors.fill: parent
        visible: view.state.ayahs.count > 0
        model: view.state.ayahs
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        // Up and Down scroll the text (the reader's keys), never an unseen current item.
        keyNavigationEnabled: false
        ScrollBar.vertical: ayahScrollBar

        // Scrolls away with the content and comes back as soon as the user scrolls up.
        headerPositioning: ListView.PullBackHeader
        // Components here use this file's ids. qmllint wants them bound to the file (pragma
        // ComponentBehavior: Bound), but Qt 6.4 will not create a bound component as a list header or
        // from a Loader, so its unqualified check is off inside them.
        // qmllint disable unqualified
        header: ToolBar {
            objectName: "readerAppBar"
            z: 2
            width: ayahList.width
            height: 56
            Material.background: LumoraTheme.background
            Material.elevation: 0
            background: Rectangle { color: LumoraTheme.background }

            // Drawn like the home screen's app-bar buttons: the press is a round ink inside the
            // button, never the style's ripple, which a real window could leave drawn elsewhere.
            AppBarButton {
                objectName: "backButton"
                anchors.left: parent.left
                anchors.verticalCenter: parent.verticalCenter
                source: "qrc:/assets/icons/arrow_back.svg"
                toolTip: "Назад"
                onClicked: view.closeRequested()
            }
            Label {
                objectName: "readerTitle"
                anchors.left: parent.left
                anchors.leftMargin: 72
                anchors.right: actions.left
                anchors.verticalCenter: parent.verticalCenter
                text: view.surahName
                color: LumoraTheme.primaryText
                font.pixelSize: 18
                font.weight: Font.Bold
                elide: Text.ElideRight
            }
            Row {
                id: actions
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                AppBarButton {
                    objectName: "openBookButton"
                    source: "qrc:/assets/icons/menu_book.svg"
                    toolTip: "К списку сур"
                    onClicked: view.closeRequested()
                }
                AppBarButton {
                    objectName: "tuneButton"
                    source: "qrc:/assets/icons/tune.svg"
                    toolTip: "Настройки чтения"
                    onClicked: view.openSettings()
                }
            }
        }
        // qmllint enable unqualified

        // Unbound like every component of this file (see above).
        // qmllint disable unqualified
        delegate: Column {
            id: entry
            required property int index
            required property int ayahNum
            required property string arabic
            required property string russian
            // The ayah below the intro, whose top is brought to the top of the list.
            readonly property Item ayah: ayahItem
            width: ayahList.width

            // Band, surah card and bismillah come before the first ayah and scroll with it.
            Loader {
                width: parent.width
                active: entry.index === 0
                visible: active
                sourceComponent: intro
            }
            AyahItem {
                id: ayahItem
                x: view.columnX
                width: view.columnWidth
                ayahNum: entry.ayahNum
                arabic: entry.arabic
                russian: entry.russian
                state: view.state
                prefs: view.preferences
            }
        }
        // qmllint enable unqualified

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
        Binding { target: view.state.scrollController; property: "shown"; value: ayahList.visible }
        Binding { target: view.state.scrollController; property: "offset"; value: ayahList.contentY - ayahList.minY }
        Binding { target: view.state.scrollController; property: "maxScrollExtent"; value: ayahList.maxY - ayahList.minY }
        Binding { target: view.state.scrollController; property: "animating"; value: settle.running }
        Binding { target: view.state.scrollController; property: "window"; value: ayahList.Window.window }
        Connections {
            target: view.state.scrollController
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

        Component.onCompleted: view.state.viewReady()
    }
    // In the margin right of the text, below the app bar: never over a control or a word.
    LumoraScrollBar {
        id: ayahScrollBar
        objectName: "ayahScrollBar"
        x: ayahList.width - width
        y: 56
        height: Math.max(0, ayahList.height - 56)
        visible: ayahList.visible
    }

    // Unbound like every component of this file (see above).
    // qmllint disable unqualified
    Component {
        id: intro
        Column {
            // Page and ruku of the current ayah, or of ayah 1.
            Rectangle {
                objectName: "band"
                width: parent.width
                height: bandText.implicitHeight + 12
                color: LumoraTheme.band
                Label {
                    id: bandText
                    objectName: "bandText"
                    anchors.centerIn: parent
                    text: view.state.bandText
                    color: LumoraTheme.bandText
                    font.pixelSize: 13
                }
            }
            // The surah card.
            Item {
                objectName: "surahCard"
                width: parent.width
                height: cardRow.height + 32
                Row {
                    id: cardRow
                    x: view.columnX + 16
                    y: 16
                    width: view.columnWidth - 32
                    spacing: 16
                    Rectangle {
                        width: 64
                        height: 64
                        radius: 12
                        color: LumoraTheme.card
                        IconImage {
                            anchors.centerIn: parent
                            source: "qrc:/assets/icons/mosque.svg"
                            sourceSize.width: 32
                            sourceSize.height: 32
                            color: LumoraTheme.surahIcon
                        }
                    }
                    Column {
                        width: cardRow.width - 64 - 16
                        Label {
                            objectName: "cardName"
                            width: parent.width
                            text: view.surahName
                            color: LumoraTheme.primaryText
                            font.pixelSize: 16
                            font.weight: Font.Bold
                            wrapMode: Text.Wrap
                        }
                        Item { width: 1; height: 4 }
                        Label {
                            objectName: "cardMeaning"
                            width: parent.width
                            text: view.state.meaning
                            color: LumoraTheme.secondaryText
                            font.pixelSize: 12
                            wrapMode: Text.Wrap
                        }
                        Button {
                            id: surahInfo
                            objectName: "surahInfoButton"
                            flat: true
                            text: "Surah info"
                            focusPolicy: Qt.TabFocus
                            Accessible.name: "Сведения о суре"
                            Keys.onReturnPressed: surahInfo.clicked()
                            Keys.onEnterPressed: surahInfo.clicked()
                            FocusMark { shown: surahInfo.visualFocus; radius: 4 }
                            leftPadding: 8
                            rightPadding: 8
                            Material.foreground: LumoraTheme.accent
                            font.pixelSize: 14
                            font.capitalization: Font.MixedCase
                            // Nothing here yet.
                            onClicked: {}
                            background: Rectangle {
                                implicitHeight: 36
                                radius: 4
                                color: LumoraTheme.pressedRow
                                visible: surahInfo.pressed
                            }
                        }
                    }
                }
            }
            // The bismillah, except before surahs 1 and 9.
            Item {
                objectName: "bismillah"
                visible: view.state.showsBismillah
                width: parent.width
                height: visible ? 106 + 48 : 0
                IconImage {
                    anchors.centerIn: parent
                    height: 106
                    width: Math.min(parent.width - 32, 478)
                    fillMode: Image.PreserveAspectFit
                    source: "qrc:/assets/images/bismillah.png"
                    sourceSize.height: 106
                    color: LumoraTheme.primaryText
                }
            }
        }
    }
    // qmllint enable unqualified

    // A surah without texts: only a centred progress indicator.
    BusyIndicator {
        objectName: "loadingIndicator"
        anchors.centerIn: parent
        visible: !ayahList.visible
        running: visible
    }

    footer: Loader {
        objectName: "bottomArea"
        sourceComponent: view.state.showAudioControls ? audioBar : navigationBar
    }
    // Unbound like every component of this file (see above).
    // qmllint disable unqualified
    Component {
        id: navigationBar
        ReaderNavigationBar {
            state: view.state
            onCloseRequested: view.closeRequested()
        }
    }
    Component {
        id: audioBar
        AudioControlBar {
            state: view.state
            surahName: view.surahName
        }
    }
    // qmllint enable unqualified

    // The settings sheet and the tafsir sheet open over the reader.
    function openSettings() {
        view.state.showSettingsBottomSheet()
    }
    readonly property alias settingsSheet: settingsSheet
    readonly property alias tafsirSheet: tafsirSheet
    SettingsSheet {
        id: settingsSheet
        pager: view.pager
    }
    TafsirSheet {
        id: tafsirSheet
    }
    Connections {
        target: view.state
        function onSettingsSheetRequested() { settingsSheet.open() }
        function onTafsirLoadingRequested(request) { tafsirSheet.showLoading(request) }
        function onTafsirReady(request, title, text, groupNote) { tafsirSheet.showText(request, title, text, groupNote) }
    }
}
