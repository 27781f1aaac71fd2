// The real recitation pieces on their own: the fetcher's base address (environment, settings
// file, file:///) and the real player (Qt Multimedia, from the media library) on real MP3 files.
#include "recitation/audio_player.h"
#include "recitation/ayah_recitation.h"
#include "recitation/mp3_length.h"
#include "recitation/recitation_fetcher.h"
#include "support/pipe_watch.h"
#include "support/recitation_sandbox.h"
#include "support/test_support.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QLibrary>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>
#include <QTimer>
#include <QtEndian>

#include <optional>

Q_DECLARE_METATYPE(RecitationFetcher::Body)

class RecitationPlatformTest : public QObject {
    Q_OBJECT

    RecitationSandbox m_sandbox;
    // The app's one media library, found in its usual places.
    std::shared_ptr<MediaLibrary> m_media = std::make_shared<MediaLibrary>();
    QByteArray m_tone;
    QByteArray m_bare;  // the same tone without lame's Info frame

    // Fetches ayah 1:1 into the documents folder; the error text, or empty on success.
    QString fetchOne(const QString &remote = QStringLiteral("data/Verdani_128kbps/001001.mp3"))
    {
        RecitationFetcher fetcher;
        QString error = QStringLiteral("<not called>");
        bool done = false;
        fetcher.fetch(remote, m_sandbox.cached(1, 1), this, [&](const QString &e, const QByteArray &) {
            error = e;
            done = true;
        });
        if (!QTest::qWaitFor([&] { return done; }, 10000))
            return QStringLiteral("<timed out>");
        return error;
    }
    // A tone loaded and played to its end on a player of its own: the time in which something
    // that must not happen to another player's file would have happened to it.
    bool toneHeardElsewhere()
    {
        std::unique_ptr<AudioPlayer> witness(AudioPlayer::createMediaPlayer(m_media, nullptr));
        QSignalSpy ended(witness.get(), &AudioPlayer::completed);
        witness->playData(m_bare, [](AudioPlayer::Outcome, const QString &) {});
        return ended.wait(5000);
    }

private Q_SLOTS:
    void initTestCase()
    {
        // No sound server, on any machine: PulseAudio's clients look here, and find nothing.
        qputenv("PULSE_SERVER", "unix:" + QFile::encodeName(m_sandbox.root.filePath("no-sound-server")));
        QVERIFY(m_sandbox.setUp());
        QVERIFY(m_sandbox.serveSurah(1, 1, 300));
        m_tone = m_sandbox.tone(1, 1);
        m_bare = Mp3Maker::tone(300, 340, 64, false);
        QVERIFY(!m_bare.isEmpty());
        QVERIFY(!m_bare.contains("Info") && m_tone.mid(21, 4) == "Info");
    }

    void init()
    {
        // A quiet console without a sound server: the log says so once, at the first play, and
        // neither Qt Multimedia nor GStreamer's sink repeats it.
        QTest::failOnWarning(QRegularExpression(QStringLiteral("PulseAudio|Failed to connect|^No sound output")));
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

    // An archive on a local disk, through the same code. What is not a regular file is never
    // opened: a pipe waits for a writer, on the interface's thread, and a device never ends.
    void fileBaseAddress_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("error");
        QTest::newRow("an ayah's file") << "file" << QString();
        QTest::newRow("an ayah's file without an Info frame: read whole") << "bare" << QString();
        QTest::newRow("nothing") << "none"
                                 << "файл не найден";
        QTest::newRow("larger than any ayah") << "huge" << RecitationFetcher::tooLargeText();
        QTest::newRow("a folder") << "folder" << RecitationFetcher::notAFileText();
#ifdef Q_OS_UNIX
        QTest::newRow("a pipe") << "pipe" << RecitationFetcher::notAFileText();
        QTest::newRow("a link to a device") << "device" << RecitationFetcher::notAFileText();
#endif
    }

