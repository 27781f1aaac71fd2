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
        // As wide as its longest entry.
        contentWidth: Math.max(listenFromItem.implicitWidth, memoriseItem.implicitWidth, copyItem.implicitWidth,
                               tafsirItem.implicitWidth)
        // The style's surface is an elevation layer, which the software scene graph does not draw.
        background: Rectangle {
            implicitWidth: 200
            color: LumoraTheme.sheet
            radius: 4
            border.width: 1
            border.color: LumoraTheme.pillBorder
        }
        Entry {
            id: listenFromItem
            objectName: "listenFromItem"
            text: "Слушать с этого аята"
            onTriggered: actions.viewState.listenFrom(menu.ayah)
        }
        Entry {
            id: memoriseItem
            objectName: "memoriseFromItem"
            text: "Заучивать с этого аята…"
            onTriggered: actions.viewState.memoriseFrom(menu.ayah)
        }
        Entry {
            id: copyItem
            objectName: "copyAyahItem"
            text: "Копировать аят"
            onTriggered: actions.viewState.copyAyah(menu.ayah)
        }
        Entry {
            id: tafsirItem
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
