#pragma once

#include "platform/documents_folder.h"
#include "recitation/audio_player.h"
#include "recitation/now_playing.h"
#include "recitation/recitation_downloads.h"
#include "recitation/recitation_fetcher.h"

#include <QObject>
#include <QQmlEngine>

#include <memory>

class AyahRecitation;

// What the reader pages recite with: the fetcher they share, the factory of their players and
// the media library the real players load, the folder the files are kept in, and what the
// desktop's media controls act on (NowPlaying), and the downloads ahead. One for the app; tests make their own, with
// their fakes.
class RecitationService : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the app's services.")
    Q_PROPERTY(NowPlaying *nowPlaying READ nowPlaying CONSTANT)
    Q_PROPERTY(RecitationDownloads *downloads READ downloads CONSTANT)

public:
    // `makePlayer` empty: the real player, from the media library.
    RecitationService(DocumentsFolder documents, AudioPlayer::Factory makePlayer, QObject *parent = nullptr);

    RecitationFetcher *fetcher() { return &_fetcher; }
    NowPlaying *nowPlaying() { return &_nowPlaying; }
    RecitationDownloads *downloads() { return &_downloads; }

    // A reader page's recitation, with its own player.
    AyahRecitation *createRecitation(QObject *parent);

private:
    DocumentsFolder _documents;
    std::shared_ptr<MediaLibrary> _mediaLibrary;
    AudioPlayer::Factory _makePlayer;
    RecitationFetcher _fetcher;
    NowPlaying _nowPlaying;
    RecitationDownloads _downloads;
};
