import QtQuick
import Lumora
import QtQuick.Controls
import QtQuick.Controls.Material

// The root: one window, one dark theme, the home screen at the bottom of the page stack.
ApplicationWindow {
    id: app
    title: "Lumora"
    // Portrait proportions on a desktop (the window system has no orientation lock).
    width: 430
    height: 860
    visible: true
    contentOrientation: Qt.PortraitOrientation
    color: LumoraTheme.background

    Material.theme: Material.Dark
    Material.background: LumoraTheme.background
    Material.primary: LumoraTheme.primary
    Material.accent: LumoraTheme.accent
    Material.foreground: LumoraTheme.bodyText
    font.family: LumoraTheme.fontFamily

    StackView {
        id: pages
        objectName: "pages"
        anchors.fill: parent
        initialItem: MainActivity {}
    }
}
