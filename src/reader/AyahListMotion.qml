pragma ComponentBehavior: Bound
import QtQuick
import Lumora

// How a surah's list moves besides the user's own scrolling: the reader's scroll keys,
// auto-scroll, an ayah brought into view at its state's request, what Tab reached kept in sight,
// and the floating app bar's snap. An ayah brought into view stands whole below the app bar, which
// shows, so that the surah's name is in sight; the ayah the reader was opened on is marked for a
// moment, so that the eye finds it.
Item {
    id: motion
    objectName: "listMotion"
    required property ListView list
    required property ListScrollController controller
    required property AutoScroll autoScroll
    // The ayah the reader was opened on (0: none), marked once when it is landed on.
    required property int initialAyah
    // The reading column, where the mark is drawn.
    required property real columnX
    required property real columnWidth

    readonly property real barHeight: LumoraTheme.appBarHeight
    readonly property real minY: list.originY - list.topMargin
    readonly property real maxY: Math.max(minY, list.originY + list.contentHeight + list.bottomMargin - list.height)

    // Up/Down, Page Up/Page Down, Home/End and Space; false for other keys.
    function scrollByKey(key: int): bool {
        if (!list.visible)
            return false
        const page = list.height - barHeight
        let y = list.contentY
        switch (key) {
        case Qt.Key_Up: y -= 48; break
        case Qt.Key_Down: y += 48; break
        case Qt.Key_PageUp: y -= page; break
        case Qt.Key_PageDown: case Qt.Key_Space: y += page; break
        case Qt.Key_Home: list.positionViewAtBeginning(); return true
        case Qt.Key_End: list.positionViewAtEnd(); return true
        default: return false
        }
        list.cancelFlick()
        list.contentY = Math.max(minY, Math.min(maxY, y))
        return true
    }

    // Tab: an ayah or its buttons are scrolled into sight below the app bar; the app bar's own
    // buttons bring it back.
    FocusReveal {
        flickable: motion.list
        topInset: motion.barHeight
        floatingBar: motion.list.headerItem
    }

    NumberAnimation {
        id: settle
        target: motion.list
        property: "contentY"
        // Ease-in-out as Material's standard curve: cubic (0.42, 0, 0.58, 1).
        easing.type: Easing.Bezier
        easing.bezierCurve: [0.42, 0.0, 0.58, 1.0, 1.0, 1.0]
        // The ayah landed on, and whether it is the one the reader was opened on.
        property Item ayah: null
        property bool marks: false
        onFinished: {
            motion.showBar()
            if (marks && ayah)
                mark.show(ayah)
            marks = false
        }
    }
    property bool initialLanded: false
    // An ayah is being brought into view.
    readonly property alias settling: settle.running

    // Auto-scroll: a step down every period while it runs, from where the list stands (a scroll
    // of the reader's own in between is where the steps go on from), until the end. While the
    // list is not shown (a surah without texts) the ticks do nothing.
    Timer {
        id: autoScrollTick
        objectName: "autoScrollTick"
        interval: motion.autoScroll.period
        repeat: true
        running: motion.autoScroll.isAutoScrolling
        onRunningChanged: motion.lastStep = -1
        onTriggered: motion.autoScrollStep()
    }
    property real lastStep: -1  // where the last step went, -1: none yet
    function autoScrollStep() {
        if (!list.visible)
            return
        let y = list.contentY
        // The list keeps its content at whole pixels past its header, so 0.6 reads back as 1: a
        // position within a pixel of the last step is that step, or the speed would be 1 px a
        // tick. Anything farther is the user's own scroll.
        if (lastStep >= 0 && Math.abs(y - lastStep) < 1)
            y = lastStep
        if (y >= maxY) {
            autoScroll.reachedEnd()
            return
        }
        // A step ends a scroll to an ayah under way.
        settle.stop()
        lastStep = y + autoScroll.scrollSpeed
        list.contentY = lastStep
    }

    Binding { target: motion.controller; property: "shown"; value: motion.list.visible }
    Binding { target: motion.controller; property: "window"; value: motion.list.Window.window }
    Connections {
        target: motion.controller
        function onBringRowToTopRequested(row, durationMs, buildIfNeeded) {
            const list = motion.list
            let entry = list.itemAtIndex(row)
            if (!entry) {
                if (!buildIfNeeded)
                    return
                settle.stop()
                list.positionViewAtIndex(row, ListView.Beginning)
                entry = list.itemAtIndex(row)
                if (!entry)
                    return
            }
            list.cancelFlick()
            settle.stop()
            settle.ayah = entry.ayah
            settle.marks = !motion.initialLanded && entry.ayahNum === motion.initialAyah
            if (settle.marks)
                motion.initialLanded = true
            settle.duration = durationMs
            settle.from = list.contentY
            // Below the app bar, which shows once there.
            const top = entry.y + entry.ayah.y - motion.barHeight
            settle.to = Math.max(motion.minY, Math.min(motion.maxY, top))
            settle.start()
        }
    }

    // The floating app bar brought back in full.
    function showBar() {
        const bar = list.headerItem
        if (!bar || bar.y >= list.contentY)
            return
        snapBar.to = list.contentY
        snapBar.start()
    }
    // The floating app bar snaps: once the list rests, it is wholly shown or wholly hidden (a
    // drag, or the list growing when the bars swap, can leave it part way).
    function snapAppBar() {
        const bar = list.headerItem
        if (bar === null || list.moving || settle.running)
            return
        const shown = bar.y + bar.height - list.contentY
        if (shown <= 0 || shown >= bar.height)
            return
        // Near the top of the text it cannot hide without a gap: it shows.
        const show = shown >= bar.height / 2 || list.contentY - minY < bar.height
        snapBar.to = show ? list.contentY : list.contentY - bar.height
        snapBar.start()
    }
    Connections {
        target: motion.list
        function onMovementEnded() { motion.snapAppBar() }
        function onMovementStarted() { snapBar.stop() }
        function onHeightChanged() { snapLater.restart() }
    }
    // After the layout that follows a change of height.
    Timer {
        id: snapLater
        interval: 0
        onTriggered: motion.snapAppBar()
    }
    NumberAnimation {
        id: snapBar
        objectName: "appBarSnap"
        target: motion.list.headerItem
        property: "y"
        duration: 150
        easing.type: Easing.OutCubic
    }

    // The mark of the ayah the reader was opened on: a tint behind it that fades.
    Rectangle {
        id: mark
        objectName: "landingMark"
        parent: motion.list.contentItem
        // The ayah's item, in its entry of the list (gone with it).
        property Item ayah: null
        x: motion.columnX
        width: motion.columnWidth
        y: ayah ? ayah.parent.y + ayah.y : 0
        height: ayah ? ayah.height : 0
        color: LumoraTheme.accent
        opacity: 0
        visible: ayah !== null && opacity > 0
        function show(landed: Item) {
            ayah = landed
            fade.restart()
        }
        SequentialAnimation {
            id: fade
            NumberAnimation { target: mark; property: "opacity"; to: 0.35; duration: 150 }
            PauseAnimation { duration: 500 }
            NumberAnimation { target: mark; property: "opacity"; to: 0; duration: 900; easing.type: Easing.InQuad }
        }
    }
}
