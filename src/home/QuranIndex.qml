import QtQuick
import QtQuick.Templates as T
import Lumora

// The Home tab: quick links, list selectors and the selected list, scrolling together as one.
ListView {
    id: quranIndex
    objectName: "quranIndex"
    required property MainActivityState state

    readonly property var quickLinks: [
        { label: "Йа Син", surah: 36 },
        { label: "Аль-Мульк", surah: 67 },
        { label: "Аят аль-Курси", surah: 2 },
        { label: "Аль-Вакиа", surah: 56 }
    ]
    readonly property var selectors: ["Сура", "Страница", "Джуз", "Хизб", "Руку"]
    // The readable column, centred on a wide window; the whole width on a narrow one.
    readonly property real columnWidth: Math.min(width, LumoraTheme.readingColumnWidth)
    readonly property real columnX: Math.round((width - columnWidth) / 2)

    // Scrolls a row of pills sideways so that the one the keyboard reached shows whole.
    function reveal(flick, pill) {
        const left = pill.x - 16
        const right = pill.x + pill.width + 16 - flick.width
        if (flick.contentX > left)
            flick.contentX = Math.max(0, left)
        else if (flick.contentX < right)
            flick.contentX = Math.min(right, flick.contentWidth - flick.width)
    }

    // The surah names are decoded once the home screen is on screen: on a CPU-drawn start they
    // would not be ready for the first frame anyway, and decoding them competes with it.
    FramePresented {
        id: shown
        item: quranIndex
    }

    clip: true
    boundsBehavior: Flickable.StopAtBounds
    // Up and Down belong to the page, not to an unseen current row.
    keyNavigationEnabled: false
    T.ScrollBar.vertical: LumoraScrollBar { objectName: "indexScrollBar" }
    model: QuranIndexModel {
        id: rows
        listType: quranIndex.state.selectedListType
    }

    // Components here use this file's ids. qmllint wants them bound to the file (pragma
    // ComponentBehavior: Bound), but Qt 6.4 will not create a bound component as a list header or
    // from a Loader, so its unqualified check is off inside them.
    // qmllint disable unqualified
    header: Column {
        width: quranIndex.width
        // Known before the children are placed, so the list opens at its very top.
        height: 8 + 32 + 52 + 52 + 8 + 1
        topPadding: 8

        Text {
            objectName: "quickLinksHeading"
            x: quranIndex.columnX + 16
            height: 32
            verticalAlignment: Text.AlignVCenter
            text: "БЫСТРЫЕ ССЫЛКИ"
            color: LumoraTheme.secondaryText
            font.pixelSize: 11
            font.weight: Font.Bold
            font.letterSpacing: 1.0
        }

        Flickable {
            id: quickLinkRow
            objectName: "quickLinkRow"
            x: quranIndex.columnX
            width: quranIndex.columnWidth
            height: 52
            contentWidth: linkRow.width
            flickableDirection: Flickable.HorizontalFlick
            boundsBehavior: Flickable.StopAtBounds
            clip: true
            SidewaysWheel { row: quickLinkRow }
            SidewaysWheel { row: quickLinkRow; orientation: Qt.Horizontal }
            Row {
                id: linkRow
                leftPadding: 16
                rightPadding: 16
                topPadding: 8
                spacing: 8
                Repeater {
                    model: quranIndex.quickLinks
                    T.AbstractButton {
                        id: link
                        required property var modelData
                        required property int index
                        objectName: "quickLink" + index
                        implicitWidth: implicitContentWidth + leftPadding + rightPadding
                        height: 36
                        leftPadding: 16
                        rightPadding: 16
                        topPadding: 0
                        bottomPadding: 0
                        focusPolicy: Qt.TabFocus
                        text: modelData.label.toUpperCase()
                        Accessible.name: modelData.label
                        Keys.onReturnPressed: link.clicked()
                        Keys.onEnterPressed: link.clicked()
                        onActiveFocusChanged: if (activeFocus) quranIndex.reveal(quickLinkRow, link)
                        FocusMark { shown: link.visualFocus; radius: 20 }
                        contentItem: Text {
                            text: link.text
                            color: LumoraTheme.primaryText
                            font.pixelSize: 11
                            font.weight: Font.Bold
                            font.letterSpacing: 0.5
                            verticalAlignment: Text.AlignVCenter
                        }
                        background: Rectangle {
                            radius: 20
                            color: LumoraTheme.card
                            // The ink ripple, clipped to the pill.
                            Rectangle {
                                anchors.fill: parent
                                radius: 20
                                color: LumoraTheme.pillBorder
                                opacity: link.pressed ? 1 : 0
                                Behavior on opacity { NumberAnimation { duration: 120 } }
                            }
                        }
                        onClicked: quranIndex.state.openSurah(modelData.surah, 0)
                    }
                }
            }
        }

        Flickable {
            id: selectorFlick
            objectName: "selectorRow"
            x: quranIndex.columnX
            width: quranIndex.columnWidth
            height: 52
            contentWidth: selectorRow.width
            flickableDirection: Flickable.HorizontalFlick
            boundsBehavior: Flickable.StopAtBounds
            clip: true
            SidewaysWheel { row: selectorFlick }
            SidewaysWheel { row: selectorFlick; orientation: Qt.Horizontal }
            Row {
                id: selectorRow
                leftPadding: 16
                rightPadding: 16
                topPadding: 8
                spacing: 8
                Repeater {
                    model: quranIndex.selectors
                    Rectangle {
                        id: selector
                        required property string modelData
                        required property int index
                        readonly property bool selected: index === quranIndex.state.selectedListType
                        objectName: "selector" + index
                        height: 36
                        // As wide as the bold label whether selected or not, so that no
                        // selector moves when another is selected.
                        width: Math.ceil(boldLabel.advanceWidth) + 32
                        radius: 20
                        color: selected ? LumoraTheme.card : "transparent"
                        // One device pixel at least, or the rounded border shows on one edge only.
                        border.width: selected ? Math.max(0.5, 1 / Screen.devicePixelRatio) : 0
                        antialiasing: true
                        border.color: LumoraTheme.divider
                        TextMetrics {
                            id: boldLabel
                            font.family: selectorLabel.font.family
                            font.pixelSize: 13
                            font.weight: Font.Bold
                            text: selector.modelData
                        }
                        Text {
                            id: selectorLabel
                            anchors.centerIn: parent
                            text: selector.modelData
                            color: selector.selected ? LumoraTheme.primaryText : LumoraTheme.secondaryText
                            font.pixelSize: 13
                            font.weight: selector.selected ? Font.Bold : Font.Normal
                        }
                        TapHandler {
                            onTapped: quranIndex.state.selectedListType = selector.index
                        }
                        // One choice of five, for the keyboard and for a screen reader.
                        activeFocusOnTab: true
                        onActiveFocusChanged: if (activeFocus) quranIndex.reveal(selectorFlick, selector)
                        Keys.onSpacePressed: selector.choose()
                        Keys.onReturnPressed: selector.choose()
                        Keys.onEnterPressed: selector.choose()
                        // The new list's first row becomes the list's current item and would take
                        // the focus: it stays on the selector.
                        function choose() {
                            quranIndex.state.selectedListType = selector.index
                            selector.forceActiveFocus(Qt.TabFocusReason)
                        }
                        Accessible.role: Accessible.RadioButton
                        Accessible.name: modelData
                        Accessible.checkable: true
                        Accessible.checked: selected
                        Accessible.focusable: true
                        Accessible.onPressAction: quranIndex.state.selectedListType = selector.index
                        FocusMark { shown: selector.activeFocus; radius: 20 }
                    }
                }
            }
        }

        Item { width: 1; height: 8 }
        Rectangle {
            x: quranIndex.columnX
            width: quranIndex.columnWidth
            height: 1
            color: LumoraTheme.divider
        }
    }
    // qmllint enable unqualified

    // Unbound like every component of this file (see above).
    // qmllint disable unqualified
    delegate: T.AbstractButton {
        id: row
        required property int index
        required property int number
        required property string title
        required property string subtitle
        required property string image
        required property real imageWidth
        required property int targetSurah
        required property int targetAyah
        objectName: "indexRow" + (index + 1)
        width: ListView.view.width
        height: subtitle.length > 0 ? 72 : 56
        // The number and the image stand in the paddings; title and subtitle are the content.
        leftPadding: quranIndex.columnX + 16 + number.width + 16
        rightPadding: quranIndex.columnX + 16 + (trailing.width > 0 ? trailing.width + 16 : 0)
        leftInset: quranIndex.columnX
        rightInset: quranIndex.columnX
        topPadding: 0
        bottomPadding: 0
        focusPolicy: Qt.TabFocus
        onClicked: quranIndex.state.openSurah(targetSurah, targetAyah)
        Accessible.name: subtitle.length > 0 ? title + ", " + subtitle : title
        Keys.onReturnPressed: row.clicked()
        Keys.onEnterPressed: row.clicked()
        onActiveFocusChanged: if (activeFocus) ListView.view.positionViewAtIndex(index, ListView.Contain)
        FocusMark {
            anchors.fill: undefined
            x: quranIndex.columnX
            width: quranIndex.columnWidth
            height: row.height
            shown: row.visualFocus
        }

        // The ink of a pressed row.
        background: Rectangle {
            color: LumoraTheme.divider
            opacity: row.pressed ? 1 : 0
            Behavior on opacity { NumberAnimation { duration: 120 } }
        }

        Text {
            id: number
            objectName: "rowNumber"
            x: quranIndex.columnX + 16
            width: 32
            height: 36
            anchors.verticalCenter: parent.verticalCenter
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            text: row.number
            color: LumoraTheme.primaryText
            font.pixelSize: 16
            font.weight: Font.Bold
        }
        contentItem: Item {
            Column {
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                spacing: 2
                Text {
                    objectName: "rowTitle"
                    width: parent.width
                    text: row.title
                    color: LumoraTheme.primaryText
                    font.pixelSize: 16
                    font.weight: Font.Bold
                    elide: Text.ElideRight
                }
                Text {
                    objectName: "rowSubtitle"
                    width: parent.width
                    visible: row.subtitle.length > 0
                    text: row.subtitle
                    color: LumoraTheme.secondaryText
                    font.pixelSize: 13
                    font.weight: Font.Normal
                    elide: Text.ElideRight
                }
            }
        }
        // The surah's name as a white silhouette; nothing at all when the image is missing.
        Image {
            id: trailing
            objectName: "rowImage"
            anchors.right: parent.right
            anchors.rightMargin: quranIndex.columnX + 16
            anchors.verticalCenter: parent.verticalCenter
            source: row.imageWidth > 0 && shown.presented ? row.image : ""
            sourceSize.width: Math.ceil(row.imageWidth) * 2
            sourceSize.height: 64
            visible: row.imageWidth > 0 && status !== Image.Error
            height: visible ? 32 : 0
            width: visible ? row.imageWidth : 0
            fillMode: Image.PreserveAspectFit
            asynchronous: true
            // White ink: at 80 % it is the white 80 % silhouette.
            opacity: 0.8
            smooth: true
        }

        // Divider between rows, none after the last.
        Rectangle {
            x: quranIndex.columnX
            width: quranIndex.columnWidth
            anchors.bottom: parent.bottom
            height: 1
            color: LumoraTheme.divider
            visible: row.index < quranIndex.count - 1
        }
    }
    // qmllint enable unqualified
}
