// The lumora_media library: MediaBackend on QMediaPlayer and QAudioOutput.
#include "platform/log_categories.h"
#include "recitation/media_backend.h"
#include "recitation/playback_phase.h"

#include <QAudioDevice>
#include <QAudioOutput>
#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QObject>
#include <QTimer>
#include <QUrl>

#include <atomic>
#include <chrono>
#include <cstring>
#include <memory>
#include <optional>
#include <thread>

#ifdef LUMORA_MEDIA_GLIB
#include <glib.h>
#endif
#ifdef LUMORA_MEDIA_PULSE
#include <pulse/context.h>
#include <pulse/mainloop.h>
#endif

#if defined(_WIN32)
#define LUMORA_MEDIA_EXPORT extern "C" __declspec(dllexport)
#else
#define LUMORA_MEDIA_EXPORT extern "C" __attribute__((visibility("default")))
#endif

namespace {

bool isBadFile(QMediaPlayer::Error error)
{
    return error == QMediaPlayer::ResourceError || error == QMediaPlayer::FormatError;
}

QString playerErrorText(QMediaPlayer::Error error)
{
    if (isBadFile(error))
        return QStringLiteral("файл не является аудиофайлом");
    if (error == QMediaPlayer::AccessDeniedError)
        return QStringLiteral("нет доступа к файлу");
    return QStringLiteral("не удалось воспроизвести файл");
}

// Without a sound output (no sound server), Qt Multimedia warns on its first use that it cannot
// reach PulseAudio, and GStreamer's sink says the same for every file (which still plays, into
// nothing, and keeps its time). The log says it once in the app's own words instead.
std::atomic<bool> soundless {false};
QtMessageHandler previousMessageHandler = nullptr;

void dropSoundServerWarnings(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if ((type == QtWarningMsg || type == QtCriticalMsg) && soundless.load()) {
        // A server that cannot be reached says so as a warning, one that fails later on (an
        // address that answers nothing) as a critical message (a quoted text), again for every
        // new output.
        const QByteArrayView category(context.category ? context.category : "");
        const QStringView text = QStringView(message).mid(message.startsWith(QLatin1Char('"')) ? 1 : 0);
        if ((type == QtWarningMsg && category.startsWith("qt.multimedia"))
            || text.startsWith(QLatin1String("PulseAudioService:")))
            return;
    }
    if (previousMessageHandler)
        previousMessageHandler(type, context, message);
}

#ifdef LUMORA_MEDIA_GLIB
// GStreamer's PulseAudio device provider, started by each new output, reports a server that
// failed after connecting as if it were an element: GLib warns of the cast, GStreamer of the
// failed assertion. Dropped while there is no sound output; anything else goes on as before.
void dropSoundServerGLibMessages(const gchar *domain, GLogLevelFlags level, const gchar *message, gpointer)
{
    const bool providerFault = message
        && (std::strstr(message, "GstPulseDeviceProvider") || std::strstr(message, "GST_IS_ELEMENT (element)"));
    if (!(soundless.load() && providerFault))
        g_log_default_handler(domain, level, message, nullptr);
}
#endif

// Once for the process, before the first audio output is made.
void checkSoundOutput()
{
    static bool checked = false;
    if (std::exchange(checked, true))
        return;
    soundless = true;  // until the outputs are known: looking for them is what warns
    previousMessageHandler = qInstallMessageHandler(dropSoundServerWarnings);
#ifdef LUMORA_MEDIA_GLIB
    for (const char *domain : {"GLib-GObject", "GStreamer"})
        g_log_set_handler(
            domain, GLogLevelFlags(G_LOG_LEVEL_WARNING | G_LOG_LEVEL_CRITICAL), dropSoundServerGLibMessages, nullptr);
#endif
    soundless = QMediaDevices::audioOutputs().isEmpty();
    if (soundless)
        qCWarning(lcAudio) << "No sound output was found (is a sound server running?): recitation plays on time, "
                              "without sound";
}

// Whether the sound server answers, asked before Qt Multimedia is. Qt asks it on this thread
// (for the outputs, for GStreamer's device list, for each player's sink) and waits for its answer
// as long as libpulse does, half a minute each time: a server that accepts the connection and
// says nothing would hold the window that long, over and over. This asks on a thread of its own,
// with a connection of its own that gives up after `waitMs`, so the thread always ends.
class SoundServerProbe {
public:
    enum Answer { Pending, Answers, Absent, Silent };
    // A sound server answers within milliseconds; this leaves room for a loaded machine.
    static constexpr int waitMs = 4000;

