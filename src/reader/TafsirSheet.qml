import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Lumora

// The tafsir of one ayah: a loading dialog while the text is looked up, then a sheet with the
// title, a divider and the text, which scrolls under them and can be selected and copied.
Item {
    id: tafsir
    readonly property alias loading: loadingDialog
    readonly property alias sheet: resultSheet

    // Opens the loading dialog of a lookup.
    function showLoading(request) {
        loadingDialog.request = request
        loadingDialog.open()
    }
    // The lookup's text has come: its loading dialog is closed only if it is still open (the
    // user may have dismissed it, or another lookup may own it), then the sheet opens.
    // `groupNote` is empty unless the commentary covers several ayahs.
    function showText(request, title, text, groupNote) {
        if (loadingDialog.visible && loadingDialog.request === request)
            loadingDialog.close()
        resultSheet.title = title
        resultSheet.groupNote = groupNote
        resultSheet.text = text
        tafsirText.deselect()
        scroller.contentY = 0
        resultSheet.open()
    }
    // Closes whatever of it is open; false when nothing was.
    function closeOpen() {
        let closed = false
        if (resultSheet.visible) { resultSheet.close(); closed = true }
        if (loadingDialog.visible) { loadingDialog.close(); closed = true }
        return closed
    }

    Popup {
        id: loadingDialog
        property int request: 0
        parent: Overlay.overlay
        anchors.centerIn: parent
        modal: true
        dim: true
        focus: true
        closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
        padding: 0
        Overlay.modal: Rectangle { color: LumoraTheme.scrim }
        background: null
        contentItem: BusyIndicator {
            objectName: "tafsirLoadingIndicator"
            running: loadingDialog.visible
            Material.accent: LumoraTheme.primary
        }
    }

    BottomSheet {
        id: resultSheet
        property string title
        property string groupNote
        property string text
        // Material's default limit for a bottom sheet: 9/16 of the window's height.
        height: parent ? parent.height * 9 / 16 : 0

        // In the sheet's own content item: an id inside the contentItem object would defeat its deferral.
        Item {
            objectName: "tafsirSheetBody"
            anchors.fill: parent
            Column {
                id: head
                x: 20
                y: 20
                width: parent.width - 40
                Text {
                    objectName: "tafsirTitle"
                    width: parent.width
                    text: resultSheet.title
                    color: LumoraTheme.primaryText
                    font.pixelSize: 16
                    font.weight: Font.Bold
                    wrapMode: Text.Wrap
                }
                Text {
                    objectName: "tafsirGroupNote"
                    visible: text !== ""
                    width: parent.width
                    topPadding: 4
                    text: resultSheet.groupNote
                    color: LumoraTheme.secondaryText
                    font.pixelSize: 14
                    wrapMode: Text.Wrap
                }
                Item { width: 1; height: 10 }
                Item {
                    objectName: "tafsirDivider"
                    width: parent.width
                    height: 16
                    Rectangle { anchors.verticalCenter: parent.verticalCenter; width: parent.width; height: 1; color: LumoraTheme.divider }
                }
                Item { width: 1; height: 10 }
            }
            Flickable {
                id: scroller
                objectName: "tafsirScroll"
                x: 20
                y: head.y + head.height
                width: parent.width - 40
                height: parent.height - y - 20
                clip: true
                contentWidth: width
                contentHeight: tafsirText.height
                boundsBehavior: Flickable.StopAtBounds
                ScrollBar.vertical: tafsirScrollBar

                TextEdit {
                    id: tafsirText
                    objectName: "tafsirText"
                    width: scroller.width
                    text: resultSheet.text
                    textFormat: TextEdit.PlainText
                    readOnly: true
                    selectByMouse: true
                    persistentSelection: true
                    wrapMode: TextEdit.Wrap
                    color: LumoraTheme.bandText
                    selectionColor: LumoraTheme.accent
                    selectedTextColor: LumoraTheme.primaryText
                    font.pixelSize: 14
                    font.weight: Font.Light
                    focus: true
                    FixedLineHeight {
                        document: tafsirText.textDocument
                        lineHeight: tafsirText.font.pixelSize * 1.6
                    }
                }
            }
            // In the sheet's right margin, beside the text rather than over it.
            LumoraScrollBar {
                id: tafsirScrollBar
                objectName: "tafsirScrollBar"
                x: scroller.x + scroller.width + (20 - width) / 2
                y: scroller.y
                height: scroller.height
            }
        }
    }
}
