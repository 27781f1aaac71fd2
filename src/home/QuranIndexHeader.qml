pragma ComponentBehavior: Bound
import QtQuick
import Lumora

// The index's header, above its rows and scrolling with them: quick links to four surahs, the
// five lists to choose from, and a divider.
Column {
    id: indexHeader
    required property MainActivityState homeState
    // The reading column the heading, the pills and the divider stand in.
    required property real columnX
    required property real columnWidth
    // A quick link was chosen: the surah, and the ayah it names (0: none).
    signal surahChosen(int surahNumber, int initialAyah)

    readonly property var quickLinks: [
        { label: "Йа Син", surah: 36 },
        { label: "Аль-Мульк", surah: 67 },
        { label: "Аят аль-Курси", surah: 2, ayah: 255 },
        { label: "Аль-Вакиа", surah: 56 }
    ]
    readonly property var selectors: ["Сура", "Страница", "Джуз", "Хизб", "Руку"]

    // Scrolls a row of pills sideways so that the one the keyboard reached shows whole.
    function reveal(flick: Flickable, pill: Item) {
        const left = pill.x - 16
        const right = pill.x + pill.width + 16 - flick.width
        if (flick.contentX > left)
            flick.contentX = Math.max(0, left)
        else if (flick.contentX < right)
            flick.contentX = Math.min(right, flick.contentWidth - flick.width)
    }

    // Known before the children are placed, so the list opens at its very top.
    height: 8 + 32 + 52 + 52 + 8 + 1
    topPadding: 8

    Text {
        objectName: "quickLinksHeading"
        x: indexHeader.columnX + 16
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
        x: indexHeader.columnX
        width: indexHeader.columnWidth
        height: 52
        contentWidth: linkRow.width
        flickableDirection: Flickable.HorizontalFlick
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        SidewaysWheel { row: quickLinkRow }
        SidewaysWheel { row: quickLinkRow; orientation: Qt.Horizontal }
        // All four fit the app's own width (430): the row scrolls only on a narrower window.
        Row {
            id: linkRow
            leftPadding: 16
            rightPadding: 16
            topPadding: 8
            spacing: 6
            Repeater {
                model: indexHeader.quickLinks
                Pressable {
                    id: link
                    required property var modelData
                    required property int index
                    readonly property string text: modelData.label.toUpperCase()
                    objectName: "quickLink" + index
                    width: label.implicitWidth + 24
                    height: 36
                    hoverEnabled: false
                    Accessible.role: Accessible.Button
                    Accessible.name: modelData.label
                    Accessible.focusable: true
                    Accessible.onPressAction: link.clicked()
                    onActiveFocusChanged: if (activeFocus) indexHeader.reveal(quickLinkRow, link)
                    Rectangle {
                        anchors.fill: parent
                        radius: 20
                        color: LumoraTheme.card
                        // The ink ripple, clipped to the pill.
                        Rectangle {
                            anchors.fill: parent
                            radius: 20
                            color: LumoraTheme.pillBorder
                            opacity: link.ink
                        }
                    }
                    Text {
                        id: label
                        x: 12
                        height: parent.height
                        text: link.text
                        color: LumoraTheme.primaryText
                        font.pixelSize: 11
                        font.weight: Font.Bold
                        font.letterSpacing: 0.5
                        verticalAlignment: Text.AlignVCenter
                    }
                    focusMark: FocusMark { radius: 20 }
                    // A link that names an ayah opens it, as a mid-surah index row does.
                    onClicked: indexHeader.surahChosen(modelData.surah, modelData.ayah ?? 0)
                }
            }
        }
    }

    Flickable {
        id: selectorFlick
        objectName: "selectorRow"
        x: indexHeader.columnX
        width: indexHeader.columnWidth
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
                model: indexHeader.selectors
                Rectangle {
                    id: selector
                    required property string modelData
                    required property int index
                    readonly property bool selected: index === indexHeader.homeState.selectedListType
                    objectName: "selector" + index
                    height: 36
                    // As wide as the bold label whether selected or not, so that no
                    // selector moves when another is selected.
                    width: Math.ceil(boldLabel.implicitWidth) + 32
                    radius: 20
                    color: selected ? LumoraTheme.card : "transparent"
                    // One device pixel at least, or the rounded border shows on one edge only.
                    border.width: selected ? Math.max(0.5, 1 / Screen.devicePixelRatio) : 0
                    antialiasing: true
                    border.color: LumoraTheme.divider
                    // Measured once its font is whole (a TextMetrics measures at each font part).
                    Text {
                        id: boldLabel
                        visible: false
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
                        onTapped: indexHeader.homeState.selectedListType = selector.index
                    }
                    // One choice of five, for the keyboard and for a screen reader.
                    activeFocusOnTab: true
                    onActiveFocusChanged: if (activeFocus) indexHeader.reveal(selectorFlick, selector)
                    Keys.onSpacePressed: selector.choose()
                    Keys.onReturnPressed: selector.choose()
                    Keys.onEnterPressed: selector.choose()
                    // The new list's first row becomes the list's current item and would take
                    // the focus: it stays on the selector.
                    function choose() {
                        indexHeader.homeState.selectedListType = selector.index
                        selector.forceActiveFocus(Qt.TabFocusReason)
                    }
                    Accessible.role: Accessible.RadioButton
                    Accessible.name: modelData
                    Accessible.checkable: true
                    Accessible.checked: selected
                    Accessible.focusable: true
                    Accessible.onPressAction: indexHeader.homeState.selectedListType = selector.index
                    FocusMark { shown: selector.activeFocus; radius: 20 }
                }
            }
        }
    }

    Item { width: 1; height: 8 }
    Rectangle {
        x: indexHeader.columnX
        width: indexHeader.columnWidth
        height: 1
        color: LumoraTheme.divider
    }
}