    // Asks once, from now; answer() says how it went.
    SoundServerProbe()
    {
#ifdef LUMORA_MEDIA_PULSE
        std::thread([answer = _answer] { answer->store(ask()); }).detach();
#else
        _answer->store(Answers);  // no PulseAudio here: nothing to wait for
#endif
    }
    Answer answer() const
    {
        return Answer(_answer->load());
    }

private:
#ifdef LUMORA_MEDIA_PULSE
    static Answer ask()
    {
        using Clock = std::chrono::steady_clock;
        const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(waitMs);
        pa_mainloop *loop = pa_mainloop_new();
        if (!loop)
            return Absent;
        pa_context *context = pa_context_new(pa_mainloop_get_api(loop), "Lumora");
        Answer answer = Absent;
        // The server Qt would use (PULSE_SERVER, client.conf, the runtime folder), not started
        // if it is not running: then Qt finds none at once, as before.
        if (context && pa_context_connect(context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) >= 0) {
            for (;;) {
                const pa_context_state_t state = pa_context_get_state(context);
                if (state == PA_CONTEXT_READY) {
                    answer = Answers;
                    break;
                }
                if (!PA_CONTEXT_IS_GOOD(state))
                    break;
                const auto left = std::chrono::duration_cast<std::chrono::microseconds>(deadline - Clock::now());
                if (left.count() <= 0) {
                    answer = Silent;
                    break;
                }
                if (pa_mainloop_prepare(loop, int(left.count())) < 0 || pa_mainloop_poll(loop) < 0
                    || pa_mainloop_dispatch(loop) < 0)
                    break;
            }
            pa_context_disconnect(context);
        }
        if (context)
            pa_context_unref(context);
        pa_mainloop_free(loop);
        return answer;
    }
#endif

    std::shared_ptr<std::atomic<int>> _answer = std::make_shared<std::atomic<int>>(Pending);
};

QString soundServerSilentText()
{
    return QStringLiteral("звуковой сервер не отвечает");
}

class QtMediaBackend final : public MediaBackend {
public:
    explicit QtMediaBackend(Listener listener) : _listener(std::move(listener))
    {
        _startDeadline.setSingleShot(true);
        QObject::connect(&_startDeadline, &QTimer::timeout, _context.get(), [this] { stuck(std::nullopt); });
        _stallWatch.setInterval(PlaybackPhase::stallMs / 2);
        QObject::connect(&_stallWatch, &QTimer::timeout, _context.get(), [this] { checkMoving(); });
        _probeWatch.setInterval(20);
        QObject::connect(&_probeWatch, &QTimer::timeout, _context.get(), [this] { checkSoundServer(); });
    }

    ~QtMediaBackend() override
    {
        // Nothing reaches the listener any more.
        _context.reset();
        dropPlayer();
    }

    void play(const QString &path) override
    {
        _phase.request();
        _resuming = false;
        start(path, {});
    }

    void playData(const QByteArray &data) override
    {
        _phase.request();
        _resuming = false;
        start({}, data);
    }

    void pause() override
    {
        _startDeadline.stop();
        _stallWatch.stop();
        if (_phase.phase() == Phase::Playing)
            _phase.setPhase(Phase::Paused);
        if (_player)
            _player->pause();
    }

    void stop() override
    {
        _startDeadline.stop();
        _stallWatch.stop();
        backToNormalRate();
        _phase.setPhase(Phase::Idle);
        if (_player)
            _player->stop();
    }

    void setRate(double rate) override
    {
        _rate = rate;
        if (_player && _phase.phase() == Phase::Playing)
            _player->setPlaybackRate(rate);
    }

private:
    using Phase = PlaybackPhase::Phase;

