#include "platform/audio_player.h"

#include <QAudioOutput>
#include <QLoggingCategory>
#include <QMediaPlayer>
#include <QUrl>

Q_LOGGING_CATEGORY(lcAudio, "lumora.audio", QtWarningMsg)

namespace {

AudioPlayer::Factory &factory()
{
    static AudioPlayer::Factory f;
    return f;
}

QString playerErrorText(QMediaPlayer::Error error)
{
    switch (error) {
    case QMediaPlayer::ResourceError:
    case QMediaPlayer::FormatError:
        return QStringLiteral("файл не является аудиофайлом");
    case QMediaPlayer::AccessDeniedError:
        return QStringLiteral("нет доступа к файлу");
    default:
        return QStringLiteral("не удалось воспроизвести файл");
    }
}

class MediaAudioPlayer final : public AudioPlayer {
public:
    explicit MediaAudioPlayer(QObject *parent) : AudioPlayer(parent)
    {
        m_player.setAudioOutput(&m_output);
        connect(&m_player, &QMediaPlayer::mediaStatusChanged, this, [this](QMediaPlayer::MediaStatus status) {
            if (status == QMediaPlayer::EndOfMedia && !m_pending) {
                Q_EMIT completed();
                return;
            }
            checkStarted();
        });
        connect(&m_player, &QMediaPlayer::playbackStateChanged, this, &MediaAudioPlayer::checkStarted);
        connect(&m_player, &QMediaPlayer::errorOccurred, this, [this](QMediaPlayer::Error error, const QString &text) {
            qCDebug(lcAudio) << "player error" << error << text;
            // GStreamer may report more than one error for one file: the first decides.
            if (PlayDone done = std::exchange(m_pending, nullptr))
                done(Outcome::Failed, playerErrorText(error));
        });
    }

    ~MediaAudioPlayer() override
    {
        // Releasing ends the player's events: nothing reaches the owner any more.
        m_pending = nullptr;
        disconnect(&m_player, nullptr, this, nullptr);
        m_player.stop();
    }

    void play(const QString &path, PlayDone done) override
    {
        interruptPending();
        m_pending = std::move(done);
        m_player.setSource(QUrl::fromLocalFile(path));
        m_player.play();
        // A file loaded before (the same ayah again) starts without further status changes.
        QMetaObject::invokeMethod(this, &MediaAudioPlayer::checkStarted, Qt::QueuedConnection);
    }

    void pause() override { m_player.pause(); }

    void stop() override
    {
        interruptPending();
        m_player.stop();
    }

private:
    void checkStarted()
    {
        if (!m_pending || m_player.playbackState() != QMediaPlayer::PlayingState)
            return;
        const auto status = m_player.mediaStatus();
        if (status != QMediaPlayer::BufferedMedia && status != QMediaPlayer::BufferingMedia)
            return;
        std::exchange(m_pending, nullptr)(Outcome::Started, {});
    }

    void interruptPending()
    {
        if (PlayDone done = std::exchange(m_pending, nullptr))
            done(Outcome::Interrupted, {});
    }

    QAudioOutput m_output;
    QMediaPlayer m_player;
    PlayDone m_pending;
};

}  // namespace

AudioPlayer *AudioPlayer::create(QObject *parent)
{
    if (factory())
        return factory()(parent);
    return new MediaAudioPlayer(parent);
}

AudioPlayer::Factory AudioPlayer::setFactory(Factory f)
{
    return std::exchange(factory(), std::move(f));
}
