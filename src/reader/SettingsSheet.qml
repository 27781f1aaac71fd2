pragma ComponentBehavior: Bound
import QtQuick
import Lumora

// The reading settings sheet over a surah: opens at 75 % of the window's height and can be
// dragged between 50 % and 95 %. Let go below half, it rests at half, where the ayahs above show
// each change; dragged on down to 35 % it closes. It shows the view's configuration and sends
// every change at once; there is no confirm or cancel.
BottomSheet {
    id: sheet
    // The preferences the sheet shows and changes: the pager's. Null for a view made on its own,
    // without a pager, and for a moment while a page is torn down: the sheet then shows defaults.
    required property ReadingPreferences prefs

    readonly property real initialExtent: 0.75
    readonly property real minExtent: 0.5
    readonly property real maxExtent: 0.95
    readonly property real closeExtent: 0.35
    property real extent: initialExtent

    height: parent ? parent.height * extent : 0
    onAboutToShow: extent = initialExtent

    // Sets one preference by its name (untyped, as SettingsSlider's request).
    function setPreference(preference, value) {
        if (prefs)
            prefs[preference] = value
    }
    // A choice of the font drop-down by its index; an index without a value changes nothing.
    function chooseFont(index: int) {
        if (prefs && index >= 0 && index < prefs.fontValues.length)
            prefs.arabicFont = prefs.fontValues[index]
    }

    // Follows a drag: the finger's movement over the window's height, from where it began.
    function dragTo(startExtent, dy) {
        const e = startExtent - dy / parent.height
        if (e <= closeExtent)
            close()
        else
            extent = Math.min(e, maxExtent)
    }
    // Let go below half, the sheet comes back up to rest there.
    function dragEnded() {
        if (visible && extent < minExtent)
            extent = minExtent
    }

    // In the sheet's own content item: an id inside the contentItem object would defeat its deferral.
    Flickable {
        id: body
        objectName: "settingsSheetBody"
        anchors.fill: parent
        clip: true
        contentHeight: items.implicitHeight + 40
        // Scrolls only when the sheet is fully up and its content still does not fit.
        interactive: sheet.extent >= sheet.maxExtent - 0.001 && contentHeight > height
        boundsBehavior: Flickable.DragOverBounds
        onVerticalOvershootChanged: if (dragging && verticalOvershoot < -48) sheet.close()
        FocusReveal { flickable: body }

        DragHandler {
            id: drag
            enabled: !body.interactive
            target: null
            xAxis.enabled: false
            property real startExtent
            onActiveChanged: active ? startExtent = sheet.extent : sheet.dragEnded()
            onTranslationChanged: if (active) sheet.dragTo(startExtent, translation.y)
        }

        Column {
            id: items
            objectName: "settingsItems"
            x: 20
            y: 20
            width: body.width - 40

            Text {
                objectName: "contentTitle"
                text: "Content"
                color: LumoraTheme.accent
                font.pixelSize: 14
                font.weight: Font.Bold
            }
            Item { width: 1; height: 16 }
            Flow {
                objectName: "checkboxes"
                width: parent.width
                // One spacing for both directions: lines 16 apart, and each row 4 wider
                // than its content so that rows stand 20 apart.
                spacing: 16
                SettingsCheckbox {
                    objectName: "showArabicCheck"
                    label: "Арабский"
                    trailingGap: 4
                    value: sheet.prefs ? sheet.prefs.showArabic : true
                    onToggledTo: (on) => sheet.setPreference("showArabic", on)
                }
                SettingsCheckbox {
                    objectName: "showTranslationCheck"
                    label: "Перевод"
                    trailingGap: 4
                    value: sheet.prefs ? sheet.prefs.showTranslation : true
                    onToggledTo: (on) => sheet.setPreference("showTranslation", on)
                }
                // What the colours mean, beside the switch that shows them.
                Row {
                    spacing: 6
                    SettingsCheckbox {
                        id: tajweedCheck
                        objectName: "showTajweedCheck"
                        label: "Таджвид"
                        value: sheet.prefs ? sheet.prefs.showTajweed : false
                        onToggledTo: (on) => sheet.setPreference("showTajweed", on)
                    }
                    Item {
                        width: 20 + 4
                        height: tajweedCheck.height
                        IconButton {
                            objectName: "tajweedLegendButton"
                            anchors.verticalCenter: parent.verticalCenter
                            size: 20
                            source: "qrc:/assets/icons/help_outline.svg"
                            color: LumoraTheme.secondaryText
                            toolTip: "Что означают цвета таджвида"
                            onClicked: legend.open()
                        }
                    }
                }
            }
            Item { width: 1; height: 16 }
            Item {
                objectName: "settingsDivider"
                width: parent.width
                height: 16
                Rectangle { anchors.verticalCenter: parent.verticalCenter; width: parent.width; height: 1; color: LumoraTheme.divider }
            }
            Item { width: 1; height: 16 }
            Text {
                objectName: "fontTitle"
                text: "Font"
                color: LumoraTheme.accent
                font.pixelSize: 14
                font.weight: Font.Bold
            }
            Item { width: 1; height: 16 }
            Text {
                text: "Арабский шрифт"
                color: LumoraTheme.primaryText
                font.pixelSize: 14
                font.weight: Font.Bold
            }
            Item { width: 1; height: 8 }
            FontDropdown {
                width: parent.width
                prefs: sheet.prefs
                onChosen: (index) => sheet.chooseFont(index)
            }
            Item { width: 1; height: 24 }
            // The sizes: a row each, bound to its preference by name.
            Column {
                id: sizes
                width: parent.width
                spacing: 16
                Repeater {
                    model: sheet.prefs ? [
                        { name: "arabicSize", preference: "arabicFontSize", label: "Размер арабского шрифта",
                          from: sheet.prefs.arabicSizeMin, to: sheet.prefs.arabicSizeMax },
                        { name: "translationSize", preference: "translationFontSize", label: "Размер шрифта перевода",
                          from: sheet.prefs.translationSizeMin, to: sheet.prefs.translationSizeMax },
                    ] : []
                    SettingsSlider {
                        required property var modelData
                        width: sizes.width
                        prefs: sheet.prefs
                        name: modelData.name
                        preference: modelData.preference
                        label: modelData.label
                        from: modelData.from
                        to: modelData.to
                    }
                }
            }
        }
    }

    TajweedLegend {
        id: legend
    }
}
