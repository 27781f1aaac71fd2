#pragma once

#include "platform/documents_folder.h"
#include "recitation/audio_player.h"
#include "recitation/recitation_service.h"
#include "services/quran_database.h"

#include <QObject>
#include <QQmlEngine>
#include <QString>

// The app's services, made once by the start-up and handed to the root QML, which hands each
// screen what it takes: the reader pages the recitation service, the search the index's place.
// The text store is what QuranDatabase serves. Tests make their own, with their fakes.
class AppServices : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the start-up and handed to the root.")
    Q_PROPERTY(QString searchIndexPath READ searchIndexPath CONSTANT)
    Q_PROPERTY(RecitationService *recitations READ recitations CONSTANT)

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
    RecitationService *recitations() { return &_recitations; }

private:
    TextStore _textStore;
    QString _searchIndexPath;
    RecitationService _recitations;
};
