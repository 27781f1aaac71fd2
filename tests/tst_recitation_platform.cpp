// The real recitation pieces on their own: the fetcher's base address (environment, settings
// file, file:///) and the real player (Qt Multimedia, from the media library) on real MP3 files.
#include "recitation/audio_player.h"
#include "recitation/recitation_fetcher.h"
#include "support/recitation_sandbox.h"
#include "support/test_support.h"

#include <QFile>
#include <QRandomGenerator>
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

    void recognisesMpegAudio_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("audio");
        QByteArray random(30000, Qt::Uninitialized);
        QRandomGenerator(14).fillRange(reinterpret_cast<quint32 *>(random.data()), random.size() / 4);
        // An ID3v2.4 tag of 20 bytes (the size is syncsafe), then what follows it.
        const QByteArray tag = QByteArray("ID3\x04\x00\x00\x00\x00\x00\x14", 10) + QByteArray(20, '\0');
        // MPEG 1 layer III, 128 kbit/s, 44.1 kHz, no padding: 417 bytes a frame.
        const QByteArray frame = QByteArray("\xFF\xFB\x90\x00", 4) + QByteArray(413, '\0');
        const QByteArray id3v1 = "TAG" + QByteArray(125, ' ');
        QTest::newRow("lame's output") << m_tone << true;
        QTest::newRow("ID3 tag, then lame's frames") << tag + m_tone << true;
        QTest::newRow("ID3, then random bytes") << "ID3" + random << false;
        QTest::newRow("ID3 tag, then random bytes") << tag + random << false;
        QTest::newRow("ID3 tag alone") << tag << false;
        QTest::newRow("a frame header, then random bytes") << m_tone.left(4) + random << false;
        QTest::newRow("lame's frames after junk") << "junk" + m_tone << false;
        QTest::newRow("two frames, the whole file") << frame + frame << true;
        QTest::newRow("two frames and an ID3v1 tag") << frame + frame + id3v1 << true;
        QTest::newRow("two frames and a few bytes") << frame + frame + "abcde" << false;
        QTest::newRow("HTML") << QByteArray("<!DOCTYPE html><html></html>") << false;
        QTest::newRow("empty") << QByteArray() << false;
        QTest::newRow("sync with the reserved layer") << QByteArray("\xFF\xF9\x50\xC4", 4) + random << false;
        QTest::newRow("sync with a bad bitrate") << QByteArray("\xFF\xFB\xF0\xC4", 4) + random << false;
    }

    void recognisesMpegAudio()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, audio);
        QCOMPARE(RecitationFetcher::isMpegAudio(bytes), audio);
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
        std::unique_ptr<AudioPlayer> player(AudioPlayer::createMediaPlayer(nullptr));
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
        std::unique_ptr<AudioPlayer> player(AudioPlayer::createMediaPlayer(nullptr));
        QSignalSpy ended(player.get(), &AudioPlayer::completed);
        // Said once in the log, with the loader's reasons: the first line is expected, a second fails.
        const QRegularExpression unavailable(QStringLiteral("^Sound playback is unavailable"));
        QTest::ignoreMessage(QtWarningMsg, unavailable);
        QTest::failOnWarning(unavailable);
        for (int attempt = 0; attempt < 2; ++attempt) {
            QList<std::pair<AudioPlayer::Outcome, QString>> calls;
            player->play(m_sandbox.cached(1, 1), [&](AudioPlayer::Outcome o, const QString &e) {
                calls.append({o, e});
            });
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
        QCOMPARE(interrupted, QList {AudioPlayer::Outcome::Interrupted});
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
        std::unique_ptr<AudioPlayer> player(AudioPlayer::createMediaPlayer(nullptr));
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

    void playerRejectsAFileThatIsNotAudio_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QByteArray random(30000, Qt::Uninitialized);
        QRandomGenerator(2).fillRange(reinterpret_cast<quint32 *>(random.data()), random.size() / 4);
        QTest::newRow("HTML page") << QByteArray("<html><body>Not Found</body></html>\n");
        QTest::newRow("random bytes") << random;
        QTest::newRow("empty file") << QByteArray();
    }

    // On every play, not only the first; and once the file is replaced by audio, the same player plays it.
    void playerRejectsAFileThatIsNotAudio()
    {
        QFETCH(QByteArray, bytes);
        QVERIFY(writeFile(m_sandbox.cached(1, 1), bytes));
        std::unique_ptr<AudioPlayer> player(AudioPlayer::createMediaPlayer(nullptr));
        QSignalSpy ended(player.get(), &AudioPlayer::completed);
        for (int attempt = 0; attempt < 2; ++attempt) {
            QList<std::pair<AudioPlayer::Outcome, QString>> calls;
            player->play(m_sandbox.cached(1, 1), [&](AudioPlayer::Outcome o, const QString &e) {
                calls.append({o, e});
            });
            QTRY_COMPARE(calls.size(), 1);
            QCOMPARE(calls.first().first, AudioPlayer::Outcome::Rejected);
            QCOMPARE(calls.first().second, QStringLiteral("файл не является аудиофайлом"));
        }
        QTest::qWait(300);
        QVERIFY(ended.isEmpty());

        // Replaced the way the fetcher stores a file: a new file under the same name.
        QVERIFY(QFile::remove(m_sandbox.cached(1, 1)));
        QVERIFY(writeFile(m_sandbox.cached(1, 1), m_tone));
        std::optional<AudioPlayer::Outcome> outcome;
        player->play(m_sandbox.cached(1, 1), [&](AudioPlayer::Outcome o, const QString &) { outcome = o; });
        QTRY_VERIFY(outcome);
        QCOMPARE(*outcome, AudioPlayer::Outcome::Started);
        QVERIFY(ended.wait(5000));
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
        std::unique_ptr<AudioPlayer> player(AudioPlayer::createMediaPlayer(nullptr));
        QSignalSpy ended(player.get(), &AudioPlayer::completed);
        QList<AudioPlayer::Outcome> first, second;
        player->play(m_sandbox.cached(1, 1), [&](AudioPlayer::Outcome o, const QString &) { first << o; });
        if (byStop)
            player->stop();
        else
            player->play(m_sandbox.cached(1, 1), [&](AudioPlayer::Outcome o, const QString &) { second << o; });
        QCOMPARE(first, QList {AudioPlayer::Outcome::Interrupted});
        if (byStop) {
            QTest::qWait(800);  // longer than the file
            QVERIFY(ended.isEmpty());
        } else {
            QTRY_COMPARE(second, QList {AudioPlayer::Outcome::Started});
            QVERIFY(ended.wait(5000));
            QCOMPARE(ended.size(), 1);
        }
    }

    void playerReleasedWhileLoadingSaysNothing()
    {
        QVERIFY(writeFile(m_sandbox.cached(1, 1), m_tone));
        int calls = 0;
        auto *player = AudioPlayer::createMediaPlayer(nullptr);
        player->play(m_sandbox.cached(1, 1), [&](AudioPlayer::Outcome, const QString &) { ++calls; });
        delete player;
        QTest::qWait(300);
        QCOMPARE(calls, 0);
    }
};

QTEST_MAIN(RecitationPlatformTest)
#include "tst_recitation_platform.moc"
