import QtQuick
import Lumora

// The download under way: what, files done of all, megabytes and the time left, a bar, and a
// button that cancels it. Plain items only: the home screen shows it too.
Rectangle {
    id: strip
    objectName: "downloadProgress"
    // None: nothing to show.
    required property RecitationDownloads downloads
    readonly property bool running: downloads !== null && downloads.busy
    readonly property string titleText: running
        ? downloads.title + (downloads.queued > 0 ? "  (в очереди ещё " + downloads.queued + ")" : "") : ""
    readonly property string figuresText: running ? downloads.progressText : ""

    visible: running
    height: visible ? 56 : 0
    color: LumoraTheme.card
    Accessible.role: Accessible.ProgressBar
    Accessible.name: "Загрузка: " + titleText + ", " + figuresText

    // Top border, as the bars below it have.
    Rectangle {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        height: 1
        color: LumoraTheme.divider
    }
    Column {
        anchors.left: parent.left
        anchors.leftMargin: 16
        anchors.right: cancelButton.left
        anchors.verticalCenter: parent.verticalCenter
        spacing: 4
        Text {
            objectName: "downloadTitle"
            width: parent.width
            text: strip.titleText
            color: LumoraTheme.primaryText
            font.pixelSize: 13
            font.weight: Font.Bold
            elide: Text.ElideRight
        }
        Text {
            objectName: "downloadFigures"
            width: parent.width
            text: strip.figuresText
            color: LumoraTheme.secondaryText
            font.pixelSize: 11
            elide: Text.ElideRight
        }
        // Files done of all.
        Rectangle {
            objectName: "downloadBar"
            width: parent.width
            height: 3
            radius: 1.5
            color: LumoraTheme.divider
            Rectangle {
                width: strip.running ? parent.width * strip.downloads.fraction : 0
                height: parent.height
                radius: parent.radius
                color: LumoraTheme.accent
            }
        }
    }
    AppBarButton {
        id: cancelButton
        objectName: "cancelDownloadButton"
        anchors.right: parent.right
        anchors.rightMargin: 4
        anchors.verticalCenter: parent.verticalCenter
        source: "qrc:/assets/icons/close.svg"
        toolTip: "Отменить загрузку"
        onClicked: if (strip.running) strip.downloads.cancel()
    }
}
