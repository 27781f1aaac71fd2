#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

// The player of one reader page. Plays local files; a play request reports once the file has
// loaded and sound has started, or the player's error. The real one (Qt Multimedia, loaded from
// the media library on its first play) is made by create().
class AudioPlayer : public QObject {
    Q_OBJECT

public:
    enum class Outcome {
        Started,
        Failed,       // the error text says why (short, in Russian)
        Interrupted,  // a newer play request or a stop came before the file started
    };
    using PlayDone = std::function<void(Outcome outcome, const QString &error)>;
    using Factory = std::function<AudioPlayer *(QObject *parent)>;

    explicit AudioPlayer(QObject *parent = nullptr) : QObject(parent) {}

    // A new player: QMediaPlayer with a QAudioOutput, unless a factory was set.
    static AudioPlayer *create(QObject *parent);
    // Replaces the factory (an empty one restores the real player); returns the previous one.
    static Factory setFactory(Factory factory);
    // Where the real player looks for the media library, instead of its usual places (an empty
    // list restores them); the next play looks again. Returns the previous list.
    static QStringList setMediaLibraryFolders(QStringList folders);
    // The error every play reports when the media library cannot be loaded.
    static QString unavailableError();

    // Plays the file from its start. `done` is called once, later, never after the player is gone.
    virtual void play(const QString &path, PlayDone done) = 0;
    virtual void pause() = 0;
    // Stops at once; nothing to wait for.
    virtual void stop() = 0;

Q_SIGNALS:
    // The file has played to its end.
    void completed();
};
