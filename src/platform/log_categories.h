#pragma once
// Every logging category of the app, so that one list says what QT_LOGGING_RULES can turn on.
// All default to warnings; e.g. QT_LOGGING_RULES="lumora.audio.debug=true" shows the player's steps.
#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcStartup)  // lumora.startup: scene graph chosen, start-up steps
Q_DECLARE_LOGGING_CATEGORY(lcTextStore)  // lumora.textstore: the tafsir copy's checks and heals
Q_DECLARE_LOGGING_CATEGORY(lcRecitation)  // lumora.recitation: downloads and their storage
Q_DECLARE_LOGGING_CATEGORY(lcAudio)  // lumora.audio: the player and the media library
Q_DECLARE_LOGGING_CATEGORY(lcSearch)  // lumora.search: the search index
Q_DECLARE_LOGGING_CATEGORY(lcMediaControls)  // lumora.mediacontrols: the desktop's media controls (MPRIS)
