import QtQuick

// Keeps what the keyboard reached inside a flickable in sight: scrolled just enough, clear of a
// bar of `topInset` over the flickable's top. A floating header (`floatingBar`, which the list
// pulls back as it scrolls) is brought back in full when the focus is in it.
QtObject {
    id: reveal
    required property Flickable flickable
    property real topInset: 0
    property Item floatingBar: null

    readonly property Item focused: flickable.Window.activeFocusItem

    function inside(item: Item, ancestor: Item): bool {
        for (let p = item; p; p = p.parent) {
            if (p === ancestor)
                return true
        }
        return false
    }

    onFocusedChanged: {
        const item = focused
        const f = flickable
        if (!item || !inside(item, f.contentItem))
            return
        if (floatingBar && inside(item, floatingBar)) {
            floatingBar.y = f.contentY
            return
        }
        const top = item.mapToItem(f.contentItem, 0, 0).y
        let y = f.contentY
        if (top < y + topInset)
            y = top - topInset
        else if (top + item.height > y + f.height)
            y = Math.min(top - topInset, top + item.height - f.height + 8)
        else
            return
        const minY = f.originY - f.topMargin
        const maxY = Math.max(minY, f.originY + f.contentHeight + f.bottomMargin - f.height)
        f.cancelFlick()
        f.contentY = Math.max(minY, Math.min(maxY, y))
    }
}
