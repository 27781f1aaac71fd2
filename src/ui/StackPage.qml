import QtQuick

// A page of the window's stack (the home screen, the reader, the search). A page asks for a move
// through these signals and the window (LumoraApp) makes it: no page pushes or pops the stack.
// A plain item, not a control, so that the home screen needs no control templates before its
// first frame: a header at the top, a footer at the bottom, the content between them.
FocusScope {
    id: page
    // Open the reader on a surah, at an ayah of it when initialAyah is above 0.
    signal surahRequested(int surahNumber, int initialAyah)
    // Back to the page below.
    signal closeRequested()
    // Whether the Find key (Ctrl+F) is the page's own: the search takes it (findPressed) to select
    // its query again; over any other page the window opens the search.
    property bool ownsFind: false
    signal findPressed()

    // Told by the stack (PageStack) as the page comes on top and goes under.
    signal activating()
    signal activated()
    signal deactivating()

    property Item header
    property Item footer
    property Item background
    default property alias contentData: body.data
    readonly property Item contentItem: body

    Item {
        id: body
        anchors.fill: parent
        anchors.topMargin: page.header ? page.header.height : 0
        anchors.bottomMargin: page.footer ? page.footer.height : 0
    }
    function place(item: Item, edge: int) {
        if (!item)
            return
        item.parent = page
        item.anchors.left = page.left
        item.anchors.right = page.right
        if (edge === Qt.TopEdge)
            item.anchors.top = page.top
        else if (edge === Qt.BottomEdge)
            item.anchors.bottom = page.bottom
        else {
            item.anchors.top = page.top
            item.anchors.bottom = page.bottom
            item.z = -1
        }
    }
    onHeaderChanged: place(header, Qt.TopEdge)
    onFooterChanged: place(footer, Qt.BottomEdge)
    onBackgroundChanged: place(background, 0)
}