    void fileBaseAddress()
    {
        QFETCH(QString, entry);
        QFETCH(QString, error);
        QTemporaryDir archive;
        const QString path = archive.filePath("data/Verdani_128kbps/001001.mp3");
        QVERIFY(QDir().mkpath(QFileInfo(path).path()));
        const QByteArray bytes = entry == "bare" ? m_bare : m_tone;
        if (entry == "file" || entry == "bare")
            QVERIFY(writeFile(path, bytes));
        if (entry == "huge") {
            // A sparse file, so the test writes little.
            QFile huge(path);
            QVERIFY(huge.open(QIODevice::WriteOnly) && huge.resize(RecitationFetcher::maximumReplySize + 1));
        }
        if (entry == "folder")
            QVERIFY(QDir().mkpath(path));
        if (entry == "device")
            QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path));
#ifdef Q_OS_UNIX
        std::optional<PipeWatch> pipe;
        if (entry == "pipe") {
            pipe.emplace(path);
            QVERIFY(pipe->made());
        }
#endif
        RecitationSandbox::useBaseAddress(QUrl::fromLocalFile(archive.path()).toString() + "/");
        const auto restore = qScopeGuard([this] { RecitationSandbox::useBaseAddress(m_sandbox.server.baseUrl()); });
        QCOMPARE(fetchOne(), error);
        if (error.isEmpty())
            QCOMPARE(readFile(m_sandbox.cached(1, 1)), bytes);
        else
            QCOMPARE(m_sandbox.documentsEntries(), QStringList());
#ifdef Q_OS_UNIX
        QVERIFY(!pipe || !pipe->opened());
