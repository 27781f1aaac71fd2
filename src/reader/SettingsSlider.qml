import QtQuick
import QtQuick.Controls
import Lumora

// A continuous slider of the settings sheet: accent active track, card-colour inactive track,
// no value label. Reports every movement while it is dragged.
Slider {
    id: slider
    stepSize: 0
    snapMode: Slider.NoSnap
    live: true
    implicitHeight: 48
    leftPadding: 24
    rightPadding: 24
    topPadding: 0
    bottomPadding: 0
    // The value in use. The slider shows it and asks for a new one through requested(), so
    // nothing ever assigns over this binding.
    property real current
    signal requested(real value)
    value: current
    property bool ready
    Component.onCompleted: ready = true
    // Dragged, or set by a screen reader through the value interface (which reports no move).
    onValueChanged: if (ready && value !== current) requested(value)

    // Reached by Tab; Left and Right then step it by one unit, as do a screen reader's increase
    // and decrease (the control's own step for a continuous slider is a tenth of a unit).
    focusPolicy: Qt.TabFocus
    function stepBy(units) {
        requested(Math.max(from, Math.min(to, Math.round(value) + units)))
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
