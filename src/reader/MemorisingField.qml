import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Lumora

// One number of the memorising dialog. It shows the form's value and writes the form only: its
// value, bounds and step are the form's, set again whenever the form changes (show()), never
// held apart from it. Typed digits (Ctrl+A then digits replaces them), the arrows and Up/Down
// step it; its words ("∞", "нет", "как длина аята") come from the form, which also turns typed
// text into the nearest value the field allows. Typed text counts when the field loses the
// keyboard or the dialog starts (commit()).
SpinBox {
    id: field
    required property MemorisingForm form
    required property int kind  // MemorisingForm.Field
    required property string label

    editable: true
    focusPolicy: Qt.StrongFocus
    Accessible.name: label
    textFromValue: (value, locale) => form.text(kind, value)
    valueFromText: (text, locale) => form.valueOf(kind, text, form.value(kind))
    // Digits and the field's own words; the form decides what they mean.
    validator: RegularExpressionValidator { regularExpression: /[0-9]{0,6}( ?с)?|∞|нет|как длина аята/ }
    // As wide as the longest text any field shows: a word chosen in one moves none of them.
    implicitWidth: Math.max(192, Math.ceil(widest.advanceWidth) + 16 + up.implicitIndicatorWidth
                            + down.implicitIndicatorWidth)
    TextMetrics {
        id: widest
        font: field.font
        text: field.form.widestText
    }

    readonly property TextInput input: contentItem as TextInput

    // The form's value, bounds and step, and whether the field matters; the text as the value
    // shows, whatever was typed over it.
    function show() {
        from = form.minimum(kind)
        to = form.maximum(kind)
        stepSize = form.step(kind)
        value = form.value(kind)
        enabled = form.matters(kind)
        if (input)
            input.text = Qt.binding(() => field.displayText)
    }
    Component.onCompleted: show()
    Connections {
        target: field.form
        function onFieldsChanged() { field.show() }
        function onRecitationChanged() { field.show() }
    }
    // The spin box's own changes (its buttons) go to the form, which may allow less.
    onValueModified: {
        form.setValue(kind, value)
        show()
    }
    // What was typed, as the nearest allowed value, to the form; shown as the form has it.
    function commit() {
        if (input)
            form.setValue(kind, form.valueOf(kind, input.text, form.value(kind)))
        show()
    }
    // A step from what was typed, not from the value before it.
    Keys.onUpPressed: step(true)
    Keys.onDownPressed: step(false)
    function step(up: bool) {
        commit()
        form.setValue(kind, form.value(kind) + (up ? stepSize : -stepSize))
        input.selectAll()
    }
    onActiveFocusChanged: {
        if (activeFocus && input)
            input.selectAll()
        else if (!activeFocus)
            commit()
    }

    // The style's step buttons draw their hover and focus ink through a node the software scene
    // graph places at the window's corner: plain ones, with the press ink only.
    component StepButton: Item {
        id: stepButton
        required property SpinBox box
        required property bool pressed
        required property bool plus
        readonly property color sign: box.enabled ? LumoraTheme.primaryText : LumoraTheme.secondaryText
        implicitWidth: 48
        implicitHeight: 48
        height: box.height
        width: height
        Rectangle {
            anchors.fill: parent
            anchors.margins: stepButton.box.spacing
            radius: 2
            color: LumoraTheme.ripple
            visible: stepButton.pressed
        }
        Rectangle {
            anchors.centerIn: parent
            width: Math.min(parent.width / 3, parent.height / 3)
            height: 2
            color: stepButton.sign
        }
        Rectangle {
            visible: stepButton.plus
            anchors.centerIn: parent
            width: 2
            height: Math.min(parent.width / 3, parent.height / 3)
            color: stepButton.sign
        }
    }
    up.indicator: StepButton {
        box: field
        x: field.mirrored ? 0 : field.width - width
        pressed: field.up.pressed
        plus: true
    }
    down.indicator: StepButton {
        box: field
        x: field.mirrored ? field.width - width : 0
        pressed: field.down.pressed
        plus: false
    }
    FocusMark { shown: field.visualFocus; radius: 4 }
}