    // Stopped at another rate, Qt 6.4's player fails to load the next file: back to 1 while it
    // still plays (checkStarted sets the rate again).
    void backToNormalRate()
    {
        if (_player && _phase.phase() == Phase::Playing && _player->playbackRate() != 1.0)
            _player->setPlaybackRate(1.0);
    }

    // Sets the file (at `path`, or `data` when it is held in memory) up on the player and plays
    // it; the phase is Loading.
    void start(const QString &path, const QByteArray &data)
    {
        _stallWatch.stop();
        _startingPath = path;
        _startingData = data;
        // A new player first hears from the sound server, away from this thread.
        if (!_player && !std::exchange(_serverHeard, false)) {
            // An answer that came while nothing was asked for may be stale: asked afresh.
            if (_probe && _probe->answer() != SoundServerProbe::Pending)
                _probe.reset();
            if (!_probe)
                _probe.emplace();
            _probeWatch.start();
            return;
        }
        ensurePlayer();
        const quint64 request = ++_requests;
        // Handed over as an open file, not by address. From an address, Qt 6.4's GStreamer player
        // starts reading the file on its own threads while it still sets the new source up on
        // this one, and then seeks it to its start with the stop set to the duration known at
        // that moment. When the decoder is linked first, the duration is not known yet: the stop
        // is 0 and the file "ends" after its first frame (some 20 ms: the skipped ayahs), or the
        // seek and the linking lock each other out and the app hangs. From a device, the data
        // is fed from this thread's event loop, so nothing is linked before the set-up is done.
        // A new device is also a new source: the same file again is read afresh, so a file that
        // failed to load fails again and a file replaced on disk is read.
        // Only a regular file is opened: opening a pipe waits, on this thread, for a writer that
        // may never come, and a device never ends. Anything else is no audio file.
        // A file held in memory is read from a buffer of its own, the same way.
        std::unique_ptr<QIODevice> source;
        QFile *file = nullptr;
        if (data.isEmpty()) {
            source = std::make_unique<QFile>(path);
            file = static_cast<QFile *>(source.get());
        } else {
            auto buffer = std::make_unique<QBuffer>();
            buffer->setData(data);
            source = std::move(buffer);
        }
        const bool regular = !file || QFileInfo(path).isFile();
        if (!regular || !source->open(QIODevice::ReadOnly)) {
            const Event event = regular ? Event::Failed : Event::Rejected;
            const QString error = file && regular && file->error() == QFileDevice::PermissionsError
                ? playerErrorText(QMediaPlayer::AccessDeniedError)
                : playerErrorText(QMediaPlayer::ResourceError);
            _player->stop();
            QMetaObject::invokeMethod(
                _context.get(),
                [this, request, event, error] {
                    if (request == _requests && _phase.phase() == Phase::Loading) {
                        _phase.setPhase(Phase::Idle);
                        _listener(event, error);
                    }
                },
                Qt::QueuedConnection);
            return;
        }
        // With an empty address Qt never starts the device: it takes it for no source at all.
        _player->setSourceDevice(
            source.get(), data.isEmpty() ? QUrl::fromLocalFile(path) : QUrl(QStringLiteral("memory:ayah.mp3")));
        _source = std::move(source);  // the previous one is the player's no more
        _player->play();
        _startDeadline.start(PlaybackPhase::startDeadlineMs);
        QMetaObject::invokeMethod(
            _context.get(), [this] { checkStarted(); }, Qt::QueuedConnection);
    }

    // While a new player waits for the sound server's answer: with one (or none there at all),
    // the file requested meanwhile is set up; without, it fails in so many words, and the next
    // play asks again.
    void checkSoundServer()
    {
        if (_phase.phase() != Phase::Loading) {
            _probeWatch.stop();  // paused or stopped meanwhile; the answer waits for the next play
            return;
        }
        const SoundServerProbe::Answer answer = _probe->answer();
        if (answer == SoundServerProbe::Pending)
            return;
        _probeWatch.stop();
        _probe.reset();
        if (answer == SoundServerProbe::Silent) {
            qCWarning(lcAudio) << "The sound server accepts the connection but does not answer:"
                               << "nothing is played until it does";
            _phase.setPhase(Phase::Idle);
            _listener(Event::Failed, soundServerSilentText());
            return;
        }
        _serverHeard = true;
        start(_startingPath, _startingData);
    }

