import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Lumora

// One number of the memorising dialog, between its `from` and `to` (the form's bounds): typed
// digits (Ctrl+A then digits replaces them), the arrows and Up/Down step it; its words ("∞",
// "нет", "как длина аята") come from the form, which also turns typed text into the nearest value
// the field allows. Typed text counts when the field loses the keyboard or the dialog starts
// (commit()).
SpinBox {
    id: field
    required property MemorisingForm form
    required property int kind  // MemorisingForm.Field
    required property string label

    editable: true
    focusPolicy: Qt.StrongFocus
    Accessible.name: label
    textFromValue: (value, locale) => form.text(kind, value)
    valueFromText: (text, locale) => form.valueOf(kind, text, field.value)
    // Digits and the field's own words; the form decides what they mean.
    validator: RegularExpressionValidator { regularExpression: /[0-9]{0,6}( ?с)?|∞|нет|как длина аята/ }

    readonly property TextInput input: contentItem as TextInput
    // What was typed, as the nearest allowed value, and shown as such even when that is the
    // value it had.
    function commit() {
        if (!input)
            return
        const typed = form.valueOf(kind, input.text, value)
        if (typed !== value) {
            value = typed
            valueModified()
        }
        input.text = Qt.binding(() => field.displayText)
    }
    // A step from what was typed, not from the value before it.
    Keys.onUpPressed: step(true)
    Keys.onDownPressed: step(false)
    function step(up: bool) {
        commit()
        if (up)
            increase()
        else
            decrease()
        valueModified()
        input.selectAll()
    }
    onActiveFocusChanged: {
        if (activeFocus && input)
            input.selectAll()
        else if (!activeFocus)
            commit()
    }
}
