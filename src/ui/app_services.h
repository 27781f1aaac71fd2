#pragma once

#include "platform/documents_folder.h"
#include "recitation/audio_player.h"
#include "recitation/now_playing.h"
#include "recitation/recitation_fetcher.h"
#include "services/quran_database.h"

#include <QObject>
#include <QQmlEngine>
#include <QString>

#include <memory>

class AyahRecitation;

// The app's services, made once by the start-up and handed to the root QML, which hands each
// screen what it takes: the text store that QuranDatabase serves, the search index's place, the
// recitation fetcher that the reader pages share, the factory of their players and the media
// library the real players load, and what the desktop's media controls act on (NowPlaying). Tests
// make their own, with their fakes.
class AppServices : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the start-up and handed to the root.")
    Q_PROPERTY(QString searchIndexPath READ searchIndexPath CONSTANT)
    Q_PROPERTY(NowPlaying *nowPlaying READ nowPlaying CONSTANT)

public:
    struct Parts {
        // Where the recitations are stored (the app keeps its tafsir copy there too).
        DocumentsFolder documents;
        QString searchIndexPath;
        // Makes each reader page's player; empty: the real player, from the media library.
        AudioPlayer::Factory makePlayer = {};
    };
    explicit AppServices(Parts parts, QObject *parent = nullptr);

    TextStore &textStore() { return _textStore; }
    QString searchIndexPath() const { return _searchIndexPath; }
    RecitationFetcher *fetcher() { return &_fetcher; }
    NowPlaying *nowPlaying() { return &_nowPlaying; }

    // A reader page's recitation, with its own player.
    AyahRecitation *createRecitation(QObject *parent);

private:
    TextStore _textStore;
    QString _searchIndexPath;
    DocumentsFolder _documents;
    std::shared_ptr<MediaLibrary> _mediaLibrary;
    AudioPlayer::Factory _makePlayer;
    RecitationFetcher _fetcher;
    NowPlaying _nowPlaying;
};
