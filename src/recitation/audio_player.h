#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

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

    // The real player: QMediaPlayer with a QAudioOutput, from the media library.
    static AudioPlayer *createMediaPlayer(QObject *parent);
    // Where the real player looks for the media library, instead of its usual places (an empty
    // list restores them); the next play looks again. Returns the previous list.
    static QStringList setMediaLibraryFolders(QStringList folders);
    // The error every play reports when the media library cannot be loaded.
    static QString unavailableError();

    // Plays the file from its start, read afresh from the disk. `done` is called once, later,
    // never after the player is gone.
    virtual void play(const QString &path, PlayDone done) = 0;
    virtual void pause() = 0;
    // Stops at once; nothing to wait for.
    virtual void stop() = 0;

Q_SIGNALS:
    // The file that started last has played to its end. Never for a file that was replaced,
    // paused or stopped before its end.
    void completed();
    // The file that started last stopped on the player's error before its end.
    void failed(const QString &error);
};
