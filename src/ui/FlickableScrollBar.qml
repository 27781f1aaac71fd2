import QtQuick
import Lumora

// A vertical LumoraScrollBar along a flickable's right edge, bound to it rather than attached:
// it can be made after the flickable, once the first frame is up, by a Loader given its address.
LumoraScrollBar {
    id: bar
    required property Flickable flickable

    parent: flickable
    x: flickable.width - width
    height: flickable.height
    orientation: Qt.Vertical
    size: flickable.visibleArea.heightRatio
    position: flickable.visibleArea.yPosition
    active: flickable.moving || hovered || pressed
    // Dragged: the list follows the handle.
    onPositionChanged: if (pressed) flickable.contentY = flickable.originY + position * flickable.contentHeight
}
