import QtQuick

// A list view whose header is an item, `headerContent`, declared with the list, not a component.
// Qt 6.4 creates a list's header only from a component of an unbound file (this one has no
// `pragma ComponentBehavior: Bound`), and such a component can reach nothing of the file that
// uses the list. So the header here is an empty slot the width of the list, as high as its
// content, and the content, bound to its own file, is placed in it.
ListView {
    property Item headerContent

    header: Item {
        // Over the rows, which a header pulled back over the text covers.
        z: 2
        width: ListView.view ? ListView.view.width : 0
        implicitHeight: childrenRect.height
    }
    onHeaderItemChanged: if (headerContent) headerContent.parent = headerItem
    onHeaderContentChanged: if (headerContent) headerContent.parent = headerItem
}
