import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import QtQuick.Templates as T
import QtQuick.Controls.impl
import Lumora

// Recitation controls, in place of the navigation bar while recitation is shown.
Rectangle {
    id: bar
    objectName: "audioControlBar"
    required property AyahRecitation recitation
    required property string surahName

    implicitHeight: 80
    color: LumoraTheme.card

    Rectangle {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        height: Math.max(0.5, 1 / Screen.devicePixelRatio)  // one device pixel at least
        color: LumoraTheme.divider
    }

    // The controls keep together in the reading column on a wide window.
    RowLayout {
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(parent.width, LumoraTheme.readingColumnWidth) - 32
        spacing: 0

        IconButton {
            objectName: "closeAudioButton"
            source: "qrc:/assets/icons/close.svg"
            toolTip: "Закрыть аудио"
            onClicked: bar.recitation.closeAudio()
        }
        Column {
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.alignment: Qt.AlignVCenter
            Label {
                objectName: "audioSurahName"
                width: parent.width
                text: bar.surahName
                color: LumoraTheme.primaryText
                font.pixelSize: 13
                font.weight: Font.Bold
                elide: Text.ElideRight
            }
            Label {
                objectName: "audioAyahText"
                width: parent.width
                // While memorising, the ayah's time out of its count beside it ("Аят 3 · 2/3").
                text: bar.recitation.memorising ? bar.recitation.audioAyahText + " · " + bar.recitation.repeatText
                                                : bar.recitation.audioAyahText
                color: LumoraTheme.secondaryText
                font.pixelSize: 11
                elide: Text.ElideRight
            }
            // The pass ("проход 1/2", none while an ayah repeats endlessly) and, during the
            // pause after an ayah, what is left of it.
            Row {
                width: parent.width
                visible: passText.visible || pauseText.visible
                Label {
                    id: passText
                    objectName: "audioPassText"
                    width: Math.min(implicitWidth, parent.width)
                    visible: bar.recitation.memorising && text !== ""
                    text: bar.recitation.passText
                    color: LumoraTheme.secondaryText
                    font.pixelSize: 11
                    elide: Text.ElideRight
                }
                Label {
                    id: pauseText
                    objectName: "audioPauseText"
                    width: Math.min(implicitWidth, parent.width - (passText.visible ? passText.width : 0))
                    visible: bar.recitation.pauseText !== ""
                    text: (passText.visible ? " · " : "") + bar.recitation.pauseText
                    color: LumoraTheme.secondaryText
                    font.pixelSize: 11
                    elide: Text.ElideRight
                }
            }
        }
        IconButton {
            objectName: "skipBackButton"
            source: "qrc:/assets/icons/skip_previous.svg"
            toolTip: "Предыдущий аят"
            onClicked: bar.recitation.skipBack()
        }
        Item { implicitWidth: 8 + 4 }
        Item {
            implicitWidth: 40
            implicitHeight: 40
            BusyIndicator {
                objectName: "audioSpinner"
                visible: bar.recitation.playback === AyahRecitation.Fetching
                running: visible
                anchors.centerIn: parent
                width: 32
                height: 32
                padding: 0
                Material.accent: LumoraTheme.primaryText
            }
            // A small floating action button: an accent disc with a white icon. Drawn without
            // the style's elevation layer, which the software scene graph does not draw at all.
            T.RoundButton {
                id: playPause
                focusPolicy: Qt.TabFocus
                hoverEnabled: true
                objectName: "playPauseButton"
                readonly property string toolTip: bar.recitation.playback === AyahRecitation.Playing ? "Пауза" : "Слушать"
                Accessible.name: toolTip
                Keys.onReturnPressed: playPause.clicked()
                Keys.onEnterPressed: playPause.clicked()
                HoverToolTip { control: playPause; hovered: playPause.hovered; text: playPause.toolTip }
                FocusMark { anchors.margins: -3; radius: width / 2; shown: playPause.visualFocus }
                visible: bar.recitation.playback !== AyahRecitation.Fetching
                anchors.fill: parent
                padding: 0
                icon.source: bar.recitation.playback === AyahRecitation.Playing ? "qrc:/assets/icons/pause.svg" : "qrc:/assets/icons/play_arrow.svg"
                icon.color: LumoraTheme.primaryText
                icon.width: 24
                icon.height: 24
                background: Item {
                    // A soft shadow under the disc.
                    Rectangle {
                        x: -1
                        y: 1
                        width: parent.width + 2
                        height: parent.height + 2
                        radius: width / 2
                        color: LumoraTheme.barShadow
                    }
                    Rectangle {
                        objectName: "playPauseDisc"
                        anchors.fill: parent
                        radius: width / 2
                        color: LumoraTheme.accent
                        // The press, on the disc and only while pressed.
                        Rectangle {
                            anchors.fill: parent
                            radius: width / 2
                            color: LumoraTheme.ripple
                            opacity: playPause.pressed ? 1 : 0
                        }
                    }
                }
                contentItem: IconImage {
                    source: playPause.icon.source
                    sourceSize.width: playPause.icon.width
                    sourceSize.height: playPause.icon.height
                    fillMode: Image.Pad
                    color: playPause.icon.color
                }
                onClicked: bar.recitation.togglePlayPause()
            }
        }
        Item { implicitWidth: 8 + 4 }
        IconButton {
            objectName: "skipForwardButton"
            source: "qrc:/assets/icons/skip_next.svg"
            toolTip: "Следующий аят"
            onClicked: bar.recitation.skipForward()
        }
        Item { implicitWidth: 12 + 8 }
        IconButton {
            objectName: "repeatButton"
            source: bar.recitation.repeatAyah ? "qrc:/assets/icons/repeat_one.svg" : "qrc:/assets/icons/repeat.svg"
            color: bar.recitation.repeatAyah ? LumoraTheme.accent : LumoraTheme.secondaryText
            toolTip: bar.recitation.repeatAyah ? "Повтор аята: вкл." : "Повтор аята: выкл."
            Accessible.name: "Повтор аята"
            Accessible.checkable: true
            Accessible.checked: bar.recitation.repeatAyah
            onClicked: bar.recitation.toggleRepeat()
        }
        Item { implicitWidth: 8 }
        SpeedButton {
            recitation: bar.recitation
        }
    }
}
