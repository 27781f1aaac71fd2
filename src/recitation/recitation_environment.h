#pragma once

#include "platform/documents_folder.h"
#include "recitation/audio_player.h"
#include "recitation/recitation_fetcher.h"

#include <QPointer>

class AyahRecitation;

// What the reader pages' recitations are made with. The pages are created by QML without
// arguments, so they take it from standard(), made once for the app: the one place that names
// the real fetcher, player and documents folder. Tests of the views change it before a page is built.
struct RecitationEnvironment {
    QPointer<RecitationFetcher> fetcher;  // shared by every page
    AudioPlayer::Factory makePlayer;  // empty: the real player
    DocumentsFolder documents;

    static RecitationEnvironment &standard();
    AyahRecitation *createRecitation(QObject *parent) const;
};