#endif
    }

    void examinesTheBody_data()
    {
        using Body = RecitationFetcher::Body;
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<Body>("body");
        QByteArray random(30000, Qt::Uninitialized);
        QRandomGenerator(14).fillRange(reinterpret_cast<quint32 *>(random.data()), random.size() / 4);
        // ID3v2.4 tags (the size is syncsafe: seven bits a byte) of 20 and 300 bytes.
        const QByteArray tag = QByteArray("ID3\x04\x00\x00\x00\x00\x00\x14", 10) + QByteArray(20, '\0');
        const QByteArray longTag = QByteArray("ID3\x04\x00\x00\x00\x00\x02\x2C", 10) + QByteArray(300, '\0');
        // MPEG 1 layer III, 128 kbit/s, 44.1 kHz, no padding: 417 bytes a frame.
        const QByteArray frame = QByteArray("\xFF\xFB\x90\x00", 4) + QByteArray(413, '\0');
        const QByteArray id3v1 = "TAG" + QByteArray(125, ' ');
        // An APE tag of one item, with its header and footer (32 bytes each); the size in both
        // counts the item and the footer.
        const auto apeTag = [] {
            const QByteArray item = QByteArray("\x05\0\0\0\0\0\0\0", 8) + "Title" + '\0' + "Verse";
            const auto part = [&](bool header) {
                QByteArray bytes = "APETAGEX";
                const quint32 fields[] = {2000, quint32(item.size() + 32), 1, header ? 0xA0000000u : 0x80000000u};
                for (quint32 field : fields) {
                    char le[4];
                    qToLittleEndian(field, le);
                    bytes += QByteArray(le, 4);
                }
                return bytes + QByteArray(8, '\0');
            };
            return part(true) + item + part(false);
        }();
        QTest::newRow("lame's output") << m_tone << Body::Audio;
        QTest::newRow("ID3 tag, then lame's frames") << tag + m_tone << Body::Audio;
        QTest::newRow("ID3 tag of 300 bytes, then lame's frames") << longTag + m_tone << Body::Audio;
        QTest::newRow("lame's frames and an ID3v1 tag") << m_tone + id3v1 << Body::Audio;
        QTest::newRow("lame's frames and an APE tag") << m_tone + apeTag << Body::Audio;
        QTest::newRow("lame's frames, an APE and an ID3v1 tag") << m_tone + apeTag + id3v1 << Body::Audio;
        // Cut short: in a frame's header, in its body, or between two frames, where only the
        // Info frame's counts show it.
        const QList<qsizetype> ends = Mp3Maker::frameEnds(m_tone);
        const QList<qsizetype> bareEnds = Mp3Maker::frameEnds(m_bare);
        QVERIFY(ends.size() > 8 && ends.last() == m_tone.size() && bareEnds.last() == m_bare.size());
        const qsizetype half = ends[ends.size() / 2];
        QTest::newRow("lame's output cut in half") << m_tone.left(m_tone.size() / 2 + 1) << Body::CutShort;
        QTest::newRow("ID3 tag, lame's output cut in half")
            << tag + m_tone.left(m_tone.size() / 2 + 1) << Body::CutShort;
        QTest::newRow("lame's output cut inside a frame's body") << m_tone.left(half + 100) << Body::CutShort;
        QTest::newRow("lame's output cut between two frames") << m_tone.left(half) << Body::CutShort;
        QTest::newRow("ID3 tag, lame's output cut between two frames") << tag + m_tone.left(half) << Body::CutShort;
        QTest::newRow("lame's output without its last frame") << m_tone.left(ends[ends.size() - 2]) << Body::CutShort;
        QTest::newRow("lame's output and one more frame")
            << m_tone + m_tone.mid(ends[4], ends[5] - ends[4]) << Body::Miscounted;
        // The last frame a few bytes short: as its encoder made it when the bytes counted say so;
        // when they count it whole, or only frames are counted, it may as well be cut short.
        QTest::newRow("lame's output, last frame 5 bytes short") << m_tone.chopped(5) << Body::LastFrameShort;
        QTest::newRow("last frame 5 bytes short, counted so")
            << withCounts(m_tone, 1 | 2, ends.size() - 1, m_tone.size() - 5).chopped(5) << Body::Audio;
        QTest::newRow("lame's output counting the ID3 tag's bytes too")
            << tag + withCounts(m_tone, 1 | 2, ends.size() - 1, tag.size() + m_tone.size()) << Body::Audio;
        QTest::newRow("frames counted, no bytes") << withCounts(m_tone, 1, ends.size() - 1, 0) << Body::Audio;
        QTest::newRow("frames counted, no bytes, cut between two frames")
            << withCounts(m_tone, 1, ends.size() - 1, 0).left(half) << Body::CutShort;
        QTest::newRow("frames counted, no bytes, last frame 5 bytes short")
            << withCounts(m_tone, 1, ends.size() - 1, 0).chopped(5) << Body::LastFrameShort;
        QTest::newRow("bytes counted, no frames, cut between two frames")
            << withCounts(m_tone, 2, 0, m_tone.size()).left(half) << Body::CutShort;
        QTest::newRow("an Info frame that counts nothing") << withCounts(m_tone, 0, 0, 0) << Body::Unconfirmed;
        // Without counts (lame -t) the frames are all there is: a cut between two frames cannot
        // be told from the file's end.
        QTest::newRow("lame -t's output") << m_bare << Body::Unconfirmed;
        QTest::newRow("lame -t's output cut between two frames")
            << m_bare.left(bareEnds[bareEnds.size() / 2]) << Body::Unconfirmed;
        QTest::newRow("lame -t's output cut inside a frame's body")
            << m_bare.left(bareEnds[bareEnds.size() / 2] + 100) << Body::LastFrameShort;
        QTest::newRow("two frames, the whole file") << frame + frame << Body::Unconfirmed;
        QTest::newRow("two frames and an ID3v1 tag") << frame + frame + id3v1 << Body::Unconfirmed;
        QTest::newRow("two frames and a header cut short") << frame + frame + frame.left(2) << Body::LastFrameShort;
        QTest::newRow("two frames and half of a third") << frame + frame + frame.left(200) << Body::LastFrameShort;
        QTest::newRow("half a frame") << frame.left(200) << Body::CutShort;
        // A VBRI header (Fraunhofer's encoders), 32 bytes after the first frame's header.
        const auto vbri = [&](quint32 bytes, quint32 frames) {
            QByteArray first = frame;
            char fields[8];
            qToBigEndian(bytes, fields);
            qToBigEndian(frames, fields + 4);
            first.replace(36, 18, "VBRI" + QByteArray("\x00\x01\x00\x00\x00\x50", 6) + QByteArray(fields, 8));
            return first;
        };
        QTest::newRow("VBRI, as counted") << vbri(4 * 417, 3) + frame + frame + frame << Body::Audio;
        QTest::newRow("VBRI, cut between two frames") << vbri(4 * 417, 3) + frame + frame << Body::CutShort;
        QTest::newRow("VBRI, a frame more than counted")
            << vbri(4 * 417, 3) + frame + frame + frame + frame << Body::Miscounted;
        QTest::newRow("lame's output, then random bytes") << m_tone + random << Body::NotAudio;
        QTest::newRow("lame's output twice with junk between") << m_tone + "junk" + m_tone << Body::NotAudio;
        QTest::newRow("two frames and a few bytes") << frame + frame + "abcde" << Body::NotAudio;
        QTest::newRow("ID3, then random bytes") << "ID3" + random << Body::NotAudio;
        QTest::newRow("ID3 tag, then random bytes") << tag + random << Body::NotAudio;
        QTest::newRow("ID3 tag alone") << tag << Body::NotAudio;
        QTest::newRow("a frame header, then random bytes") << m_tone.left(4) + random << Body::NotAudio;
        QTest::newRow("lame's frames after junk") << "junk" + m_tone << Body::NotAudio;
        QTest::newRow("HTML") << QByteArray("<!DOCTYPE html><html></html>") << Body::NotAudio;
        QTest::newRow("empty") << QByteArray() << Body::NotAudio;
        QTest::newRow("sync with the reserved layer") << QByteArray("\xFF\xF9\x50\xC4", 4) + random << Body::NotAudio;
        QTest::newRow("sync with a bad bitrate") << QByteArray("\xFF\xFB\xF0\xC4", 4) + random << Body::NotAudio;
    }

    // lame's output with the counts of its Info frame (mono, MPEG-1: at byte 21) set to these.
    static QByteArray withCounts(QByteArray mp3, quint32 flags, quint32 frames, quint32 bytes)
    {
        QByteArray fields(12, '\0');
        qToBigEndian(flags, fields.data());
        qsizetype at = 4;
        for (const auto &[flag, value] : {std::pair {1u, frames}, std::pair {2u, bytes}}) {
            if (flags & flag) {
                qToBigEndian(value, fields.data() + at);
                at += 4;
            }
        }
        mp3.replace(21 + 4, 12, fields);
        return mp3;
    }

    void examinesTheBody()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(RecitationFetcher::Body, body);
        QCOMPARE(RecitationFetcher::examineBody(bytes), body);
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
        std::unique_ptr<AudioPlayer> player(AudioPlayer::createMediaPlayer(m_media, nullptr));
        QVERIFY(!mapped("libQt6Multimedia"));
        QVERIFY(!mapped("libpulse"));
        std::optional<AudioPlayer::Outcome> outcome;
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^No sound output was found")));
        player->play(m_sandbox.cached(1, 1), [&](AudioPlayer::Outcome o, const QString &) { outcome = o; });
        QVERIFY(mapped("libQt6Multimedia"));
        QTRY_VERIFY(outcome);
        QCOMPARE(*outcome, AudioPlayer::Outcome::Started);
    }

    void missingMediaLibraryFailsEveryPlay()
    {
        QVERIFY(writeFile(m_sandbox.cached(1, 1), m_tone));
        QTemporaryDir folder;
        auto library = std::make_shared<MediaLibrary>(QStringList {folder.path()});
        std::unique_ptr<AudioPlayer> player(AudioPlayer::createMediaPlayer(library, nullptr));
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

        // The library put in its folder afterwards: the same player finds it and plays.
        QLibrary real(QCoreApplication::applicationDirPath() + QStringLiteral("/../lumora_media"));
        QVERIFY2(real.load(), qPrintable(real.errorString()));
        QVERIFY(QFile::copy(real.fileName(), folder.filePath(QFileInfo(real.fileName()).fileName())));
        // A copy is a library of its own, which looks for a sound output once too.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^No sound output was found")));
        std::optional<AudioPlayer::Outcome> outcome;
        player->play(m_sandbox.cached(1, 1), [&](AudioPlayer::Outcome o, const QString &) { outcome = o; });
        QTRY_VERIFY(outcome);
        QCOMPARE(*outcome, AudioPlayer::Outcome::Started);
        QVERIFY(ended.wait(5000));
    }

    void playerPlaysToTheEnd_data()
    {
        QTest::addColumn<bool>("fromMemory");
        QTest::newRow("a stored file") << false;
        QTest::newRow("a file held in memory") << true;
    }

    void playerPlaysToTheEnd()
    {
        QFETCH(bool, fromMemory);
        QVERIFY(writeFile(m_sandbox.cached(1, 1), m_tone));
        std::unique_ptr<AudioPlayer> player(AudioPlayer::createMediaPlayer(m_media, nullptr));
        QSignalSpy ended(player.get(), &AudioPlayer::completed);
        std::optional<AudioPlayer::Outcome> outcome;
        const auto play = [&] {
            outcome.reset();
            const auto done = [&](AudioPlayer::Outcome o, const QString &) { outcome = o; };
            if (fromMemory)
                player->playData(m_bare, done);
            else
                player->play(m_sandbox.cached(1, 1), done);
        };
        QElapsedTimer clock;
        clock.start();
        play();
        QTRY_VERIFY(outcome);
        QCOMPARE(*outcome, AudioPlayer::Outcome::Started);
        QVERIFY(ended.isEmpty());
        QVERIFY(ended.wait(5000));
        // Played whole: the tone lasts 300 ms.
        QVERIFY2(clock.elapsed() >= 250, qPrintable(QString::number(clock.elapsed())));
        // Again, the same file: started and ended again.
        play();
        QTRY_VERIFY(outcome);
        QCOMPARE(*outcome, AudioPlayer::Outcome::Started);
        QVERIFY(ended.wait(5000));
        QCOMPARE(ended.size(), 2);
    }

    // The length of an MP3 as its own frames tell it: the same figure however often it is read,
    // from the Info header lame writes (less its delay and padding) or from the frames counted.
    void mp3Length_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<qint64>("least");  // ms
        QTest::addColumn<qint64>("most");
        const QByteArray tone = Mp3Maker::tone(1000, 440, 64);
        const QByteArray bare = Mp3Maker::tone(1000, 440, 64, false);
        const QByteArray longer = Mp3Maker::tone(3000, 500, 128);
        QVERIFY(!tone.isEmpty() && !bare.isEmpty() && !longer.isEmpty());
        // Its frames without the Info header: lame's padding is counted as sound there.
        QTest::newRow("Info header: the tone's own length") << tone << qint64(999) << qint64(1001);
        QTest::newRow("no header: its frames counted") << bare << qint64(1000) << qint64(1100);
        QTest::newRow("128 kbit/s, 3 s") << longer << qint64(2999) << qint64(3001);
        // An ID3v2 tag of 300 bytes before the audio, whose padding holds sync-like bytes.
        QByteArray id3 = QByteArray("ID3\x04\x00\x00", 6) + QByteArray("\x00\x00\x02\x2C", 4) + QByteArray(300, '\xFF');
        QTest::newRow("behind an ID3v2 tag") << id3 + tone << qint64(999) << qint64(1001);
        QTest::newRow("frames behind an ID3v2 tag") << id3 + bare << qint64(1000) << qint64(1100);
        // Cut in the middle of a frame: the whole frames before the cut.
        QTest::newRow("cut short, no header") << bare.left(bare.size() / 2) << qint64(400) << qint64(600);
        QTest::newRow("an ID3v1 tag after the frames")
            << bare + "TAG" + QByteArray(125, ' ') << qint64(1000) << qint64(1100);
        QTest::newRow("empty") << QByteArray() << qint64(0) << qint64(0);
        QTest::newRow("not audio") << QByteArray(5000, '\x5A') << qint64(0) << qint64(0);
        QTest::newRow("an HTML page") << QByteArray("<html><body>404</body></html>") << qint64(0) << qint64(0);
        QTest::newRow("sync bytes only") << QByteArray(5000, '\xFF') << qint64(0) << qint64(0);
        QTest::newRow("a tag that claims more than there is") << id3.left(10) << qint64(0) << qint64(0);
    }

    void mp3Length()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(qint64, least);
        QFETCH(qint64, most);
        const qint64 ms = Mp3Length::ofData(bytes);
        QVERIFY2(ms >= least && ms <= most, qPrintable(QString::number(ms)));
        QVERIFY(writeFile(m_sandbox.cached(1, 1), bytes));
        QCOMPARE(Mp3Length::ofFile(m_sandbox.cached(1, 1)), ms);
        QCOMPARE(Mp3Length::ofFile(m_sandbox.cached(1, 2)), 0);  // no file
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
        std::unique_ptr<AudioPlayer> player(AudioPlayer::createMediaPlayer(m_media, nullptr));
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
        // Rejected, it never ends: not even in the time a tone plays through elsewhere.
        QVERIFY(toneHeardElsewhere());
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

    void playerRefusesWhatIsNotAFile_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::newRow("a pipe") << "pipe";
        QTest::newRow("a link to a pipe") << "link to a pipe";
        QTest::newRow("a folder") << "folder";
    }

    // Only a regular file is opened: a pipe would hold the interface's thread until a writer
    // comes. Anything else is no audio file.
    void playerRefusesWhatIsNotAFile()
    {
        QFETCH(QString, entry);
#ifndef Q_OS_UNIX
        if (entry != "folder")
            QSKIP("named pipes are POSIX");
#else
        std::optional<PipeWatch> pipe;
        if (entry == "pipe")
            pipe.emplace(m_sandbox.cached(1, 1));
        if (entry == "link to a pipe") {
            pipe.emplace(m_sandbox.root.filePath("pipe"));
            QVERIFY(QFile::link(m_sandbox.root.filePath("pipe"), m_sandbox.cached(1, 1)));
        }
        QVERIFY(!pipe || pipe->made());
        const auto removePipe = qScopeGuard([&] { QFile::remove(m_sandbox.root.filePath("pipe")); });
#endif
        if (entry == "folder")
            QVERIFY(QDir().mkpath(m_sandbox.cached(1, 1)));
        const auto removeFolder = qScopeGuard([&] { QDir().rmdir(m_sandbox.cached(1, 1)); });

        std::unique_ptr<AudioPlayer> player(AudioPlayer::createMediaPlayer(m_media, nullptr));
        QList<std::pair<AudioPlayer::Outcome, QString>> calls;
        player->play(m_sandbox.cached(1, 1), [&](AudioPlayer::Outcome o, const QString &e) { calls.append({o, e}); });
        QTRY_COMPARE(calls.size(), 1);
        QCOMPARE(calls.first().first, AudioPlayer::Outcome::Rejected);
        QCOMPARE(calls.first().second, QStringLiteral("файл не является аудиофайлом"));
#ifdef Q_OS_UNIX
        QVERIFY(!pipe || !pipe->opened());
#endif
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
        std::unique_ptr<AudioPlayer> player(AudioPlayer::createMediaPlayer(m_media, nullptr));
        QSignalSpy ended(player.get(), &AudioPlayer::completed);
        QList<AudioPlayer::Outcome> first, second;
        player->play(m_sandbox.cached(1, 1), [&](AudioPlayer::Outcome o, const QString &) { first << o; });
        if (byStop)
            player->stop();
        else
            player->play(m_sandbox.cached(1, 1), [&](AudioPlayer::Outcome o, const QString &) { second << o; });
        QCOMPARE(first, QList {AudioPlayer::Outcome::Interrupted});
        if (byStop) {
            // Stopped, it never ends: not even once the same tone has played through on another player.
            QVERIFY(toneHeardElsewhere());
            QVERIFY(ended.isEmpty());
        } else {
            QTRY_COMPARE(second, QList {AudioPlayer::Outcome::Started});
            QVERIFY(ended.wait(5000));
            QCOMPARE(ended.size(), 1);
        }
    }

    // Without a sound server, the console says so in one line, however the server is missing:
    // no socket at its address, or an address that answers nothing (Qt then complains for every
    // new output, and GStreamer's device provider with a GLib warning and a critical).
    void soundServerSaysSoOnce_data()
    {
        QTest::addColumn<QByteArray>("address");
        QTest::newRow("no server at the address") << "unix:" + QFile::encodeName(m_sandbox.root.filePath("none"));
        QTest::newRow("an address that answers nothing") << QByteArray("nowhere");
    }

    void soundServerSaysSoOnce()
    {
        QFETCH(QByteArray, address);
        QVERIFY(writeFile(m_sandbox.cached(1, 1), m_tone));
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("PULSE_SERVER", QString::fromLocal8Bit(address));
        environment.insert("LUMORA_PLAY_FILE", m_sandbox.cached(1, 1));
        environment.insert("XDG_RUNTIME_DIR", m_sandbox.root.path());
        environment.remove("QT_LOGGING_RULES");
        child.setProcessEnvironment(environment);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QCoreApplication::applicationFilePath(), QStringList());
        QVERIFY(child.waitForFinished(60000));
        const QStringList console
            = QString::fromLocal8Bit(child.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(child.exitCode(), 0);
        QVERIFY2(console.size() == 1 && console.first().contains("No sound output was found"),
            qPrintable(console.join(QLatin1Char('\n'))));
    }

    // A sound server that accepts the connection and never answers, met by the first play of a
    // process (where Qt Multimedia would ask it on the window's thread and wait): the event loop
    // keeps turning, the play ends in a notice of its own, and once the server is gone, the
    // stored file plays without sound. In a child process, whose first play it is.
    void silentSoundServerKeepsTheLoopTurning()
    {
#ifndef Q_OS_LINUX
        QSKIP("PulseAudio's sound server");
#endif
        QTemporaryDir documents;
        QVERIFY(documents.isValid());
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("LUMORA_SILENT_SOUND_SERVER", m_sandbox.root.filePath("silent-sound-server"));
        environment.insert("LUMORA_DOCUMENTS", documents.path());
        environment.insert("XDG_RUNTIME_DIR", m_sandbox.root.path());
        environment.remove("QT_LOGGING_RULES");
        child.setProcessEnvironment(environment);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QCoreApplication::applicationFilePath(), QStringList());
        // The recitation server answers the child's fetch from this event loop.
        QVERIFY(QTest::qWaitFor([&] { return child.state() == QProcess::NotRunning; }, 60000));
        const QString console = QString::fromLocal8Bit(child.readAll());
        QCOMPARE(child.exitCode(), 0);
        const QStringList lines = console.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QVERIFY2(lines.contains("notice: Ошибка воспроизведения: звуковой сервер не отвечает"), qPrintable(console));
        QVERIFY2(lines.contains("then: playing"), qPrintable(console));
        // Ticks of a 16 ms timer while the first play was under way: some 250 in the four seconds
        // the server is given; a thread held by the server sees one or two at most.
        const qsizetype at = console.indexOf("ticks: ");
        QVERIFY2(at >= 0, qPrintable(console));
        QVERIFY2(QStringView(console).mid(at + 7).split(QLatin1Char('\n')).first().toInt() >= 20, qPrintable(console));
        QCOMPARE(m_sandbox.server.hits(RecitationSandbox::remotePath(1, 1)), 1);
    }

    void playerReleasedWhileLoadingSaysNothing()
    {
        QVERIFY(writeFile(m_sandbox.cached(1, 1), m_tone));
        int calls = 0;
        auto *player = AudioPlayer::createMediaPlayer(m_media, nullptr);
        player->play(m_sandbox.cached(1, 1), [&](AudioPlayer::Outcome, const QString &) { ++calls; });
        delete player;
        // No word of it: not even once the same tone has loaded and played on another player.
        QVERIFY(toneHeardElsewhere());
        QCOMPARE(calls, 0);
    }
};

