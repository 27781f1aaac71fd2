import QtQuick
import QtQuick.Templates as T

// A page of the window's stack (the home screen, the reader, the search). A page asks for a move
// through these signals and the window (LumoraApp) makes it: no page pushes or pops the stack.
T.Page {
    // Open the reader on a surah, at an ayah of it when initialAyah is above 0.
    signal surahRequested(int surahNumber, int initialAyah)
    // Back to the page below.
    signal closeRequested()
    // Whether the Find key (Ctrl+F) is the page's own: the search takes it (findPressed) to select
    // its query again; over any other page the window opens the search.
    property bool ownsFind: false
    signal findPressed()
}
