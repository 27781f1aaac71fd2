// The rules between the media library and recitation, on their own: what an end of media means
// by where the file stands (played again, failed, ignored, its end), and which of the library's
// events the audio player passes on, with a scripted library loaded in place of the real one.
#include "recitation/audio_player.h"
#include "recitation/playback_phase.h"
#include "support/scripted_media_backend.h"

#include <QLibrary>
#include <QSignalSpy>
#include <QTest>

#include <optional>

Q_DECLARE_METATYPE(PlaybackPhase::Phase)
Q_DECLARE_METATYPE(PlaybackPhase::End)
Q_DECLARE_METATYPE(PlaybackPhase::Stuck)
Q_DECLARE_METATYPE(MediaBackend::Event)

class MediaRulesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void endOfMedia_data()
    {
        using P = PlaybackPhase::Phase;
        using E = PlaybackPhase::End;
        QTest::addColumn<P>("phase");
        QTest::addColumn<int>("replays");  // how often the file was played again already
        QTest::addColumn<qint64>("position");
        QTest::addColumn<qint64>("duration");
        QTest::addColumn<E>("end");
        QTest::newRow("playing, at its end") << P::Playing << 0 << qint64(500) << qint64(500) << E::Finished;
        QTest::newRow("playing, a short file") << P::Playing << 0 << qint64(50) << qint64(150) << E::Finished;
        QTest::newRow("loading, a short file: started too")
            << P::Loading << 0 << qint64(50) << qint64(150) << E::StartedAndFinished;
        QTest::newRow("playing, cut short") << P::Playing << 0 << qint64(20) << qint64(500) << E::PlayAgain;
        QTest::newRow("loading, cut short") << P::Loading << 0 << qint64(0) << qint64(500) << E::PlayAgain;
        QTest::newRow("cut short again") << P::Playing << 1 << qint64(20) << qint64(500) << E::PlayAgain;
        QTest::newRow("cut short once more than allowed") << P::Playing << 2 << qint64(20) << qint64(500) << E::Fail;
        QTest::newRow("playing, just past the cut") << P::Playing << 0 << qint64(100) << qint64(500) << E::Finished;
        QTest::newRow("paused") << P::Paused << 0 << qint64(500) << qint64(500) << E::Ignore;
        QTest::newRow("paused, cut short") << P::Paused << 0 << qint64(20) << qint64(500) << E::Ignore;
        QTest::newRow("stopped or replaced") << P::Idle << 0 << qint64(500) << qint64(500) << E::Ignore;
    }

    void endOfMedia()
    {
        QFETCH(PlaybackPhase::Phase, phase);
        QFETCH(int, replays);
        QFETCH(qint64, position);
        QFETCH(qint64, duration);
        QFETCH(PlaybackPhase::End, end);
        PlaybackPhase file;
        file.request();
        for (int i = 0; i < replays; ++i)
            QCOMPARE(file.endOfMedia(20, 500), PlaybackPhase::End::PlayAgain);
        file.setPhase(phase);
        QCOMPARE(file.endOfMedia(position, duration), end);
        // Done with, but for a file played again or one that is not current.
        const bool goesOn = end == PlaybackPhase::End::PlayAgain || end == PlaybackPhase::End::Ignore;
        QCOMPARE(file.phase(), goesOn ? phase : PlaybackPhase::Phase::Idle);
        // A new request starts its own count.
        file.request();
        QCOMPARE(file.endOfMedia(20, 500), PlaybackPhase::End::PlayAgain);
    }

    // A file that does not start by the deadline or that the player cannot load (stuck), or one
    // that said it started and then stands still (stalled), is set up again once, then given up
    // on; the one set-up is the request's, whether it was spent loading or playing. A file in any
    // other phase is left alone.
    void stuck_data()
    {
        using P = PlaybackPhase::Phase;
        using S = PlaybackPhase::Stuck;
        QTest::addColumn<bool>("playing");  // stalled() asked, else stuck()
        QTest::addColumn<P>("phase");
        QTest::addColumn<int>("setUps");  // how often the file was set up again already
        QTest::addColumn<S>("verdict");
        QTest::newRow("still loading") << false << P::Loading << 0 << S::SetUpAgain;
        QTest::newRow("still loading once set up again") << false << P::Loading << 1 << S::GiveUp;
        QTest::newRow("started") << false << P::Playing << 0 << S::Ignore;
        QTest::newRow("paused") << false << P::Paused << 0 << S::Ignore;
        QTest::newRow("stopped or replaced") << false << P::Idle << 0 << S::Ignore;
        QTest::newRow("stalled, playing") << true << P::Playing << 0 << S::SetUpAgain;
        QTest::newRow("stalled, playing, set up again already") << true << P::Playing << 1 << S::GiveUp;
        QTest::newRow("stalled, loading") << true << P::Loading << 0 << S::Ignore;
        QTest::newRow("stalled, paused") << true << P::Paused << 0 << S::Ignore;
        QTest::newRow("stalled, stopped or replaced") << true << P::Idle << 0 << S::Ignore;
    }
    void stuck()
    {
        QFETCH(bool, playing);
        QFETCH(PlaybackPhase::Phase, phase);
        QFETCH(int, setUps);
        QFETCH(PlaybackPhase::Stuck, verdict);
        PlaybackPhase file;
        file.request();
        for (int i = 0; i < setUps; ++i)
            QCOMPARE(file.stuck(), PlaybackPhase::Stuck::SetUpAgain);
        file.setPhase(phase);
        QCOMPARE(playing ? file.stalled() : file.stuck(), verdict);
        QCOMPARE(file.phase(), verdict == PlaybackPhase::Stuck::GiveUp ? PlaybackPhase::Phase::Idle : phase);
        // A new request has its own set-up again.
        file.request();
        QCOMPARE(file.stuck(), PlaybackPhase::Stuck::SetUpAgain);
    }

    void playerPassesOnTheCurrentFilesEvents_data()
    {
        using Event = MediaBackend::Event;
        QTest::addColumn<bool>("pending");  // a file is asked for and has not started
        QTest::addColumn<Event>("event");
        QTest::addColumn<QString>("outcome");  // of the request asked for
        QTest::addColumn<int>("completed");
        QTest::addColumn<int>("brokeDown");
        QTest::newRow("started") << true << Event::Started << "started" << 0 << 0;
        QTest::newRow("rejected") << true << Event::Rejected << "rejected" << 0 << 0;
        QTest::newRow("failed before its start") << true << Event::Failed << "failed" << 0 << 0;
        QTest::newRow("failed while playing") << false << Event::Failed << QString() << 0 << 1;
        QTest::newRow("its end") << false << Event::EndOfMedia << QString() << 1 << 0;
        // The end of the file before, while the next one loads: it advances nothing.
        QTest::newRow("an end while another file is asked for") << true << Event::EndOfMedia << QString() << 0 << 0;
    }

    void playerPassesOnTheCurrentFilesEvents()
    {
        QFETCH(bool, pending);
        QFETCH(MediaBackend::Event, event);
        QFETCH(QString, outcome);
        QFETCH(int, completed);
        QFETCH(int, brokeDown);
        const QString folder = QStringLiteral(LUMORA_SCRIPTED_MEDIA_DIR);
        QLibrary library(folder + QStringLiteral("/lumora_media"));
        const auto backend
            = reinterpret_cast<ScriptedMediaBackendAccess>(library.resolve(kScriptedMediaBackendAccessName));
        QVERIFY2(backend, qPrintable(library.errorString()));

        std::unique_ptr<AudioPlayer> player(
            AudioPlayer::createMediaPlayer(std::make_shared<MediaLibrary>(QStringList {folder}), nullptr));
        QSignalSpy ends(player.get(), &AudioPlayer::completed);
        QSignalSpy breakdowns(player.get(), &AudioPlayer::failed);
        QStringList outcomes;
        const auto record = [&](AudioPlayer::Outcome o, const QString &) {
            static const char *names[] = {"started", "rejected", "failed", "interrupted"};
            outcomes << QString::fromLatin1(names[int(o)]);
        };
        player->play(QStringLiteral("first.mp3"), record);
        QVERIFY(backend());
        QCOMPARE(backend()->plays, QStringList {"first.mp3"});
        backend()->report(MediaBackend::Event::Started);
        QCOMPARE(outcomes, QStringList {"started"});
        outcomes.clear();
        if (pending)
            player->play(QStringLiteral("second.mp3"), record);

        backend()->report(event, QStringLiteral("не удалось воспроизвести файл"));
        QCOMPARE(outcomes, outcome.isEmpty() ? QStringList() : QStringList {outcome});
        QCOMPARE(ends.size(), completed);
        QCOMPARE(breakdowns.size(), brokeDown);
    }
};

QTEST_MAIN(MediaRulesTest)
#include "tst_media_rules.moc"