namespace {

// The child of soundServerSaysSoOnce: plays the file at LUMORA_PLAY_FILE to its end on two
// players, one after the other, as two reader pages would, and ends; 0 when both played whole.
int playOnTwoPlayers(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QString file = qEnvironmentVariable("LUMORA_PLAY_FILE");
    const auto media = std::make_shared<MediaLibrary>(QStringList {QStringLiteral(LUMORA_BUILD_DIR)});
    for (int i = 0; i < 2; ++i) {
        std::unique_ptr<AudioPlayer> player(AudioPlayer::createMediaPlayer(media, nullptr));
        QSignalSpy ended(player.get(), &AudioPlayer::completed);
        std::optional<AudioPlayer::Outcome> outcome;
        player->play(file, [&](AudioPlayer::Outcome o, const QString &) { outcome = o; });
        if (!QTest::qWaitFor([&] { return outcome.has_value(); }, 10000) || *outcome != AudioPlayer::Outcome::Started
            || !ended.wait(10000))
            return 1;
    }
    return 0;
}

// The child of silentSoundServerKeepsTheLoopTurning: a silent sound server at
// LUMORA_SILENT_SOUND_SERVER (its own socket, which accepts and never answers), and a reader
// page's first play of ayah 1:1, fetched into LUMORA_DOCUMENTS. Prints the notice, the ticks of a
// timer during the play, and how a second play goes once the server is gone.
int playWithASilentSoundServer(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QString socket = qEnvironmentVariable("LUMORA_SILENT_SOUND_SERVER");
    QLocalServer::removeServer(socket);
    QLocalServer silent;
    if (!silent.listen(socket))
        return 2;
    QList<QLocalSocket *> accepted;  // held open, never read
    QObject::connect(&silent, &QLocalServer::newConnection, &silent, [&] {
        while (QLocalSocket *connection = silent.nextPendingConnection())
            accepted << connection;
    });
    qputenv("PULSE_SERVER", "unix:" + QFile::encodeName(socket));

    RecitationFetcher fetcher;
    const auto media = std::make_shared<MediaLibrary>(QStringList {QStringLiteral(LUMORA_BUILD_DIR)});
    AyahRecitation recitation(
        &fetcher, AudioPlayer::mediaPlayers(media), DocumentsFolder(qEnvironmentVariable("LUMORA_DOCUMENTS")));
    recitation.setSurah(1, 7);
    QString notice;
    QObject::connect(&recitation, &AyahRecitation::notice, [&](const QString &text) { notice = text; });
    int ticks = 0;
    QTimer frame;
    frame.setInterval(16);
    QObject::connect(&frame, &QTimer::timeout, [&] { ++ticks; });
    frame.start();
    recitation.playAyah(1);
    if (!QTest::qWaitFor([&] { return !notice.isEmpty() || recitation.isPlaying(); }, 30000))
        return 3;
    QTextStream out(stdout);
    out << "notice: " << notice << "\nticks: " << ticks << '\n';

    // The server gone: no sound server at all, and the stored file plays on time, without sound.
    silent.close();
    qDeleteAll(accepted);
    recitation.playAyah(1);
    const bool playing = QTest::qWaitFor([&] { return recitation.isPlaying(); }, 10000);
    out << "then: " << (playing ? "playing" : "not playing") << '\n';
    return 0;
}

}  // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsSet("LUMORA_PLAY_FILE"))
        return playOnTwoPlayers(argc, argv);
    if (qEnvironmentVariableIsSet("LUMORA_SILENT_SOUND_SERVER"))
        return playWithASilentSoundServer(argc, argv);
    // As QTEST_MAIN.
    QGuiApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    RecitationPlatformTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_recitation_platform.moc"
