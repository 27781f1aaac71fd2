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
        holding() = false;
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
    // While true, every play request waits here before it reaches the real player, as a file
    // that is slow to load would: the gap between two ayahs held open. release() passes on
    // what waits; a stop or a newer request ends it as the real player would.
    static bool &holding()
    {
        static bool held = false;
        return held;
    }
    static void release()
    {
        holding() = false;
        for (const auto &p : std::as_const(made())) {
            if (p && p->m_held)
                std::exchange(p->m_held, nullptr)();
        }
    }
    // Whether any player has a request waiting.
    static bool anyHeld()
    {
        for (const auto &p : std::as_const(made())) {
            if (p && p->m_held)
                return true;
        }
        return false;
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
        dropHeld();
        m_path = path;
        record(Kind::Requested);
        PlayDone journalled = recorded(path, std::move(done));
        if (holding()) {
            m_heldDone = journalled;
            m_held = [this, path, journalled] {
                m_heldDone = nullptr;
                m_real->play(path, journalled);
            };
            return;
        }
        m_real->play(path, std::move(journalled));
    }
    // Journalled with an empty path.
    void playData(const QByteArray &data, PlayDone done) override
    {
        dropHeld();
        m_path.clear();
        record(Kind::Requested);
        PlayDone journalled = recorded({}, std::move(done));
        if (holding()) {
            m_heldDone = journalled;
            m_held = [this, data, journalled] {
                m_heldDone = nullptr;
                m_real->playData(data, journalled);
            };
            return;
        }
        m_real->playData(data, std::move(journalled));
    }
    void pause() override { m_real->pause(); }
    void setRate(double rate) override { m_real->setRate(rate); }
    void stop() override
    {
        dropHeld();
        m_real->stop();
    }

private:
    void record(Kind kind) { journal().append({kind, m_path, now()}); }
    // A request that waits is ended, unplayed, by the next one or a stop.
    void dropHeld()
    {
        m_held = nullptr;
        if (PlayDone done = std::exchange(m_heldDone, nullptr))
            done(Outcome::Interrupted, {});
    }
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
    std::function<void()> m_held;
    PlayDone m_heldDone;
};
