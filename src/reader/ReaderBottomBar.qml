pragma ComponentBehavior: Bound
import QtQuick
import Lumora

// Below the reader's text: the navigation bar, or the audio control bar while recitation is
// shown. A repeater of one or none for each, as Qt 6.4 will not have a Loader make a bound
// component.
Item {
    id: area
    required property AyahRecitation recitation
    required property AutoScroll autoScroll
    required property string surahName
    // From the navigation bar's first item.
    signal closeRequested()

    readonly property bool audio: recitation.showAudioControls
    implicitHeight: childrenRect.height

    // The bar to show is made before the other goes: an area empty for a moment would move the
    // text above it.
    function showBar() {
        if (audio) {
            audioBars.model = 1
            navigationBars.model = 0
        } else {
            navigationBars.model = 1
            audioBars.model = 0
        }
    }
    onAudioChanged: showBar()
    Component.onCompleted: showBar()
    // Lets the bars go at once; a bar a repeater lets go later would read the state gone.
    function release() {
        navigationBars.model = 0
        audioBars.model = 0
    }

    Repeater {
        id: navigationBars
        model: 0
        ReaderNavigationBar {
            width: area.width
            recitation: area.recitation
            autoScroll: area.autoScroll
            onCloseRequested: area.closeRequested()
        }
    }
    Repeater {
        id: audioBars
        model: 0
        AudioControlBar {
            width: area.width
            recitation: area.recitation
            surahName: area.surahName
        }
    }
}
