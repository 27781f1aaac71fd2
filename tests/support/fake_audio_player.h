#pragma once

// A player whose requests the test completes by hand: start, fail, or play to the end.
#include "recitation/audio_player.h"

#include <QList>
#include <QPointer>
#include <QStringList>

class FakeAudioPlayer : public AudioPlayer {
public:
    explicit FakeAudioPlayer(QObject *parent) : AudioPlayer(parent) { }

    // Every path asked for, in order; a file played from memory is an empty path here, and its
    // bytes are in `data`.
    QStringList requests;
    QList<QByteArray> data;
    int pauses = 0;
    int stops = 0;

    bool hasPending() const { return bool(m_pending); }
    void start() { complete(Outcome::Started, {}); }
    void fail(const QString &error) { complete(Outcome::Failed, error); }
    void reject(const QString &error) { complete(Outcome::Rejected, error); }
    void finish() { Q_EMIT completed(); }
    // The player's error while the file plays.
    void breakDown(const QString &error) { Q_EMIT failed(error); }

    void play(const QString &path, PlayDone done) override
    {
        complete(Outcome::Interrupted, {});
        requests << path;
        m_pending = std::move(done);
    }
    void playData(const QByteArray &bytes, PlayDone done) override
    {
        play(QString(), std::move(done));
        data << bytes;
    }
    void pause() override { ++pauses; }
    void stop() override
    {
        ++stops;
        complete(Outcome::Interrupted, {});
    }

    // A factory of fakes, each appended to `made` as it is made.
    static AudioPlayer::Factory factory(QList<QPointer<FakeAudioPlayer>> *made)
    {
        return [made](QObject *parent) {
            auto *player = new FakeAudioPlayer(parent);
            *made << player;
            return player;
        };
    }

private:
    void complete(Outcome outcome, const QString &error)
    {
        if (PlayDone done = std::exchange(m_pending, nullptr))
            done(outcome, error);
    }
    PlayDone m_pending;
};
