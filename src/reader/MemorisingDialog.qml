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

    function openAt(ayah: int) {
        form.openAt(ayah)
        open()
    }
    // Whatever was typed counts, then the passage starts.
    function start() {
        // In Tab order: a first ayah typed past the last moves the last.
        fromField.commit()
        toField.commit()
        ayahTimesField.commit()
        passTimesField.commit()
        ayahPauseField.commit()
        passPauseField.commit()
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
                Layout.fillWidth: true
                wrapMode: Text.Wrap
                color: LumoraTheme.primaryText
                font.pixelSize: 14
            }

            FieldLabel { text: fromField.label }
            MemorisingField {
                id: fromField
                objectName: "memoriseFromField"
                form: dialog.form
                kind: MemorisingForm.FromAyah
                label: "С аята"
                from: 1
                to: dialog.form.lastAyah
                value: dialog.form.fromAyah
                onValueModified: dialog.form.fromAyah = value
            }
            FieldLabel { text: toField.label }
            MemorisingField {
                id: toField
                objectName: "memoriseToField"
                form: dialog.form
                kind: MemorisingForm.ToAyah
                label: "По аят"
                from: dialog.form.fromAyah
                to: dialog.form.lastAyah
                value: dialog.form.toAyah
                onValueModified: dialog.form.toAyah = value
            }
            FieldLabel { text: ayahTimesField.label }
            MemorisingField {
                id: ayahTimesField
                objectName: "memoriseAyahTimesField"
                form: dialog.form
                kind: MemorisingForm.AyahTimes
                label: "Повторять каждый аят"
                from: 1
                to: dialog.form.endlessTimes
                value: dialog.form.ayahTimes
                onValueModified: dialog.form.ayahTimes = value
            }
            FieldLabel { text: passTimesField.label }
            MemorisingField {
                id: passTimesField
                objectName: "memorisePassTimesField"
                form: dialog.form
                kind: MemorisingForm.PassTimes
                label: "Повторять отрывок"
                from: 1
                to: dialog.form.endlessTimes
                value: dialog.form.passTimes
                onValueModified: dialog.form.passTimes = value
            }
            FieldLabel { text: ayahPauseField.label }
            MemorisingField {
                id: ayahPauseField
                objectName: "memoriseAyahPauseField"
                form: dialog.form
                kind: MemorisingForm.AyahPause
                label: "Пауза после аята"
                from: 0
                to: dialog.form.pauseAsLongAsAyah
                value: dialog.form.ayahPause
                onValueModified: dialog.form.ayahPause = value
            }
            FieldLabel { text: passPauseField.label }
            MemorisingField {
                id: passPauseField
                objectName: "memorisePassPauseField"
                form: dialog.form
                kind: MemorisingForm.PassPause
                label: "Пауза между проходами"
                from: 0
                to: dialog.form.maxPause
                value: dialog.form.passPause
                onValueModified: dialog.form.passPause = value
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
            Button {
                objectName: "memorisingCancel"
                text: "Отмена"
                flat: true
                highlighted: true
                onClicked: dialog.reject()
                Keys.onReturnPressed: dialog.reject()
                Keys.onEnterPressed: dialog.reject()
            }
            Button {
                objectName: "memorisingStart"
                text: "Начать"
                flat: true
                highlighted: true
                onClicked: dialog.start()
                Keys.onReturnPressed: dialog.start()
                Keys.onEnterPressed: dialog.start()
            }
        }
    }
}