    // The file requested last did not start in time, or the player could not load it (`error`,
    // none for the deadline): the player may be stuck on it (see PlaybackPhase::stuck).
    void stuck(std::optional<QMediaPlayer::Error> error)
    {
        recover(_phase.stuck(),
            error ? QStringLiteral("The player could not load") : QStringLiteral("The player did not start"), error,
            std::nullopt);
    }

    // What PlaybackPhase said of a stuck player: set the file up again on a new one (`why` goes to
    // the log), going on from `resumeAt` when it had started, or give up on it with `error`.
    void recover(PlaybackPhase::Stuck verdict, const QString &why, std::optional<QMediaPlayer::Error> error,
        std::optional<qint64> resumeAt)
    {
        switch (verdict) {
        case PlaybackPhase::Stuck::Ignore:
            return;
        case PlaybackPhase::Stuck::SetUpAgain:
            qCWarning(lcAudio).noquote() << why
                                         << (_startingData.isEmpty() ? _startingPath
                                                                     : QStringLiteral("a file in memory"))
                    + QStringLiteral(": set up again on a new player");
            dropPlayer();
            _resuming = resumeAt.has_value();
            _resumeAt = resumeAt.value_or(0);
            _phase.setPhase(Phase::Loading);
            start(_startingPath, _startingData);
            return;
        case PlaybackPhase::Stuck::GiveUp:
            dropPlayer();
            if (error)
                _listener(isBadFile(*error) ? Event::Rejected : Event::Failed, playerErrorText(*error));
            else
                _listener(Event::Failed, playerErrorText(QMediaPlayer::NoError));
            return;
        }
    }

    // Takes the player down, with the output and the file it read; the next play makes them anew.
    void dropPlayer()
    {
        if (!_player)
            return;
        QObject::disconnect(_player.get(), nullptr, _context.get(), nullptr);
        _player->stop();
        // The source is taken down while the player is whole: Qt 6.4 otherwise removes the
        // decoder's pads during its own destruction and calls back into what is gone.
        _player->setSource(QUrl());
        _player.reset();
        _output.reset();
        _source.reset();
    }

    // The media pipeline is made on the first play: every reader page has a player, and most
    // pages are only read.
    void ensurePlayer()
    {
        if (_player)
            return;
        checkSoundOutput();
        _output = std::make_unique<QAudioOutput>();
        _player = std::make_unique<QMediaPlayer>();
        _player->setAudioOutput(_output.get());
        QObject *context = _context.get();
        QObject::connect(
            _player.get(), &QMediaPlayer::mediaStatusChanged, context, [this](QMediaPlayer::MediaStatus status) {
                if (status == QMediaPlayer::EndOfMedia)
                    endOfMedia();
                else
                    checkStarted();
            });
        QObject::connect(_player.get(), &QMediaPlayer::playbackStateChanged, context, [this] { checkStarted(); });
        QObject::connect(_player.get(), &QMediaPlayer::errorOccurred, context,
            [this](QMediaPlayer::Error error, const QString &text) {
                qCDebug(lcAudio) << "player error" << error << text;
                // GStreamer may report more than one error for one file: the first decides.
                const Phase phase = _phase.phase();
                if (phase == Phase::Loading) {
                    // The player is not to be taken down while it reports: from the loop, unless
                    // the file was stopped or replaced meanwhile (a second error finds it replaced).
                    _startDeadline.stop();
                    QMetaObject::invokeMethod(
                        _context.get(),
                        [this, request = _requests, error] {
                            if (request == _requests && _phase.phase() == Phase::Loading)
                                stuck(error);
                        },
                        Qt::QueuedConnection);
                    return;
                }
                _phase.setPhase(Phase::Idle);
                if (phase == Phase::Playing || phase == Phase::Paused)
                    _listener(Event::Failed, playerErrorText(error));
            });
    }

