#pragma once

// The real player, wrapped so that a test sees every request, start, end and failure of every
// player the app makes, with the time each happened. install() makes the reader pages' players
// these, through the app's recitation environment.
#include "recitation/audio_player.h"
#include "recitation/recitation_environment.h"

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
    // Every player made since install(); a null entry is a player that is gone.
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
    static void install()
    {
        journal().clear();
        made().clear();
        RecitationEnvironment::standard().makePlayer = [](QObject *parent) -> AudioPlayer * {
            auto *player = new RecordingAudioPlayer(parent);
            made() << player;
            return player;
        };
    }
    static void uninstall() { RecitationEnvironment::standard().makePlayer = &AudioPlayer::createMediaPlayer; }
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

    explicit RecordingAudioPlayer(QObject *parent)
        : AudioPlayer(parent), m_real(AudioPlayer::createMediaPlayer(nullptr))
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
        m_real->play(path, [path, done = std::move(done)](Outcome outcome, const QString &error) {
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
        });
    }
    void pause() override { m_real->pause(); }
    void stop() override { m_real->stop(); }

private:
    void record(Kind kind) { journal().append({kind, m_path, now()}); }

    std::unique_ptr<AudioPlayer> m_real;
    QString m_path;
};
