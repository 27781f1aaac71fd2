import QtQuick
import QtQuick.Controls
import Lumora

// One size of the settings sheet: its label and its value rounded (halves away from zero) over a
// continuous slider with an accent active track, a card-colour inactive track and no value label.
// Bound to one reading preference by its name: it shows the preference and writes every movement
// while it is dragged.
Column {
    id: setting
    // The preferences, and the name of the one this row shows and sets.
    required property ReadingPreferences prefs
    required property string preference
    required property string label
    // The slider's range.
    required property real from
    required property real to
    // Names the row's parts: <name>Row, <name>Value, <name>Slider.
    required property string name

    readonly property real current: prefs ? prefs[preference] : from
    // Untyped: Qt 6.4 compiles a typed function ahead of time, and its write by name is lost.
    function request(value) {
        if (prefs)
            prefs[preference] = value
    }

    Item {
        objectName: setting.name + "Row"
        width: parent.width
        height: title.implicitHeight
        Text {
            id: title
            text: setting.label
            color: LumoraTheme.primaryText
            font.pixelSize: 14
            font.weight: Font.Bold
        }
        Text {
            objectName: setting.name + "Value"
            anchors.right: parent.right
            // Sizes are positive: rounding half up is rounding half away from zero.
            text: Math.round(setting.current).toString()
            color: LumoraTheme.primaryText
            font.pixelSize: 14
            font.weight: Font.Light
        }
    }

    Slider {
        id: slider
        objectName: setting.name + "Slider"
        width: parent.width
        from: setting.from
        to: setting.to
        stepSize: 0
        snapMode: Slider.NoSnap
        live: true
        implicitHeight: 48
        leftPadding: 24
        rightPadding: 24
        topPadding: 0
        bottomPadding: 0
        // The slider shows the preference and asks for a new value through request(), so
        // nothing ever assigns over this binding.
        value: setting.current
        property bool ready
        Component.onCompleted: ready = true
        // Dragged, or set by a screen reader through the value interface (which reports no move).
        onValueChanged: if (ready && value !== setting.current) setting.request(value)
        Accessible.name: setting.label

        // Reached by Tab; Left and Right then step it by one unit, as do a screen reader's increase
        // and decrease (the control's own step for a continuous slider is a tenth of a unit).
        focusPolicy: Qt.TabFocus
        function stepBy(units) {
            setting.request(Math.max(from, Math.min(to, Math.round(value) + units)))
        }
        Keys.onLeftPressed: stepBy(-1)
        Keys.onRightPressed: stepBy(1)
        Accessible.onIncreaseAction: stepBy(1)
        Accessible.onDecreaseAction: stepBy(-1)
        // The range as Qt's accessibility interface reads it (under these names, not from/to).
        readonly property real minimumValue: from
        readonly property real maximumValue: to

        background: Item {
            Rectangle {
                objectName: "inactiveTrack"
                x: slider.leftPadding
                y: (slider.height - height) / 2
                width: slider.availableWidth
                height: 4
                radius: 2
                color: LumoraTheme.card
            }
            Rectangle {
                objectName: "activeTrack"
                x: slider.leftPadding - 3
                y: (slider.height - height) / 2
                width: slider.visualPosition * slider.availableWidth + 3
                height: 6
                radius: 3
                color: LumoraTheme.accent
            }
        }
        handle: Item {
            x: slider.leftPadding + slider.visualPosition * slider.availableWidth - width / 2
            y: (slider.height - height) / 2
            width: 48
            height: 48
            Rectangle {
                // The pressed overlay around the thumb.
                anchors.centerIn: parent
                width: 48
                height: 48
                radius: 24
                color: LumoraTheme.accent
                opacity: slider.pressed ? 0.12 : 0
            }
            FocusMark {
                anchors.fill: undefined
                anchors.centerIn: parent
                width: 30
                height: 30
                radius: 15
                shown: slider.visualFocus
            }
            Rectangle {
                objectName: "thumb"
                anchors.centerIn: parent
                width: 20
                height: 20
                radius: 10
                color: LumoraTheme.accent
            }
        }
    }
}
