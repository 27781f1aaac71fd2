#pragma once

// The real player, wrapped so that a test sees every request, start, end and failure of every
// player the app makes, with the time each happened. The app's services make the reader pages'
// players with factory().
#include "recitation/audio_player.h"

#include <QElapsedTimer>
#include <QList>
#include <QPointer>

#include <memory>

class RecordingAudioPlayer final : public AudioPlayer {
public:
    enum class Kind { Requested, Started, Rejected, Failed, Interrupted, Completed, BrokeDown };
    struct Event {
        Kind kind;
        QString path;
        qint64 ms;  // on clock()
    };

    static QList<Event> &journal()
    {
        static QList<Event> events;
        return events;
    }
    // Every player made since factory(); a null entry is a player that is gone.
    static QList<QPointer<RecordingAudioPlayer>> &made()
    {
        static QList<QPointer<RecordingAudioPlayer>> players;
        return players;
    }
    static qint64 now()
    {
        static QElapsedTimer clock;
        if (!clock.isValid())
            clock.start();
        return clock.elapsed();
    }
    // Starts a new journal; the players it makes wrap real ones from one media library.
    static AudioPlayer::Factory factory()
    {
        journal().clear();
        made().clear();
        return [library = std::make_shared<MediaLibrary>()](QObject *parent) -> AudioPlayer * {
            auto *player = new RecordingAudioPlayer(library, parent);
            made() << player;
            return player;
        };
    }
    // The events of one kind, from `since` on.
    static QList<Event> events(Kind kind, qint64 since = 0)
    {
        QList<Event> out;
        for (const Event &e : std::as_const(journal())) {
            if (e.kind == kind && e.ms >= since)
                out << e;
        }
        return out;
    }
    static int alive()
    {
        int n = 0;
        for (const auto &p : std::as_const(made()))
            n += p ? 1 : 0;
        return n;
    }

    RecordingAudioPlayer(std::shared_ptr<MediaLibrary> library, QObject *parent)
        : AudioPlayer(parent), m_real(AudioPlayer::createMediaPlayer(std::move(library), nullptr))
    {
        connect(m_real.get(), &AudioPlayer::completed, this, [this] {
            record(Kind::Completed);
            Q_EMIT completed();
        });
        connect(m_real.get(), &AudioPlayer::failed, this, [this](const QString &error) {
            record(Kind::BrokeDown);
            Q_EMIT failed(error);
        });
    }

    void play(const QString &path, PlayDone done) override
    {
        m_path = path;
        record(Kind::Requested);
        m_real->play(path, recorded(path, std::move(done)));
    }
    // Journalled with an empty path.
    void playData(const QByteArray &data, PlayDone done) override
    {
        m_path.clear();
        record(Kind::Requested);
        m_real->playData(data, recorded({}, std::move(done)));
    }
    void pause() override { m_real->pause(); }
    void stop() override { m_real->stop(); }

private:
    void record(Kind kind) { journal().append({kind, m_path, now()}); }
    static PlayDone recorded(const QString &path, PlayDone done)
    {
        return [path, done = std::move(done)](Outcome outcome, const QString &error) {
            Kind kind = Kind::Interrupted;
            switch (outcome) {
            case Outcome::Started:
                kind = Kind::Started;
                break;
            case Outcome::Rejected:
                kind = Kind::Rejected;
                break;
            case Outcome::Failed:
                kind = Kind::Failed;
                break;
            case Outcome::Interrupted:
                break;
            }
            journal().append({kind, path, now()});
            done(outcome, error);
        };
    }

    std::unique_ptr<AudioPlayer> m_real;
    QString m_path;
};