    void checkStarted()
    {
        if (_phase.phase() != Phase::Loading || !_player || _player->playbackState() != QMediaPlayer::PlayingState)
            return;
        const auto status = _player->mediaStatus();
        if (status != QMediaPlayer::BufferedMedia && status != QMediaPlayer::BufferingMedia)
            return;
        _startDeadline.stop();
        _phase.setPhase(Phase::Playing);
        _lastPosition = -1;
        _stallWatch.start();
        // The speed is given to each file once it plays. Set on a stopped player, Qt 6.4's seek
        // with the rate leaves the next file standing still; and the player keeps the rate it
        // was given over a new file but plays that one at 1: so it goes through 1 first.
        if (_rate != 1.0 || _player->playbackRate() != 1.0) {
            _player->setPlaybackRate(1.0);
            _player->setPlaybackRate(_rate);
        }
        if (std::exchange(_resuming, false)) {
            // Set up again after a stall: on from where it stood; recitation knows it plays.
            qCDebug(lcAudio) << "resumed at" << _resumeAt << "ms";
            if (_resumeAt > 0)
                _player->setPosition(_resumeAt);
            return;
        }
        qCDebug(lcAudio) << "started at" << _player->position() << "ms";
        _listener(Event::Started, {});
    }

    // Every half of PlaybackPhase::stallMs while the file plays: a position that stood still
    // through two looks is a player stuck on it.
    void checkMoving()
    {
        if (_phase.phase() != Phase::Playing || !_player || _player->playbackState() != QMediaPlayer::PlayingState) {
            _lastPosition = -1;
            _stillLooks = 0;
            return;
        }
        const qint64 position = _player->position();
        _stillLooks = position == _lastPosition ? _stillLooks + 1 : 0;
        _lastPosition = position;
        if (_stillLooks < 2)
            return;
        _stillLooks = 0;
        recover(_phase.stalled(), QStringLiteral("The player stood still at %1 ms of").arg(position), std::nullopt,
            position);
    }

    void endOfMedia()
    {
        _stallWatch.stop();
        // An end within the first frames of a longer file is not its end (see play()): played
        // again from there, Qt's seek carries the real duration and the file plays whole. The end
        // of a file paused or stopped since is not recitation's business.
        const qint64 duration = _player->duration();
        const qint64 position = _player->position();
        qCDebug(lcAudio) << "end of media at" << position << "ms of" << duration << "ms";
        switch (_phase.endOfMedia(position, duration)) {
        case PlaybackPhase::End::Ignore:
            return;
        case PlaybackPhase::End::PlayAgain:
            qCDebug(lcAudio) << "ended at" << position << "ms of" << duration << "ms; played again";
            _player->play();
            return;
        case PlaybackPhase::End::Fail:
            _listener(Event::Failed, playerErrorText(QMediaPlayer::NoError));
            return;
        case PlaybackPhase::End::StartedAndFinished:
            // A file too short to be seen starting has started all the same.
            _listener(Event::Started, {});
            if (_phase.phase() != Phase::Idle)
                return;  // the listener asked for another file
            break;
        case PlaybackPhase::End::Finished:
            break;
        }
        _listener(Event::EndOfMedia, {});
    }

    Listener _listener;
    // Receives the player's signals; gone first, so none arrives during destruction.
    std::unique_ptr<QObject> _context = std::make_unique<QObject>();
    std::unique_ptr<QAudioOutput> _output;
    std::unique_ptr<QIODevice> _source;  // the file the player reads
    std::unique_ptr<QMediaPlayer> _player;  // destroyed before the file it reads and the output it plays into
    PlaybackPhase _phase;
    quint64 _requests = 0;
    // Until the file requested last has started (stuck).
    QTimer _startDeadline;
    QString _startingPath;
    QByteArray _startingData;
    // While it plays (checkMoving), and where a file set up again after a stall goes on from.
    QTimer _stallWatch;
    qint64 _lastPosition = -1;
    int _stillLooks = 0;
    bool _resuming = false;
    qint64 _resumeAt = 0;
    // Before a new player is made: the sound server's answer, awaited (see SoundServerProbe).
    std::optional<SoundServerProbe> _probe;
    QTimer _probeWatch;
    bool _serverHeard = false;
    double _rate = 1.0;
};

}  // namespace

LUMORA_MEDIA_EXPORT MediaBackend *lumora_create_media_backend(MediaBackend::Listener listener)
{
    return new QtMediaBackend(std::move(listener));
}
