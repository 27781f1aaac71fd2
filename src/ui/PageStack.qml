import QtQuick
import Lumora

// The window's pages, one over another: the top one shown, the others kept as they were. A push
// slides the new page in from the right half with a fade (Material's 200 ms), a pop slides it
// back out. Plain items only, so that the home screen's first frame waits for no control types.
FocusScope {
    id: stack
    // The page at the bottom, there from the start.
    property StackPage initialItem
    // From the bottom up; replaced whole on each move, so that depth and currentItem follow.
    property var pages: []
    readonly property int depth: pages.length
    readonly property StackPage currentItem: pages.length > 0 ? pages[pages.length - 1] as StackPage : null
    readonly property bool busy: enter.running || exit.running

    // Makes the page at `url` with `properties` and puts it on top; null when it cannot be made.
    function push(url: url, properties: var): StackPage {
        finishMoves()
        const component = Qt.createComponent(url)
        if (component.status !== Component.Ready) {
            console.warn("Page not made:", component.errorString())
            return null
        }
        const page = component.createObject(stack, properties) as StackPage
        if (!page) {
            console.warn("Page not made:", component.errorString())
            return null
        }
        const below = currentItem
        fit(page)
        pages = pages.concat([page])
        if (below) {
            below.deactivating()
            move(exit, below, 0, -0.5 * width, 1, 0)
        }
        page.activating()
        move(enter, page, 0.5 * width, 0, 0, 1)
        return page
    }
    // Takes the top page away; the one below comes back.
    function pop() {
        finishMoves()
        if (pages.length < 2)
            return
        const top = currentItem
        pages = pages.slice(0, pages.length - 1)
        const below = currentItem
        top.deactivating()
        top.focus = false
        leaving = top
        move(exit, top, 0, 0.5 * width, 1, 0)
        below.visible = true
        below.activating()
        move(enter, below, -0.5 * width, 0, 0, 1)
    }

    property StackPage leaving
    function fit(page: StackPage) {
        page.width = Qt.binding(() => stack.width)
        page.height = Qt.binding(() => stack.height)
    }
    function move(animation: ParallelAnimation, page: StackPage, fromX: real, toX: real, fromOpacity: real, toOpacity: real) {
        const x = animation.animations[0] as NumberAnimation
        const opacity = animation.animations[1] as NumberAnimation
        x.target = page
        x.from = fromX
        x.to = toX
        opacity.target = page
        opacity.from = fromOpacity
        opacity.to = toOpacity
        page.visible = true
        animation.restart()
    }
    function finishMoves() {
        enter.complete()
        exit.complete()
    }

    ParallelAnimation {
        id: enter
        NumberAnimation { property: "x"; duration: 200; easing.type: Easing.OutCubic }
        NumberAnimation { property: "opacity"; duration: 200; easing.type: Easing.OutCubic }
        onStopped: {
            const page = stack.currentItem
            if (!page)
                return
            page.focus = true
            page.activated()
        }
    }
    ParallelAnimation {
        id: exit
        NumberAnimation { property: "x"; duration: 200; easing.type: Easing.OutCubic }
        NumberAnimation { property: "opacity"; duration: 200; easing.type: Easing.OutCubic }
        onStopped: {
            const page = (exit.animations[0] as NumberAnimation).target as StackPage
            if (!page)
                return
            if (page === stack.leaving) {
                stack.leaving = null
                PageDisposal.dispose(page)
            } else {
                page.visible = false
            }
        }
    }

    // Pages pushed here go before the stack does, at once, while the engine is whole (PageDisposal).
    Component.onDestruction: {
        for (let i = pages.length - 1; i > 0; --i)
            PageDisposal.disposeNow(pages[i] as StackPage)
        if (leaving)
            PageDisposal.disposeNow(leaving)
    }

    // Placed and sized as it is handed over, before it completes: a list on it lays its first
    // rows out at their width.
    onInitialItemChanged: {
        if (!initialItem)
            return
        initialItem.parent = stack
        fit(initialItem)
        pages = [initialItem]
        initialItem.focus = true
    }
}
