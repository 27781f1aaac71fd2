#include "recitation/audio_player.h"
#include "platform/log_categories.h"

#include "recitation/media_backend.h"

#include <QCoreApplication>
#include <QLibrary>

#include <memory>

namespace {

struct MediaLibrary {
    QStringList folders;  // empty: the usual places
    MediaBackendFactory make = nullptr;  // once loaded
    bool warned = false;
};

MediaLibrary &mediaLibrary()
{
    static MediaLibrary library;
    return library;
}

// The media library, loaded on the first play of any player and kept for the process's life;
// a failed load is tried again on the next play. Looked for beside the executable (the build
// tree, Windows), in ../lib/lumora (installed on Linux), and one folder up (the tests' and
// benchmarks' executables in the build tree).
MediaBackendFactory mediaBackendFactory()
{
    MediaLibrary &media = mediaLibrary();
    if (media.make)
        return media.make;
    QStringList folders = media.folders;
    if (folders.isEmpty()) {
        const QString dir = QCoreApplication::applicationDirPath();
        folders = {dir, dir + QStringLiteral("/../lib/lumora"), dir + QStringLiteral("/..")};
    }
    QStringList errors;
    for (const QString &folder : std::as_const(folders)) {
        QLibrary library(folder + QStringLiteral("/lumora_media"));
        media.make = reinterpret_cast<MediaBackendFactory>(library.resolve(kMediaBackendFactoryName));
        if (media.make)
            return media.make;
        errors << library.errorString();
    }
    if (!std::exchange(media.warned, true))
        qCWarning(lcAudio).noquote() << "Sound playback is unavailable, the media library was not loaded:"
                                     << errors.join(QStringLiteral("; "));
    return nullptr;
}

class MediaAudioPlayer final : public AudioPlayer {
public:
    explicit MediaAudioPlayer(QObject *parent) : AudioPlayer(parent) { }

    ~MediaAudioPlayer() override
    {
        // Releasing ends the player's events: nothing reaches the owner any more.
        m_pending = nullptr;
        m_backend.reset();
    }

    void play(const QString &path, PlayDone done) override
    {
        interruptPending();
        m_pending = std::move(done);
        if (!ensureBackend()) {
            QMetaObject::invokeMethod(
                this, [this] { finish(Outcome::Failed, unavailableError()); }, Qt::QueuedConnection);
            return;
        }
        m_backend->play(path);
    }

    void pause() override
    {
        if (m_backend)
            m_backend->pause();
    }

    void stop() override
    {
        interruptPending();
        if (m_backend)
            m_backend->stop();
    }

private:
    bool ensureBackend()
    {
        if (m_backend)
            return true;
        const MediaBackendFactory make = mediaBackendFactory();
        if (!make)
            return false;
        m_backend.reset(make([this](MediaBackend::Event event, const QString &error) {
            switch (event) {
            case MediaBackend::Event::Started:
                finish(Outcome::Started, {});
                break;
            case MediaBackend::Event::Rejected:
                finish(Outcome::Rejected, error);
                break;
            case MediaBackend::Event::Failed:
                if (m_pending)
                    finish(Outcome::Failed, error);
                else
                    Q_EMIT failed(error);
                break;
            case MediaBackend::Event::EndOfMedia:
                if (!m_pending)
                    Q_EMIT completed();
                break;
            }
        }));
        return true;
    }

    void finish(Outcome outcome, const QString &error)
    {
        if (PlayDone done = std::exchange(m_pending, nullptr))
            done(outcome, error);
    }

    void interruptPending() { finish(Outcome::Interrupted, {}); }

    std::unique_ptr<MediaBackend> m_backend;
    PlayDone m_pending;
};

}  // namespace

AudioPlayer *AudioPlayer::createMediaPlayer(QObject *parent)
{
    return new MediaAudioPlayer(parent);
}

QStringList AudioPlayer::setMediaLibraryFolders(QStringList folders)
{
    MediaLibrary &media = mediaLibrary();
    media.make = nullptr;  // a library already loaded stays loaded; it is looked up again
    media.warned = false;
    return std::exchange(media.folders, std::move(folders));
}

QString AudioPlayer::unavailableError()
{
    return QStringLiteral("воспроизведение звука недоступно");
}
