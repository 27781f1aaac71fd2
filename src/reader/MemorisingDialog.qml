pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Lumora

// "Заучивание": the passage and how to repeat it, in Tab order; the keyboard starts in the
// first field, Enter starts ("Начать"), Escape closes.
Dialog {
    id: dialog
    objectName: "memorisingDialog"
    required property AyahRecitation recitation
    readonly property MemorisingForm form: MemorisingForm { recitation: dialog.recitation }

    readonly property list<MemorisingField> fields: [fromField, toField, ayahTimesField, passTimesField,
                                                      ayahPauseField, passPauseField]
    // The dialog is kept for the page: each opening shows the form afresh, whatever was typed
    // the last time.
    function openAt(ayah: int) {
        form.openAt(ayah)
        for (let i = 0; i < fields.length; ++i)
            fields[i].show()
        open()
    }
    // Whatever was typed counts, then the passage the fields show starts.
    function start() {
        // In Tab order: a first ayah typed past the last moves the last.
        for (let i = 0; i < fields.length; ++i)
            fields[i].commit()
        form.start()
        close()
    }

    parent: Overlay.overlay
    anchors.centerIn: parent
    width: parent ? Math.min(parent.width - 32, 440) : 0
    // Within the window (all of it fits the smallest one); the fields scroll should they not.
    height: parent ? Math.min(implicitHeight, parent.height - 16) : implicitHeight
    modal: true
    focus: true
    title: "Заучивание"
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    Overlay.modal: Rectangle { color: LumoraTheme.scrim }
    // The style's surface is an elevation layer, which the software scene graph does not draw;
    // the title's strip takes the same colour.
    Material.background: LumoraTheme.sheet
    background: Rectangle {
        color: LumoraTheme.sheet
        radius: 4
    }
    onOpened: fromField.forceActiveFocus(Qt.TabFocusReason)

    Flickable {
        id: scroller
        objectName: "memorisingFields"
        anchors.fill: parent
        implicitHeight: grid.implicitHeight
        contentHeight: grid.implicitHeight
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        FocusReveal { flickable: scroller }
        Keys.onReturnPressed: dialog.start()
        Keys.onEnterPressed: dialog.start()

        GridLayout {
            id: grid
            width: scroller.width
            // A label beside its field where both fit, above it on a narrow window.
            columns: width >= 340 ? 2 : 1
            columnSpacing: 16
            rowSpacing: columns === 2 ? 4 : 0

            component FieldLabel: Label {
                required property MemorisingField field
                text: field.label
                enabled: field.enabled
                Layout.fillWidth: true
                wrapMode: Text.Wrap
                color: enabled ? LumoraTheme.primaryText : LumoraTheme.secondaryText
                font.pixelSize: 14
            }

            FieldLabel { field: fromField }
            MemorisingField {
                id: fromField
                objectName: "memoriseFromField"
                form: dialog.form
                kind: MemorisingForm.FromAyah
                label: "С аята"
            }
            FieldLabel { field: toField }
            MemorisingField {
                id: toField
                objectName: "memoriseToField"
                form: dialog.form
                kind: MemorisingForm.ToAyah
                label: "По аят"
            }
            FieldLabel { field: ayahTimesField }
            MemorisingField {
                id: ayahTimesField
                objectName: "memoriseAyahTimesField"
                form: dialog.form
                kind: MemorisingForm.AyahTimes
                label: "Повторять каждый аят"
            }
            FieldLabel { field: passTimesField }
            MemorisingField {
                id: passTimesField
                objectName: "memorisePassTimesField"
                form: dialog.form
                kind: MemorisingForm.PassTimes
                label: "Повторять отрывок"
            }
            FieldLabel { field: ayahPauseField }
            MemorisingField {
                id: ayahPauseField
                objectName: "memoriseAyahPauseField"
                form: dialog.form
                kind: MemorisingForm.AyahPause
                label: "Пауза после аята"
            }
            FieldLabel { field: passPauseField }
            MemorisingField {
                id: passPauseField
                objectName: "memorisePassPauseField"
                form: dialog.form
                kind: MemorisingForm.PassPause
                label: "Пауза между проходами"
            }
        }
    }

    footer: Item {
        implicitHeight: 52
        Row {
            anchors.right: parent.right
            anchors.rightMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            spacing: 8
            DialogAction {
                objectName: "memorisingCancel"
                text: "Отмена"
                onClicked: dialog.reject()
            }
            DialogAction {
                objectName: "memorisingStart"
                text: "Начать"
                onClicked: dialog.start()
            }
        }
    }

    // A flat text button, its press ink and focus ring drawn here: the style's ink is a node
    // the software scene graph places at the window's corner, and it is the only mark of the
    // style's focus.
    component DialogAction: Button {
        id: action
        flat: true
        highlighted: true
        Keys.onReturnPressed: action.clicked()
        Keys.onEnterPressed: action.clicked()
        background: Rectangle {
            implicitWidth: 64
            implicitHeight: 36
            radius: 4
            color: action.pressed ? LumoraTheme.ripple : "transparent"
            FocusMark { shown: action.visualFocus; radius: 4 }
        }
    }
}
