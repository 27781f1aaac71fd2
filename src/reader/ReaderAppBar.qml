pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Lumora

// The reader's app bar: back, the surah's name, the way to the index and the reading settings.
ToolBar {
    id: bar
    objectName: "readerAppBar"
    required property string surahName
    // The back button and the book button both close the reader.
    signal closeRequested()
    signal settingsRequested()
    // The download button's menu, at the button's lower left; `byKey` from the keyboard.
    signal downloadMenuRequested(real sceneX, real sceneY, bool byKey)

    height: LumoraTheme.appBarHeight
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
        onClicked: bar.closeRequested()
    }
    Label {
        objectName: "readerTitle"
        anchors.left: parent.left
        anchors.leftMargin: 72
        anchors.right: actions.left
        anchors.verticalCenter: parent.verticalCenter
        text: bar.surahName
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
            id: downloadButton
            objectName: "downloadButton"
            source: "qrc:/assets/icons/download.svg"
            toolTip: "Скачать"
            onClicked: {
                const at = downloadButton.mapToItem(null, 0, downloadButton.height)
                bar.downloadMenuRequested(at.x, at.y, downloadButton.activeFocus)
            }
        }
        AppBarButton {
            objectName: "openBookButton"
            source: "qrc:/assets/icons/menu_book.svg"
            toolTip: "К списку сур"
            onClicked: bar.closeRequested()
        }
        AppBarButton {
            objectName: "tuneButton"
            source: "qrc:/assets/icons/tune.svg"
            toolTip: "Настройки чтения"
            onClicked: bar.settingsRequested()
        }
    }
}
