// The real recitation pieces on their own: the fetcher's base address (environment, settings
// file, file:///) and the real player (Qt Multimedia, from the media library) on real MP3 files.
#include "platform/audio_player.h"
#include "platform/recitation_fetcher.h"
#include "support/recitation_sandbox.h"
#include "support/test_support.h"

#include <QFile>
#include <QRegularExpression>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

class RecitationPlatformTest : public QObject {
    Q_OBJECT

    RecitationSandbox m_sandbox;
    QByteArray m_tone;

    // Fetches ayah 1:1 into the documents folder; the error text, or empty on success.
    QString fetchOne(const QString &remote = QStringLiteral("data/Verdani_128kbps/001001.mp3"))
    {
        RecitationFetcher fetcher;
        QString error = QStringLiteral("<not called>");
        bool done = false;
        fetcher.fetch(remote, m_sandbox.cached(1, 1), this, [&](const QString &e) {
            error = e;
            done = true;
        });
        if (!QTest::qWaitFor([&] { return done; }, 10000))
            return QStringLiteral("<timed out>");
        return error;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_sandbox.setUp());
        QVERIFY(m_sandbox.serveSurah(1, 1, 300));
        m_tone = m_sandbox.tone(1, 1);
    }

    void init()
    {
        m_sandbox.clearDocuments();
        m_sandbox.server.resetHits();
        QSettings settings(RecitationFetcher::settingsFilePath(), QSettings::IniFormat);
        settings.clear();
    }

    void baseAddress_data()
    {
        QTest::addColumn<QString>("environment");
        QTest::addColumn<QString>("settings");
        QTest::addColumn<bool>("fetched");
        const QString server = m_sandbox.server.baseUrl();
        QTest::newRow("environment") << server << QString() << true;
        QTest::newRow("settings file") << QString() << server << true;
        QTest::newRow("settings file, no trailing slash") << QString() << server.chopped(1) << true;
        QTest::newRow("environment before settings") << server << "http://127.0.0.1:1/" << true;
        QTest::newRow("none") << QString() << QString() << false;
    }

    void baseAddress()
    {
        QFETCH(QString, environment);
        QFETCH(QString, settings);
        QFETCH(bool, fetched);
        if (environment.isEmpty())
            qunsetenv("LUMORA_RECITATION_URL");
        else
            RecitationSandbox::useBaseAddress(environment);
        if (!settings.isEmpty()) {
            QSettings file(RecitationFetcher::settingsFilePath(), QSettings::IniFormat);
            file.setValue(RecitationFetcher::settingsKey, settings);
        }
        // The settings file lives in the user's configuration folder.
        QVERIFY(RecitationFetcher::settingsFilePath().startsWith(m_sandbox.root.filePath("config")));

        const QString error = fetchOne();
        if (fetched) {
            QCOMPARE(error, QString());
            QCOMPARE(readFile(m_sandbox.cached(1, 1)), m_tone);
            QCOMPARE(m_sandbox.server.totalHits(), 1);
        } else {
            QCOMPARE(error, RecitationFetcher::addressNotSetText());
            QVERIFY(error.contains(RecitationFetcher::settingsFilePath()));
            QCOMPARE(m_sandbox.server.totalHits(), 0);
            QVERIFY(!QFile::exists(m_sandbox.cached(1, 1)));
        }
        RecitationSandbox::useBaseAddress(m_sandbox.server.baseUrl());
    }

    void unusableAddress_data()
    {
        QTest::addColumn<QString>("address");
        QTest::newRow("not an address") << "::nonsense";
        QTest::newRow("relative") << "recitations/";
        QTest::newRow("other scheme") << "ftp://127.0.0.1/";
    }

    void unusableAddress()
    {
        QFETCH(QString, address);
        RecitationSandbox::useBaseAddress(address);
        QCOMPARE(fetchOne(), RecitationFetcher::addressInvalidText());
        RecitationSandbox::useBaseAddress(m_sandbox.server.baseUrl());
    }

    // An archive on a local disk, through the same code.
    void fileBaseAddress()
    {
        QTemporaryDir archive;
        QVERIFY(writeFile(archive.filePath("data/Verdani_128kbps/001001.mp3"), m_tone));
        RecitationSandbox::useBaseAddress(QUrl::fromLocalFile(archive.path()).toString() + "/");
        QCOMPARE(fetchOne(), QString());
        QCOMPARE(readFile(m_sandbox.cached(1, 1)), m_tone);
        QCOMPARE(fetchOne(QStringLiteral("data/Verdani_128kbps/001002.mp3")), QStringLiteral("файл не найден"));
        RecitationSandbox::useBaseAddress(m_sandbox.server.baseUrl());
    }

    void recognisesMp3_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("audio");
        QTest::newRow("lame's output") << m_tone << true;
        QTest::newRow("ID3 tag first") << QByteArray("ID3\x04\x00\x00\x00\x00\x00\x00", 10) << true;
        QTest::newRow("HTML") << QByteArray("<!DOCTYPE html><html></html>") << false;
        QTest::newRow("empty") << QByteArray() << false;
        QTest::newRow("sync with the reserved layer") << QByteArray("\xFF\xF9\x50\xC4", 4) << false;
        QTest::newRow("sync with a bad bitrate") << QByteArray("\xFF\xFB\xF0\xC4", 4) << false;
    }

    void recognisesMp3()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, audio);
        QCOMPARE(RecitationFetcher::looksLikeMp3(bytes), audio);
    }

    // --- The real player --------------------------------------------------------------------

    // Whether a library whose file name contains `name` is mapped into this process.
    static bool mapped(const char *name)
    {
        QFile maps(QStringLiteral("/proc/self/maps"));
        return maps.open(QIODevice::ReadOnly) && maps.readAll().contains(name);
    }

    // Runs first among the player's tests: the first play of the process.
    void qtMultimediaLoadsOnTheFirstPlay()
    {
#if !defined(Q_OS_LINUX)
        QSKIP("reads /proc/self/maps");
#endif
        QVERIFY(writeFile(m_sandbox.cached(1, 1), m_tone));
        std::unique_ptr<AudioPlayer> player(AudioPlayer::create(nullptr));
        QVERIFY(!mapped("libQt6Multimedia"));
        QVERIFY(!mapped("libpulse"));
        std::optional<AudioPlayer::Outcome> outcome;
        player->play(m_sandbox.cached(1, 1), [&](AudioPlayer::Outcome o, const QString &) { outcome = o; });
        QVERIFY(mapped("libQt6Multimedia"));
        QTRY_VERIFY(outcome);
        QCOMPARE(*outcome, AudioPlayer::Outcome::Started);
    }

    void missingMediaLibraryFailsEveryPlay()
    {
        QVERIFY(writeFile(m_sandbox.cached(1, 1), m_tone));
        QTemporaryDir empty;
        const QStringList usual = AudioPlayer::setMediaLibraryFolders({empty.path()});
        std::unique_ptr<AudioPlayer> player(AudioPlayer::create(nullptr));
        QSignalSpy ended(player.get(), &AudioPlayer::completed);
        // Said once in the log, with the loader's reasons.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Sound playback is unavailable")));
        for (int attempt = 0; attempt < 2; ++attempt) {
            QList<std::pair<AudioPlayer::Outcome, QString>> calls;
            player->play(m_sandbox.cached(1, 1), [&](AudioPlayer::Outcome o, const QString &e) { calls.append({o, e}); });
            QVERIFY(calls.isEmpty());  // later, as every outcome
            QTRY_COMPARE(calls.size(), 1);
            QCOMPARE(calls.first().first, AudioPlayer::Outcome::Failed);
            QCOMPARE(calls.first().second, AudioPlayer::unavailableError());
            player->pause();
            player->stop();
        }
        // A stop before the failure is reported interrupts the request instead.
        QList<AudioPlayer::Outcome> interrupted;
        player->play(m_sandbox.cached(1, 1), [&](AudioPlayer::Outcome o, const QString &) { interrupted << o; });
        player->stop();
        QTest::qWait(50);
        QCOMPARE(interrupted, QList{AudioPlayer::Outcome::Interrupted});
        QVERIFY(ended.isEmpty());

        // Found again in its usual place: the same player plays.
        AudioPlayer::setMediaLibraryFolders(usual);
        std::optional<AudioPlayer::Outcome> outcome;
        player->play(m_sandbox.cached(1, 1), [&](AudioPlayer::Outcome o, const QString &) { outcome = o; });
        QTRY_VERIFY(outcome);
        QCOMPARE(*outcome, AudioPlayer::Outcome::Started);
        QVERIFY(ended.wait(5000));
    }

    void playerPlaysToTheEnd()
    {
        QVERIFY(writeFile(m_sandbox.cached(1, 1), m_tone));
        std::unique_ptr<AudioPlayer> player(AudioPlayer::create(nullptr));
        QSignalSpy ended(player.get(), &AudioPlayer::completed);
        std::optional<AudioPlayer::Outcome> outcome;
        player->play(m_sandbox.cached(1, 1), [&](AudioPlayer::Outcome o, const QString &) { outcome = o; });
        QTRY_VERIFY(outcome);
        QCOMPARE(*outcome, AudioPlayer::Outcome::Started);
        QVERIFY(ended.isEmpty());
        QVERIFY(ended.wait(5000));
        // Again, the same file: started and ended again.
        outcome.reset();
        player->play(m_sandbox.cached(1, 1), [&](AudioPlayer::Outcome o, const QString &) { outcome = o; });
        QTRY_VERIFY(outcome);
        QCOMPARE(*outcome, AudioPlayer::Outcome::Started);
        QVERIFY(ended.wait(5000));
        QCOMPARE(ended.size(), 2);
    }

    void playerFailsOnAFileThatIsNotAudio()
    {
        QVERIFY(writeFile(m_sandbox.cached(1, 1), "<html><body>Not Found</body></html>\n"));
        std::unique_ptr<AudioPlayer> player(AudioPlayer::create(nullptr));
        QSignalSpy ended(player.get(), &AudioPlayer::completed);
        int calls = 0;
        QString error;
        player->play(m_sandbox.cached(1, 1), [&](AudioPlayer::Outcome o, const QString &e) {
            ++calls;
            if (o == AudioPlayer::Outcome::Failed)
                error = e;
        });
        QTRY_COMPARE(calls, 1);
        QCOMPARE(error, QStringLiteral("файл не является аудиофайлом"));
        QTest::qWait(300);
        QCOMPARE(calls, 1);
        QVERIFY(ended.isEmpty());
    }

    void playerRequestEndedByANewerOneOrStop_data()
    {
        QTest::addColumn<bool>("byStop");
        QTest::newRow("newer request") << false;
        QTest::newRow("stop") << true;
    }

    void playerRequestEndedByANewerOneOrStop()
    {
        QFETCH(bool, byStop);
        QVERIFY(writeFile(m_sandbox.cached(1, 1), m_tone));
        std::unique_ptr<AudioPlayer> player(AudioPlayer::create(nullptr));
        QSignalSpy ended(player.get(), &AudioPlayer::completed);
        QList<AudioPlayer::Outcome> first, second;
        player->play(m_sandbox.cached(1, 1), [&](AudioPlayer::Outcome o, const QString &) { first << o; });
        if (byStop)
            player->stop();
        else
            player->play(m_sandbox.cached(1, 1), [&](AudioPlayer::Outcome o, const QString &) { second << o; });
        QCOMPARE(first, QList{AudioPlayer::Outcome::Interrupted});
        if (byStop) {
            QTest::qWait(800);  // longer than the file
            QVERIFY(ended.isEmpty());
        } else {
            QTRY_COMPARE(second, QList{AudioPlayer::Outcome::Started});
            QVERIFY(ended.wait(5000));
            QCOMPARE(ended.size(), 1);
        }
    }

    void playerReleasedWhileLoadingSaysNothing()
    {
        QVERIFY(writeFile(m_sandbox.cached(1, 1), m_tone));
        int calls = 0;
        auto *player = AudioPlayer::create(nullptr);
        player->play(m_sandbox.cached(1, 1), [&](AudioPlayer::Outcome, const QString &) { ++calls; });
        delete player;
        QTest::qWait(300);
        QCOMPARE(calls, 0);
    }
};

QTEST_MAIN(RecitationPlatformTest)
#include "tst_recitation_platform.moc"
