/*
 * Plays one local file at a time through Qt Multimedia and answers each play request through its
 * callback. The callback waits in m_pending: player signals or a queued check answer it with
 * Started or Failed, while a newer play() or a stop() answers it with Interrupted. Whoever answers
 * empties m_pending first, so a request is answered at most once. End of media counts as
 * completed() only while no request is waiting.
 */
#include "platform/audio_player.h"

#include <QAudioOutput>
#include <QLoggingCategory>
#include <QMediaPlayer>
#include <QUrl>

#include <memory>

Q_LOGGING_CATEGORY(lcAudio, "lumora.audio", QtWarningMsg)

namespace {

// As a function-local static it is built on first use, so static initialisation order across
// source files does not matter.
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
    explicit MediaAudioPlayer(QObject *parent) : AudioPlayer(parent) {}

    ~MediaAudioPlayer() override
    {
        // Releasing ends the player's events: nothing reaches the owner any more.
        m_pending = nullptr;
        if (m_player) {
            disconnect(m_player.get(), nullptr, this, nullptr);
            m_player->stop();
        }
    }

    void play(const QString &path, PlayDone done) override
    {
        // The earlier request must hear Interrupted before its callback is overwritten below.
        interruptPending();
        ensurePlayer();
        m_pending = std::move(done);
        m_player->setSource(QUrl::fromLocalFile(path));
        m_player->play();
        // A file loaded before (the same ayah again) starts without further status changes.
        QMetaObject::invokeMethod(this, &MediaAudioPlayer::checkStarted, Qt::QueuedConnection);
    }

    void pause() override
    {
        if (m_player)
            m_player->pause();
    }

    void stop() override
    {
        // The request is taken out first, so a state change caused by stop() finds nothing
        // pending.
        interruptPending();
        if (m_player)
            m_player->stop();
    }

private:
    // The media pipeline is made on the first play: every reader page has a player, and most
    // pages are only read.
    void ensurePlayer()
    {
        if (m_player)
            return;
        m_output = std::make_unique<QAudioOutput>();
        m_player = std::make_unique<QMediaPlayer>();
        m_player->setAudioOutput(m_output.get());
        connect(m_player.get(), &QMediaPlayer::mediaStatusChanged, this, [this](QMediaPlayer::MediaStatus status) {
            if (status == QMediaPlayer::EndOfMedia && !m_pending) {
                Q_EMIT completed();
                return;
            }
            checkStarted();
        });
        connect(m_player.get(), &QMediaPlayer::playbackStateChanged, this, &MediaAudioPlayer::checkStarted);
        connect(m_player.get(), &QMediaPlayer::errorOccurred, this, [this](QMediaPlayer::Error error, const QString &text) {
            qCDebug(lcAudio) << "player error" << error << text;
            // GStreamer may report more than one error for one file: the first decides.
            if (PlayDone done = std::exchange(m_pending, nullptr))
                done(Outcome::Failed, playerErrorText(error));
        });
    }

    // Started needs both the playing state and buffered or buffering media. These arrive through
    // separate signals in either order, so both signals lead here and the one that completes the
    // pair reports.
    void checkStarted()
    {
        if (!m_pending || !m_player || m_player->playbackState() != QMediaPlayer::PlayingState)
            return;
        const auto status = m_player->mediaStatus();
        if (status != QMediaPlayer::BufferedMedia && status != QMediaPlayer::BufferingMedia)
            return;
        // m_pending is emptied before the callback runs: a callback that calls play() or stop()
        // would otherwise interrupt its own request.
        std::exchange(m_pending, nullptr)(Outcome::Started, {});
    }

    void interruptPending()
    {
        if (PlayDone done = std::exchange(m_pending, nullptr))
            done(Outcome::Interrupted, {});
    }

    std::unique_ptr<QAudioOutput> m_output;
    std::unique_ptr<QMediaPlayer> m_player;  // destroyed before the output it plays into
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
