#pragma once

#include "recitation/media_backend.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

// The media library (lumora_media, recitation/media_backend.h): loaded on the first play of a
// player made from it and kept loaded; a failed load is tried again on the next play, and
// warned about once. The app has one, made at start-up.
class MediaLibrary {
public:
    // Looked for in `folders`; none given: beside the executable (the build tree, Windows), in
    // ../lib/lumora (installed on Linux) and one folder up (the tests' and benchmarks' executables).
    explicit MediaLibrary(QStringList folders = {}) : _folders(std::move(folders)) { }

    // The library's one function, the library loaded first if need be; null when it cannot be.
    MediaBackendFactory backendFactory();

private:
    QStringList _folders;
    MediaBackendFactory _make = nullptr;
    bool _warned = false;
};

// The player of one reader page. Plays local files; a play request reports once the file has
// loaded and sound has started, or the player's error. The real one (Qt Multimedia, loaded from
// the media library on its first play) is made by createMediaPlayer().
class AudioPlayer : public QObject {
    Q_OBJECT

public:
    enum class Outcome {
        Started,
        Rejected,  // the file cannot be loaded as audio; the error text says why
        Failed,  // the player could not play; the error text says why (short, in Russian)
        Interrupted,  // a newer play request or a stop came before the file started
    };
    using PlayDone = std::function<void(Outcome outcome, const QString &error)>;
    using Factory = std::function<AudioPlayer *(QObject *parent)>;

    explicit AudioPlayer(QObject *parent = nullptr) : QObject(parent) { }

    // The real player: QMediaPlayer with a QAudioOutput, from the media library, which it keeps.
    static AudioPlayer *createMediaPlayer(std::shared_ptr<MediaLibrary> library, QObject *parent);
    // A factory of real players from that library.
    static Factory mediaPlayers(std::shared_ptr<MediaLibrary> library);
    // The error every play reports when the media library cannot be loaded.
    static QString unavailableError();

    // Plays the file from its start, read afresh from the disk. `done` is called once, later,
    // never after the player is gone.
    virtual void play(const QString &path, PlayDone done) = 0;
    // The same for a file held in memory: a fetched body that is not stored.
    virtual void playData(const QByteArray &data, PlayDone done) = 0;
    virtual void pause() = 0;
    // Stops at once; nothing to wait for.
    virtual void stop() = 0;
    // Plays at `rate` times the normal speed from now on: the file playing and those after it.
    virtual void setRate(double rate) { Q_UNUSED(rate) }

Q_SIGNALS:
    // The file that started last has played to its end. Never for a file that was replaced,
    // paused or stopped before its end.
    void completed();
    // The file that started last stopped on the player's error before its end.
    void failed(const QString &error);
};
