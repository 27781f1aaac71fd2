pragma ComponentBehavior: Bound
import QtQuick
import Lumora

// One row of the index: number, title and subtitle, and the surah's name as an image. A click,
// or Enter on the current row, opens the surah at the row's ayah.
Pressable {
    id: row
    required property int index
    required property int number
    required property string title
    required property string subtitle
    required property string image
    required property real imageWidth
    required property int targetSurah
    required property int targetAyah
    // What of the row's division is downloaded ("скачана", "12 / 286"), and the division itself
    // for the download menu (-1: none).
    required property string mark
    required property int downloadScope
    // The reading column the row's content stands in; the ink keeps to it as well.
    required property real columnX
    required property real columnWidth
    // The names are requested once the home screen is on screen.
    required property bool imagesShown
    // No divider below the last row.
    required property bool lastRow
    // The list's current row is its one Tab stop.
    required property bool current
    signal opened()
    // The download menu, at a point of the window; `byKey`: from the keyboard.
    signal menuRequested(real sceneX, real sceneY, bool byKey)

    objectName: "indexRow" + (index + 1)
    height: subtitle.length > 0 ? 72 : 56
    hoverEnabled: false
    // Still a Tab stop while it keeps the focus that the new current row is about to take.
    activeFocusOnTab: current || activeFocus
    Accessible.role: Accessible.Button
    Accessible.name: subtitle.length > 0 ? title + ", " + subtitle : title
    Accessible.description: mark
    Accessible.onPressAction: row.opened()
    // Every row is a place of its own for a screen reader, which the arrows reach.
    Accessible.focusable: true
    onClicked: row.opened()
    // A right click, the menu key or Shift+F10: downloading the row's division.
    TapHandler {
        acceptedButtons: Qt.RightButton
        enabled: row.downloadScope >= 0
        onTapped: (eventPoint) => row.menuRequested(eventPoint.scenePosition.x, eventPoint.scenePosition.y, false)
    }
    function requestMenuByKey() {
        const at = row.mapToItem(null, row.columnX + 64, row.height)
        row.menuRequested(at.x, at.y, true)
    }
    Keys.onPressed: (event) => {
        if (row.downloadScope >= 0 && (event.key === Qt.Key_Menu
                || (event.key === Qt.Key_F10 && event.modifiers === Qt.ShiftModifier))) {
            row.requestMenuByKey()
            event.accepted = true
        }
    }
    onActiveFocusChanged: if (activeFocus) ListView.view.positionViewAtIndex(index, ListView.Contain)
    // Rows take the focus only from the keyboard (Tab, or the arrows moving the current row).
    markEveryFocus: true
    focusMark: FocusMark {
        anchors.fill: undefined
        x: row.columnX
        width: row.columnWidth
        height: row.height
    }

    // The ink of a pressed row, within the reading column.
    Rectangle {
        x: row.columnX
        width: row.columnWidth
        height: row.height
        color: LumoraTheme.divider
        opacity: row.ink
    }

    Text {
        id: numberText
        objectName: "rowNumber"
        x: row.columnX + 16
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
    // Between the number and the image.
    Column {
        x: row.columnX + 16 + numberText.width + 16
        width: row.width - x - row.columnX - 16 - (trailing.width > 0 ? trailing.width + 16 : 0)
               - (row.mark.length > 0 ? markText.implicitWidth + 12 : 0)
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
    // What of it is on the disk: the accent for all of it, grey for a part.
    Text {
        id: markText
        objectName: "rowMark"
        anchors.right: trailing.left
        anchors.rightMargin: trailing.width > 0 ? 12 : 0
        anchors.verticalCenter: parent.verticalCenter
        visible: row.mark.length > 0
        text: row.mark
        color: row.mark === "скачана" ? LumoraTheme.accent : LumoraTheme.secondaryText
        font.pixelSize: 12
    }
    // The surah's name as a white silhouette; nothing at all when the image is missing.
    Image {
        id: trailing
        objectName: "rowImage"
        anchors.right: parent.right
        anchors.rightMargin: row.columnX + 16
        anchors.verticalCenter: parent.verticalCenter
        source: row.imageWidth > 0 && row.imagesShown ? row.image : ""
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

    // Divider between rows.
    Rectangle {
        x: row.columnX
        width: row.columnWidth
        anchors.bottom: parent.bottom
        height: 1
        color: LumoraTheme.divider
        visible: !row.lastRow
    }
}
