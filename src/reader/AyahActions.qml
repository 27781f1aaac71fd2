pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Lumora

// An ayah's menu and the memorising dialog it opens, made for a page on its first right-click
// or menu key: most pages never need them.
Item {
    id: actions
    required property SurahContentViewState viewState
    readonly property alias menu: menu
    readonly property alias dialog: dialog

    // At a point of the window; `byKey`: the keyboard starts on the first entry.
    function openMenu(ayah: int, sceneX: real, sceneY: real, byKey: bool) {
        menu.ayah = ayah
        menu.byKey = byKey
        menu.popup(sceneX, sceneY)
    }

    // An entry acts on Enter as on Space.
    component Entry: MenuItem {
        id: entry
        Keys.onReturnPressed: entry.clicked()
        Keys.onEnterPressed: entry.clicked()
    }
    function openDialog(ayah: int) {
        dialog.openAt(ayah)
    }

    Menu {
        id: menu
        objectName: "ayahMenu"
        property int ayah
        property bool byKey
        parent: Overlay.overlay
        onOpened: if (byKey) listenFromItem.forceActiveFocus(Qt.TabFocusReason)
        Entry {
            id: listenFromItem
            objectName: "listenFromItem"
            text: "Слушать с этого аята"
            onTriggered: actions.viewState.listenFrom(menu.ayah)
        }
        Entry {
            objectName: "memoriseFromItem"
            text: "Заучивать с этого аята…"
            onTriggered: actions.viewState.memoriseFrom(menu.ayah)
        }
        Entry {
            objectName: "copyAyahItem"
            text: "Копировать аят"
            onTriggered: actions.viewState.copyAyah(menu.ayah)
        }
        Entry {
            objectName: "tafsirItem"
            text: "Толкование"
            onTriggered: actions.viewState.showTafsirDialog(menu.ayah)
        }
    }

    MemorisingDialog {
        id: dialog
        recitation: actions.viewState.recitation
    }
}
