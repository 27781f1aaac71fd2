#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

// Qt Multimedia behind a plain interface, built as a library of its own (lumora_media) that the
// audio player loads on its first play: Qt Multimedia and the sound libraries it pulls in (a dozen
// of them) are then not loaded, nor their symbols bound, when the app starts. Header only,
// with no Qt object model in it, so the library needs nothing from the executable.
class MediaBackend {
public:
    enum class Event {
        Started,  // the file requested last has loaded and sound has started
        Rejected,  // the file requested last cannot be loaded as audio, `error` says why
        Failed,  // the player's error, in `error` (short, in Russian): before the start or while playing
        EndOfMedia,  // the file requested last has played to its end
    };
    // Called on the thread that made the backend.
    using Listener = std::function<void(Event event, const QString &error)>;

    virtual ~MediaBackend() = default;
    // Plays the file from its start, loading it afresh even when it is the file played last.
    // Started, Rejected or Failed follows once, unless stop() or another play() comes first;
    // after Started, EndOfMedia or Failed, unless pause(), stop() or another play() comes first.
    virtual void play(const QString &path) = 0;
    // The same for a file held in memory (`data`, an MPEG audio file's bytes), kept while it plays.
    virtual void playData(const QByteArray &data) = 0;
    virtual void pause() = 0;
    virtual void stop() = 0;
    // Plays at `rate` times the normal speed (1: normal): the file playing and every one after it.
    virtual void setRate(double rate) = 0;
};

// The one function the library exports, by this name.
using MediaBackendFactory = MediaBackend *(*)(MediaBackend::Listener listener);
inline constexpr char kMediaBackendFactoryName[] = "lumora_create_media_backend";
