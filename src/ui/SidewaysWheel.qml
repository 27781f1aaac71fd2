import QtQuick

// The wheel over a row that scrolls sideways moves it sideways: a mouse's vertical wheel,
// Shift+wheel and a touchpad's sideways swipe alike. A row that fits lets the wheel pass on.
// A handler hears one orientation: a row takes two, the second with orientation Qt.Horizontal.
WheelHandler {
    id: handler
    required property Flickable row

    target: null
    enabled: row.contentWidth > row.width
    acceptedDevices: PointerDevice.Mouse | PointerDevice.TouchPad
    onWheel: (event) => {
        // A touchpad reports pixels; a wheel reports eighths of a degree, 120 a notch.
        const pixels = event.pixelDelta.x !== 0 || event.pixelDelta.y !== 0
        const dx = pixels ? event.pixelDelta.x : event.angleDelta.x / 120 * 48
        const dy = pixels ? event.pixelDelta.y : event.angleDelta.y / 120 * 48
        const d = Math.abs(dx) >= Math.abs(dy) ? dx : dy
        const max = Math.max(0, row.contentWidth - row.width)
        row.contentX = Math.max(0, Math.min(max, row.contentX - d))
        event.accepted = true
    }
}
