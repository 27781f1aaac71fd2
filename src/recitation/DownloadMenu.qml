pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Lumora

// Downloading ahead and deleting what is downloaded, for one division (the reader's surah, an
// index row's item), the juz the reader is in and the whole Quran. Deleting asks first.
Item {
    id: actions
    required property RecitationDownloads downloads
    readonly property alias menu: menu
    readonly property alias dialog: dialog
    // Made for one request (the index's rows): { scope, number, x, y, byKey }, opened at once.
    property var openRequest: null
    Component.onCompleted: if (openRequest) openFor(openRequest.scope, openRequest.number, 0, openRequest.x,
                                                    openRequest.y, openRequest.byKey)

    // `juz` above 0: the reader's juz, offered beside its surah. `byKey`: the keyboard starts
    // on the first entry.
    function openFor(scope: int, number: int, juz: int, sceneX: real, sceneY: real, byKey: bool) {
        menu.scope = scope
        menu.number = number
        menu.juz = juz
        menu.byKey = byKey
        menu.popup(sceneX, sceneY)
    }

    function noun(scope: int, number: int): string {
        switch (scope) {
        case RecitationDownloads.Surah: return "суру"
        case RecitationDownloads.Page: return "страницу " + number
        case RecitationDownloads.Juz: return "джуз " + number
        case RecitationDownloads.Hizb: return "хизб " + number
        }
        return "весь Коран"
    }
    // What of it is downloaded; `revision` only makes the binding follow the disk.
    function markOf(scope: int, number: int, revision: int): string {
        return revision >= 0 && number > 0 ? actions.downloads.markText(scope, number) : ""
    }
    function askRemove(scope: int, number: int) {
        dialog.scope = scope
        dialog.number = number
        dialog.open()
    }

    // An entry acts on Enter as on Space. Its note (what of it is on the disk, their size) stands
    // at its end, and tells a screen reader after the entry's name.
    component Entry: MenuItem {
        id: entry
        property string note
        Keys.onReturnPressed: entry.clicked()
        Keys.onEnterPressed: entry.clicked()
        Accessible.name: text
        Accessible.description: note
        rightPadding: 16 + (note.length > 0 ? noteLabel.implicitWidth + 24 : 0)
        contentItem: Text {
            text: entry.text
            font: entry.font
            color: entry.enabled ? LumoraTheme.primaryText : LumoraTheme.secondaryText
            verticalAlignment: Text.AlignVCenter
            elide: Text.ElideRight
        }
        Text {
            id: noteLabel
            objectName: "entryNote"
            anchors.right: parent.right
            anchors.rightMargin: 16
            anchors.verticalCenter: parent.verticalCenter
            text: entry.note
            font.pixelSize: 12
            color: LumoraTheme.secondaryText
        }
    }

    Menu {
        id: menu
        objectName: "downloadMenu"
        property int scope
        property int number
        property int juz
        property bool byKey
        // Read again each time the menu opens, with what is on the disk then.
        readonly property int revision: actions.downloads.revision
        parent: Overlay.overlay
        onOpened: if (byKey) downloadItem.forceActiveFocus(Qt.TabFocusReason)
        contentWidth: Math.max(downloadItem.implicitWidth, downloadJuzItem.implicitWidth, downloadAllItem.implicitWidth,
                               removeItem.implicitWidth, removeJuzItem.implicitWidth, removeAllItem.implicitWidth)
        // The style's surface is an elevation layer, which the software scene graph does not draw.
        background: Rectangle {
            implicitWidth: 220
            color: LumoraTheme.sheet
            radius: 4
            border.width: 1
            border.color: LumoraTheme.pillBorder
        }
        Entry {
            id: downloadItem
            objectName: "downloadItem"
            text: "Скачать " + actions.noun(menu.scope, menu.number)
            note: actions.markOf(menu.scope, menu.number, menu.revision)
            onTriggered: actions.downloads.download(menu.scope, menu.number)
        }
        Entry {
            id: downloadJuzItem
            objectName: "downloadJuzItem"
            visible: menu.juz > 0
            height: visible ? implicitHeight : 0
            text: "Скачать джуз " + menu.juz
            note: actions.markOf(RecitationDownloads.Juz, menu.juz, menu.revision)
            onTriggered: actions.downloads.download(RecitationDownloads.Juz, menu.juz)
        }
        Entry {
            id: downloadAllItem
            objectName: "downloadAllItem"
            text: "Весь Коран"
            // What all the recitation files take.
            note: menu.revision >= 0 ? actions.downloads.cachedSizeText : ""
            onTriggered: actions.downloads.download(RecitationDownloads.Whole, 0)
        }
        MenuSeparator {}
        Entry {
            id: removeItem
            objectName: "removeItem"
            text: "Удалить загруженное" + (menu.juz > 0 ? ": сура" : "")
            enabled: menu.revision >= 0 && actions.downloads.cachedCount(menu.scope, menu.number) > 0
            onTriggered: actions.askRemove(menu.scope, menu.number)
        }
        Entry {
            id: removeJuzItem
            objectName: "removeJuzItem"
            visible: menu.juz > 0
            height: visible ? implicitHeight : 0
            text: "Удалить загруженное: джуз " + menu.juz
            enabled: menu.revision >= 0 && actions.downloads.cachedCount(RecitationDownloads.Juz, menu.juz) > 0
            onTriggered: actions.askRemove(RecitationDownloads.Juz, menu.juz)
        }
        Entry {
            id: removeAllItem
            objectName: "removeAllItem"
            text: "Удалить всё загруженное"
            enabled: menu.revision >= 0 && actions.downloads.cachedCount(RecitationDownloads.Whole, 0) > 0
            onTriggered: actions.askRemove(RecitationDownloads.Whole, 0)
        }
    }

    Dialog {
        id: dialog
        objectName: "removeDialog"
        property int scope
        property int number
        parent: Overlay.overlay
        anchors.centerIn: parent
        width: Math.min(parent ? parent.width - 32 : 360, 400)
        modal: true
        title: "Удалить загруженное?"
        background: Rectangle {
            color: LumoraTheme.sheet
            radius: 4
        }
        Label {
            objectName: "removeDialogText"
            width: dialog.availableWidth
            wrapMode: Text.WordWrap
            color: LumoraTheme.primaryText
            text: "Файлы чтения: " + actions.downloads.scopeTitle(dialog.scope, dialog.number) + ", "
                  + actions.downloads.sizeText(dialog.scope, dialog.number)
                  + ". Текст и толкования останутся."
        }
        footer: Row {
            layoutDirection: Qt.RightToLeft
            rightPadding: 8
            bottomPadding: 8
            spacing: 8
            Button {
                objectName: "confirmRemoveButton"
                text: "Удалить"
                flat: true
                onClicked: dialog.accept()
            }
            Button {
                objectName: "cancelRemoveButton"
                text: "Отмена"
                flat: true
                onClicked: dialog.reject()
            }
        }
        onAccepted: actions.downloads.remove(dialog.scope, dialog.number)
    }
}
