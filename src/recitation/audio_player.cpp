/*
 * Plays sound through a backend made by a media library that is loaded at run time, on the first
 * play. MediaLibrary finds and keeps the backend's factory; each player makes its own backend from
 * it. A play request stays pending until the backend reports an outcome or a newer play or a stop
 * interrupts it, and its callback is called at most once. Events after that become the player's
 * own signals, completed and failed.
 */
#include "recitation/audio_player.h"
#include "platform/log_categories.h"

#include "recitation/media_backend.h"

#include <QCoreApplication>
#include <QLibrary>

#include <memory>

MediaBackendFactory MediaLibrary::backendFactory()
{
    // Only success is remembered; after a failure the next call searches the folders again.
    if (_make)
        return _make;
    QStringList folders = _folders;
    if (folders.isEmpty()) {
        const QString dir = QCoreApplication::applicationDirPath();
        folders = {dir, dir + QStringLiteral("/../lib/lumora"), dir + QStringLiteral("/..")};
    }
    QStringList errors;
    for (const QString &folder : std::as_const(folders)) {
        // The name has no suffix because QLibrary adds the platform's. Destroying the QLibrary
        // object does not unload the library, so the resolved pointer outlives this loop.
        QLibrary library(folder + QStringLiteral("/lumora_media"));
        _make = reinterpret_cast<MediaBackendFactory>(library.resolve(kMediaBackendFactoryName));
        if (_make)
            return _make;
        errors << library.errorString();
    }
    // std::exchange returns the old flag while setting it, so repeated failures are logged once
    // per MediaLibrary.
    if (!std::exchange(_warned, true))
        qCWarning(lcAudio).noquote() << "Sound playback is unavailable, the media library was not loaded:"
                                     << errors.join(QStringLiteral("; "));
    return nullptr;
}

namespace {

class MediaAudioPlayer final : public AudioPlayer {
public:
    MediaAudioPlayer(std::shared_ptr<MediaLibrary> library, QObject *parent)
        : AudioPlayer(parent), _library(std::move(library))
    {
    }

    ~MediaAudioPlayer() override
    {
        // Releasing ends the player's events: nothing reaches the owner any more.
        _pending = nullptr;
        _backend.reset();
    }

    void play(const QString &path, PlayDone done) override
    {
        // start() ends the earlier request before the backend hears of the new one, and is false
        // when there is no backend to call.
        if (start(std::move(done)))
            _backend->play(path);
    }

    void playData(const QByteArray &data, PlayDone done) override
    {
        if (start(std::move(done)))
            _backend->playData(data);
    }

    void pause() override
    {
        if (_backend)
            _backend->pause();
    }

    void stop() override
    {
        // The waiting caller hears Interrupted before the backend stops, so no event from the stop
        // can be taken for its outcome.
        interruptPending();
        if (_backend)
            _backend->stop();
    }

    void setRate(double rate) override
    {
        // Kept even without a backend; ensureBackend() applies it to the one made later.
        _rate = rate;
        if (_backend)
            _backend->setRate(rate);
    }

private:
    // Ends the pending request and makes `done` the pending one; false when there is no backend
    // to play with (`done` then hears so from the event loop).
    bool start(PlayDone done)
    {
        interruptPending();
        _pending = std::move(done);
        if (ensureBackend())
            return true;
        // Queued so that the callback never runs inside play() itself. If stop() comes first, the
        // request has already ended as Interrupted and this finish() finds nothing pending.
        QMetaObject::invokeMethod(
            this, [this] { finish(Outcome::Failed, unavailableError()); }, Qt::QueuedConnection);
        return false;
    }

    // Makes the backend on first need and keeps it; after a failure the next play tries again.
    bool ensureBackend()
    {
        if (_backend)
            return true;
        const MediaBackendFactory make = _library->backendFactory();
        if (!make)
            return false;
        _backend.reset(make([this](MediaBackend::Event event, const QString &error) {
            switch (event) {
            case MediaBackend::Event::Started:
                finish(Outcome::Started, {});
                break;
            case MediaBackend::Event::Rejected:
                finish(Outcome::Rejected, error);
                break;
            // A failure while a request is pending is that request's outcome; one after it has
            // started goes to the owner as a signal.
            case MediaBackend::Event::Failed:
                if (_pending)
                    finish(Outcome::Failed, error);
                else
                    Q_EMIT failed(error);
                break;
            // An end reported while a request is pending is dropped, so the owner does not take it
            // for the end of the new sound.
            case MediaBackend::Event::EndOfMedia:
                if (!_pending)
                    Q_EMIT completed();
                break;
            }
        }));
        _backend->setRate(_rate);
        return true;
    }

    void finish(Outcome outcome, const QString &error)
    {
        // Empties _pending before the call, so the callback may start another play without its new
        // request being wiped.
        if (PlayDone done = std::exchange(_pending, nullptr))
            done(outcome, error);
    }

    void interruptPending() { finish(Outcome::Interrupted, {}); }

    // Declared before _backend and so destroyed after it.
    std::shared_ptr<MediaLibrary> _library;
    std::unique_ptr<MediaBackend> _backend;
    PlayDone _pending;
    double _rate = 1.0;
};

}  // namespace

AudioPlayer *AudioPlayer::createMediaPlayer(std::shared_ptr<MediaLibrary> library, QObject *parent)
{
    return new MediaAudioPlayer(std::move(library), parent);
}

AudioPlayer::Factory AudioPlayer::mediaPlayers(std::shared_ptr<MediaLibrary> library)
{
    // The players made by this factory share one MediaLibrary, and with it one resolved backend
    // factory and one warning.
    return [library = std::move(library)](QObject *parent) { return createMediaPlayer(library, parent); };
}

QString AudioPlayer::unavailableError()
{
    return QStringLiteral("воспроизведение звука недоступно");
}
