// The lumora_media library: MediaBackend on QMediaPlayer and QAudioOutput.
#include "platform/media_backend.h"

#include <QAudioOutput>
#include <QLoggingCategory>
#include <QMediaPlayer>
#include <QObject>
#include <QUrl>

#include <memory>

#if defined(_WIN32)
#define LUMORA_MEDIA_EXPORT extern "C" __declspec(dllexport)
#else
#define LUMORA_MEDIA_EXPORT extern "C" __attribute__((visibility("default")))
#endif

Q_LOGGING_CATEGORY(lcMedia, "lumora.audio", QtWarningMsg)

namespace {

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

class QtMediaBackend final : public MediaBackend {
public:
    explicit QtMediaBackend(Listener listener) : m_listener(std::move(listener)) {}

    ~QtMediaBackend() override
    {
        // Nothing reaches the listener any more.
        m_context.reset();
        if (m_player)
            m_player->stop();
    }

    void play(const QString &path) override
    {
        ensurePlayer();
        m_awaitingStart = true;
        m_player->setSource(QUrl::fromLocalFile(path));
        m_player->play();
        // A file loaded before (the same ayah again) starts without further status changes.
        QMetaObject::invokeMethod(m_context.get(), [this] { checkStarted(); }, Qt::QueuedConnection);
    }

    void pause() override
    {
        if (m_player)
            m_player->pause();
    }

    void stop() override
    {
        m_awaitingStart = false;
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
        QObject *context = m_context.get();
        QObject::connect(m_player.get(), &QMediaPlayer::mediaStatusChanged, context, [this](QMediaPlayer::MediaStatus status) {
            if (status == QMediaPlayer::EndOfMedia && !m_awaitingStart) {
                m_listener(Event::EndOfMedia, {});
                return;
            }
            checkStarted();
        });
        QObject::connect(m_player.get(), &QMediaPlayer::playbackStateChanged, context, [this] { checkStarted(); });
        QObject::connect(m_player.get(), &QMediaPlayer::errorOccurred, context, [this](QMediaPlayer::Error error, const QString &text) {
            qCDebug(lcMedia) << "player error" << error << text;
            // GStreamer may report more than one error for one file: the first decides.
            if (std::exchange(m_awaitingStart, false))
                m_listener(Event::Failed, playerErrorText(error));
        });
    }

    void checkStarted()
    {
        if (!m_awaitingStart || !m_player || m_player->playbackState() != QMediaPlayer::PlayingState)
            return;
        const auto status = m_player->mediaStatus();
        if (status != QMediaPlayer::BufferedMedia && status != QMediaPlayer::BufferingMedia)
            return;
        m_awaitingStart = false;
        m_listener(Event::Started, {});
    }

    Listener m_listener;
    // Receives the player's signals; gone first, so none arrives during destruction.
    std::unique_ptr<QObject> m_context = std::make_unique<QObject>();
    std::unique_ptr<QAudioOutput> m_output;
    std::unique_ptr<QMediaPlayer> m_player;  // destroyed before the output it plays into
    bool m_awaitingStart = false;
};

}  // namespace

LUMORA_MEDIA_EXPORT MediaBackend *lumora_create_media_backend(MediaBackend::Listener listener)
{
    return new QtMediaBackend(std::move(listener));
}
