// The recitation rules of a reader page, built directly with a player the test completes by
// hand, the real fetcher against a real server on 127.0.0.1, and a documents folder of its own.
#include "recitation/ayah_recitation.h"
#include "recitation/now_playing.h"
#include "recitation/recitation_files.h"
#include "support/fake_audio_player.h"
#include "support/pipe_watch.h"
#include "support/recitation_sandbox.h"
#include "support/test_support.h"
#include "support/write_faults.h"

#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>

#include <cerrno>
#include <cstring>
#include <functional>
#include <optional>

Q_DECLARE_METATYPE(RecitationServer::Behaviour)

class RecitationStateTest : public QObject {
    Q_OBJECT

    RecitationSandbox m_sandbox;
    std::unique_ptr<RecitationFetcher> m_fetcher;
    QList<QPointer<FakeAudioPlayer>> m_players;
    QStringList m_notices;  // every notice since the test began, or since dismissed
    std::unique_ptr<AyahRecitation> m_state;
    static constexpr int surah = 1;  // seven ayahs

    FakeAudioPlayer *player() const { return m_players.last(); }
    QString notice() const { return m_notices.isEmpty() ? QString() : m_notices.last(); }
    void dismissNotices() { m_notices.clear(); }
    RecitationServer &server() { return m_sandbox.server; }
    bool idleFetcher() const { return m_fetcher->activeFetches() == 0; }

    // A page's recitation of the surah, over the given documents folder (the sandbox's by default).
    std::unique_ptr<AyahRecitation> makeRecitation(const QString &documents = {})
    {
        auto recitation = std::make_unique<AyahRecitation>(m_fetcher.get(), FakeAudioPlayer::factory(&m_players),
            DocumentsFolder(documents.isEmpty() ? m_sandbox.documents() : documents));
        recitation->setSurah(surah, 7);
        connect(recitation.get(), &AyahRecitation::notice, this, [this](const QString &text) { m_notices << text; });
        return recitation;
    }

    // Waits until the player has a request (the fetch and write are done) or the fetch has failed.
    bool settle()
    {
        return QTest::qWaitFor([&] { return player()->hasPending() || !m_state->isDownloading(); }, 10000);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_sandbox.setUp());
        QVERIFY(m_sandbox.serveSurah(surah, 7, 200));
        m_fetcher = std::make_unique<RecitationFetcher>();
        m_fetcher->setTransferTimeout(1000);
        m_fetcher->setDeadline(3000);
    }

    void cleanupTestCase() { m_fetcher.reset(); }

    void init()
    {
        m_sandbox.clearDocuments();
        server().resetBehaviour();
        server().resetHits();
        RecitationSandbox::useBaseAddress(server().baseUrl());
        m_notices.clear();
        m_state = makeRecitation();
    }

    void cleanup()
    {
        m_state.reset();
        QVERIFY(QTest::qWaitFor([&] { return idleFetcher(); }, 5000));
        server().release();
    }

    void firstPlayFetchesThenCacheServes()
    {
        server().hold = true;
        m_state->playAyah(3);
        // Marked current at once; the spinner shows while fetching.
        QCOMPARE(m_state->currentAyah(), 3);
        QVERIFY(m_state->isDownloading());
        QVERIFY(!m_state->isPlaying());
        QTRY_COMPARE(server().waiting(), 1);
        server().hold = false;
        server().release();
        QVERIFY(settle());
        QVERIFY(m_state->isDownloading());  // until the player has started
        QCOMPARE(player()->requests, QStringList {m_sandbox.cached(surah, 3)});
        QCOMPARE(readFile(m_sandbox.cached(surah, 3)), m_sandbox.tone(surah, 3));
        player()->start();
        QVERIFY(m_state->isPlaying());
        QVERIFY(!m_state->isDownloading());
        QCOMPARE(server().hits(RecitationSandbox::remotePath(surah, 3)), 1);
        // The next ayah is fetched in the background meanwhile.
        QTRY_VERIFY(QFile::exists(m_sandbox.cached(surah, 4)) && idleFetcher());

        // Second play: straight from the file, the network untouched.
        m_state->playAyah(3);
        QVERIFY(!m_state->isPlaying());
        QVERIFY(!m_state->isDownloading());
        QCOMPARE(player()->requests.size(), 2);
        player()->start();
        QVERIFY(m_state->isPlaying());
        QCOMPARE(server().hits(RecitationSandbox::remotePath(surah, 3)), 1);
        QCOMPARE(server().totalHits(), 2);
        QCOMPARE(notice(), QString());
    }

    void fetchFailure_data()
    {
        QTest::addColumn<RecitationServer::Behaviour>("behaviour");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("expected");
        using B = RecitationServer::Behaviour;
        QTest::newRow("404") << B::Status << 404 << "Ошибка загрузки аята 7: Exception: Код сервера 404";
        QTest::newRow("500") << B::Status << 500 << "Ошибка загрузки аята 7: Exception: Код сервера 500";
        QTest::newRow("reset mid-body") << B::ResetMidBody << 0 << "Ошибка загрузки аята 7: соединение прервано";
        QTest::newRow("shorter than Content-Length")
            << B::ShortBody << 0 << "Ошибка загрузки аята 7: соединение прервано";
        // Silent until the transfer timeout: a second request, which gets no header either, tells
        // it from a server whose header takes too long to read.
        QTest::newRow("silent server") << B::Silent << 0 << "Ошибка загрузки аята 7: сервер не отвечает";
        QTest::newRow("200 with an HTML page")
            << B::NotAudio << 0 << "Ошибка загрузки аята 7: сервер прислал не аудиофайл";
        QTest::newRow("200 with no body") << B::Empty << 0 << "Ошибка загрузки аята 7: сервер прислал не аудиофайл";
        QTest::newRow("200 as audio, ID3 and random bytes")
            << B::FakeAudio << 0 << "Ошибка загрузки аята 7: сервер прислал не аудиофайл";
        // Without a length to compare with, the frames show the cut: a frame cut short, or fewer
        // frames than the first one counts; bytes after the last frame make it something else
        // than the file.
        QTest::newRow("no Content-Length, cut in half")
            << B::ShortBodyNoLength << 0 << "Ошибка загрузки аята 7: соединение прервано";
        QTest::newRow("no Content-Length, cut between two frames")
            << B::CutNoLength << 0 << "Ошибка загрузки аята 7: соединение прервано";
        QTest::newRow("chunked, closed between two frames before the last chunk")
            << B::ChunkedCut << 0 << "Ошибка загрузки аята 7: соединение прервано";
        // Sent whole as announced, but fewer frames than the first one counts: the server's file.
        QTest::newRow("the server's file ends between two frames")
            << B::CutAnnounced << 0 << "Ошибка загрузки аята 7: файл на сервере повреждён";
        QTest::newRow("the file, then 100 kB of junk")
            << B::TrailingJunk << 0 << "Ошибка загрузки аята 7: сервер прислал не аудиофайл";
        // Larger than any ayah: refused from the headers (the rest never comes), or once the
        // bytes pass the limit.
        QTest::newRow("announces 2 GB") << B::HugeAnnounced << 0
                                        << "Ошибка загрузки аята 7: файл на сервере слишком велик для аята";
        QTest::newRow("audio past 16 MB, no Content-Length")
            << B::Unbounded << 0 << "Ошибка загрузки аята 7: файл на сервере слишком велик для аята";
        QTest::newRow("a header line of 2 MB")
            << B::LongHeaderLine << 0 << "Ошибка загрузки аята 7: " + RecitationFetcher::headerTooLongText();
        QTest::newRow("a byte every 10 ms, past the deadline")
            << B::Trickle << 0 << "Ошибка загрузки аята 7: сервер не отвечает";
    }

    void fetchFailure()
    {
        QFETCH(RecitationServer::Behaviour, behaviour);
        QFETCH(int, status);
        QFETCH(QString, expected);
        server().behaviour = behaviour;
        server().status = status;
        // Where a cut falls: between two frames in the middle of the file.
        const QList<qsizetype> ends = Mp3Maker::frameEnds(m_sandbox.tone(surah, 7));
        server().cutAt = ends[ends.size() / 2];

        m_state->playAyah(7);
        QVERIFY(m_state->isDownloading());
        QTRY_VERIFY_WITH_TIMEOUT(!m_state->isDownloading(), 10000);
        QCOMPARE(notice(), expected);
        QCOMPARE(m_state->currentAyah(), 7);
        QVERIFY(!m_state->isPlaying());
        QVERIFY(player()->requests.isEmpty());
        // Nothing cached, not even a temporary file.
        QCOMPARE(m_sandbox.documentsEntries(), QStringList());

        // No retry by itself; the next request fetches again.
        const int hits = server().totalHits();
        QCOMPARE(server().hits(RecitationSandbox::remotePath(surah, 7)), hits);
        QCOMPARE(hits,
            behaviour == RecitationServer::Behaviour::Silent || behaviour == RecitationServer::Behaviour::LongHeaderLine
                ? 2
                : 1);
        server().behaviour = RecitationServer::Behaviour::Serve;
        m_state->playAyah(7);
        QVERIFY(settle());
        QCOMPARE(server().totalHits(), hits + 1);
        QVERIFY2(QFile::exists(m_sandbox.cached(surah, 7)), qPrintable(notice()));
    }

    // The first request gets no header in time: a second one, on a connection of its own, tells
    // a silent server from one that answers late. Every way it goes ends in a notice that names
    // its cause, and a reply it gets whole is used as the first one's would be.
    void firstRequestUnanswered_data()
    {
        QTest::addColumn<RecitationServer::Behaviour>("behaviour");
        QTest::addColumn<bool>("oneAtATime");
        QTest::addColumn<QString>("expected");  // empty: the file is stored and played
        using B = RecitationServer::Behaviour;
        const QString prefix = QStringLiteral("Ошибка загрузки аята 7: ");
        // A server of one thread stuck in the first request (Python's http.server, HTTP/1.0):
        // the second request waits unread in the system's queue.
        QTest::newRow("silent, one connection at a time") << B::Silent << true << prefix + "сервер не отвечает";
        QTest::newRow("the second request gets the whole file") << B::Serve << false << QString();
        QTest::newRow("the second request gets 404") << B::Status << false << prefix + "Exception: Код сервера 404";
        QTest::newRow("the second request's connection closed at once")
            << B::CloseAtOnce << false << prefix + "сервер не отвечает";
        QTest::newRow("the second request gets a header line of 2 MB")
            << B::LongHeaderLine << false << prefix + RecitationFetcher::headerTooLongText();
        QTest::newRow("the second request's file cut short")
            << B::ShortBody << false << prefix + RecitationFetcher::droppedText();
    }

    void firstRequestUnanswered()
    {
        QFETCH(RecitationServer::Behaviour, behaviour);
        QFETCH(bool, oneAtATime);
        QFETCH(QString, expected);
        server().behaviour = behaviour;
        server().status = 404;
        server().silentFirst = 1;
        server().oneAtATime = oneAtATime;

        m_state->playAyah(7);
        QVERIFY(m_state->isDownloading());
        QVERIFY(QTest::qWaitFor([&] { return player()->hasPending() || !m_state->isDownloading(); }, 15000));
        QCOMPARE(notice(), expected);
        QCOMPARE(server().totalHits(), oneAtATime ? 1 : 2);
        if (expected.isEmpty()) {
            QCOMPARE(player()->requests, QStringList {m_sandbox.cached(surah, 7)});
            QCOMPARE(readFile(m_sandbox.cached(surah, 7)), m_sandbox.tone(surah, 7));
            player()->start();
            QVERIFY(m_state->isPlaying());
            QVERIFY(!m_state->isDownloading());
        } else {
            QVERIFY(!m_state->isDownloading());
            QVERIFY(player()->requests.isEmpty());
            QCOMPARE(m_sandbox.documentsEntries(), QStringList());
        }
        QVERIFY(QTest::qWaitFor([&] { return idleFetcher(); }, 5000));
    }

    // A reply whose end something vouches for is stored: the length announced and matched, the
    // chunked encoding's last chunk, or the first frame's counts. A last frame a few bytes short
    // in a reply sent whole as announced is the server's file as it is, kept (the frames before
    // it are whole).
    void storedWhenItsEndIsVouchedFor_data()
    {
        QTest::addColumn<RecitationServer::Behaviour>("behaviour");
        QTest::addColumn<bool>("infoFrame");
        QTest::addColumn<int>("shortBy");  // bytes the server's file lacks at its end
        using B = RecitationServer::Behaviour;
        QTest::newRow("no Content-Length, counted by its Info frame") << B::WholeNoLength << true << 0;
        QTest::newRow("chunked, nothing counted") << B::Chunked << false << 0;
        QTest::newRow("announced, nothing counted") << B::Serve << false << 0;
        QTest::newRow("announced, last frame 5 bytes short, nothing counted") << B::CutAnnounced << false << 5;
        QTest::newRow("announced, last frame 5 bytes short, counted whole") << B::CutAnnounced << true << 5;
    }

    void storedWhenItsEndIsVouchedFor()
    {
        QFETCH(RecitationServer::Behaviour, behaviour);
        QFETCH(bool, infoFrame);
        QFETCH(int, shortBy);
        const QByteArray file = infoFrame ? m_sandbox.tone(surah, 7) : Mp3Maker::tone(200, 500, 64, false);
        QVERIFY(!file.isEmpty());
        server().addFile(RecitationSandbox::remotePath(surah, 7), file);
        const auto restore
            = qScopeGuard([&] { server().addFile(RecitationSandbox::remotePath(surah, 7), m_sandbox.tone(surah, 7)); });
        server().behaviour = behaviour;
        server().cutAt = file.size() - shortBy;

        m_state->playAyah(7);
        QVERIFY(settle());
        QCOMPARE(notice(), QString());
        QCOMPARE(player()->requests, QStringList {m_sandbox.cached(surah, 7)});
        QCOMPARE(readFile(m_sandbox.cached(surah, 7)), file.left(file.size() - shortBy));
        player()->start();
        QVERIFY(m_state->isPlaying());
        m_state->playAyah(7);
        QCOMPARE(server().totalHits(), 1);
    }

    // Whole frames and nothing else to go by (no length, not chunked, no counts: lame -t) may be
    // a reply cut between two frames: played once from memory, never stored, fetched again.
    void unconfirmedEndIsPlayedNotStored()
    {
        const QByteArray file = Mp3Maker::tone(200, 500, 64, false);
        QVERIFY(!file.isEmpty());
        server().addFile(RecitationSandbox::remotePath(surah, 7), file);
        const auto restore
            = qScopeGuard([&] { server().addFile(RecitationSandbox::remotePath(surah, 7), m_sandbox.tone(surah, 7)); });
        server().behaviour = RecitationServer::Behaviour::WholeNoLength;

        m_state->playAyah(7);
        QVERIFY(settle());
        QCOMPARE(player()->requests, QStringList {QString()});
        QCOMPARE(player()->data, QList<QByteArray> {file});
        QVERIFY(m_state->isDownloading());  // until the player has started
        player()->start();
        QVERIFY(m_state->isPlaying());
        QVERIFY(!m_state->isDownloading());
        QCOMPARE(notice(), QString());
        QCOMPARE(m_sandbox.documentsEntries(), QStringList());

        // The next play fetches it again; a reply whose end is known is then stored.
        player()->finish();
        QCOMPARE(m_state->currentAyah(), 0);
        server().behaviour = RecitationServer::Behaviour::Serve;
        m_state->playAyah(7);
        QVERIFY(settle());
        QCOMPARE(server().totalHits(), 2);
        QCOMPARE(player()->requests.last(), m_sandbox.cached(surah, 7));
        QCOMPARE(readFile(m_sandbox.cached(surah, 7)), file);
    }

    // A redirect loop keeps its status, and says what it means.
    void redirectLoop()
    {
        server().behaviour = RecitationServer::Behaviour::RedirectLoop;
        m_state->playAyah(7);
        QTRY_VERIFY_WITH_TIMEOUT(!m_state->isDownloading(), 10000);
        QCOMPARE(notice(),
            QStringLiteral(
                "Ошибка загрузки аята 7: Exception: Код сервера 302 (сервер перенаправляет запрос по кругу)"));
        QVERIFY(server().totalHits() > 1);
        QCOMPARE(m_sandbox.documentsEntries(), QStringList());
    }

    void connectionRefused()
    {
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost));
        const quint16 port = closed.serverPort();
        closed.close();
        RecitationSandbox::useBaseAddress(QStringLiteral("http://127.0.0.1:%1/").arg(port));
        m_state->playAyah(2);
        QTRY_VERIFY(!m_state->isDownloading());
        QCOMPARE(notice(), QStringLiteral("Ошибка загрузки аята 2: нет соединения с сервером"));
        QCOMPARE(m_sandbox.documentsEntries(), QStringList());
    }

    void noBaseAddress()
    {
        qunsetenv("LUMORA_RECITATION_URL");
        m_state->playAyah(2);
        QTRY_VERIFY(!m_state->isDownloading());
        QVERIFY(notice().startsWith("Ошибка загрузки аята 2: адрес сервера аудио не задан; укажите его в переменной "
                                    "окружения LUMORA_RECITATION_URL"));
        QVERIFY(notice().contains("recitation"));
        QCOMPARE(server().totalHits(), 0);
    }

    void readOnlyDocumentsFolder()
    {
        m_state = makeRecitation(m_sandbox.readOnlyFolder());
        m_state->playAyah(1);
        QTRY_VERIFY(!m_state->isDownloading());
        m_sandbox.restoreDocuments();
        QCOMPARE(notice(), QStringLiteral("Ошибка загрузки аята 1: не удалось сохранить файл"));
        QCOMPARE(server().totalHits(), 1);
        QVERIFY(player()->requests.isEmpty());
        QCOMPARE(m_sandbox.documentsEntries(), QStringList());
    }

    void noDocumentsFolder_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::newRow("the system names none") << QString();
        QTest::newRow("it cannot be made") << QStringLiteral("/proc/lumora-test/Documents");
        QTest::newRow("a file in its place") << QStringLiteral("file");
    }

    // The request ends once the ayah is marked current, with the notice that the file cannot be
    // kept (and the reason in the log): no fetch, no play, no scroll; the controls still work.
    void noDocumentsFolder()
    {
        QFETCH(QString, folder);
        if (folder == "file") {
            folder = m_sandbox.root.filePath("not-a-folder");
            QVERIFY(writeFile(folder, "mine"));
        }
        m_state = std::make_unique<AyahRecitation>(
            m_fetcher.get(), FakeAudioPlayer::factory(&m_players), DocumentsFolder(folder));
        m_state->setSurah(surah, 7);
        connect(m_state.get(), &AyahRecitation::notice, this, [this](const QString &text) { m_notices << text; });
        QSignalSpy requested(m_state.get(), &AyahRecitation::ayahRequested);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("[Dd]ocuments folder"));
        m_state->ayahPlayPressed(3);
        QCOMPARE(m_state->currentAyah(), 3);
        QVERIFY(m_state->showAudioControls());
        QVERIFY(!m_state->isDownloading());
        // Nothing may follow: no play, no fetch reaching the server in this time.
        QTest::qWait(200);
        QVERIFY(!m_state->isPlaying());
        QVERIFY(player()->requests.isEmpty());
        QCOMPARE(server().totalHits(), 0);
        QCOMPARE(m_notices, QStringList {QStringLiteral("Ошибка загрузки аята 3: не удалось сохранить файл")});
        QCOMPARE(requested.size(), 0);
        m_state->closeAudio();
        QCOMPARE(m_state->currentAyah(), 0);
        QVERIFY(!m_state->showAudioControls());
    }

    // A write cut short by a file-size limit: the temporary file goes, nothing takes the ayah's
    // name, the reader is told, and the log names the system's reason.
    void interruptedWriteLeavesNothing()
    {
#ifndef Q_OS_UNIX
        QSKIP("the write is cut short with a POSIX file-size limit");
#else
        server().hold = true;
        m_state->playAyah(1);
        QTRY_COMPARE(server().waiting(), 1);
        const QByteArray tone = m_sandbox.tone(surah, 1);
        QTest::ignoreMessage(QtWarningMsg,
            QRegularExpression(QStringLiteral("^Cannot save %1: %2$")
                                   .arg(QRegularExpression::escape(m_sandbox.cached(surah, 1)),
                                       QString::fromLocal8Bit(std::strerror(EFBIG)))));
        {
            FileSizeLimit limit(tone.size() / 2);
            QVERIFY(limit.isSet());
            server().release();
            QVERIFY(settle());
        }
        QCOMPARE(m_sandbox.documentsEntries(), QStringList());
        QCOMPARE(notice(), QStringLiteral("Ошибка загрузки аята 1: не удалось сохранить файл"));
        QVERIFY(player()->requests.isEmpty());

        // The next request stores it whole.
        server().hold = false;
        m_state->playAyah(1);
        QVERIFY(settle());
        QCOMPARE(readFile(m_sandbox.cached(surah, 1)), tone);
#endif
    }

    void playerFailureAfterFetchKeepsTheFile()
    {
        m_state->playAyah(4);
        QVERIFY(settle());
        player()->fail(QStringLiteral("файл не является аудиофайлом"));
        QVERIFY(!m_state->isDownloading());
        QVERIFY(!m_state->isPlaying());
        QCOMPARE(notice(), QStringLiteral("Ошибка воспроизведения: файл не является аудиофайлом"));
        // The stored file is what the next request plays, without the network.
        m_state->playAyah(4);
        QCOMPARE(player()->requests.size(), 2);
        QCOMPARE(server().totalHits(), 1);
    }

    void storedFileThatIsNotAudio_data()
    {
        QTest::addColumn<QString>("refetch");
        QTest::newRow("fetched again, replaced, played") << "good";
        QTest::newRow("the fetch fails too: its notice") << "404";
        QTest::newRow("the new file cannot be written: the old one stays") << "unwritable";
    }

    // A stored file the player cannot load is fetched once more; it is replaced only by a good
    // reply written whole, and the failure shows on every press. A file that plays is not
    // fetched again.
    void storedFileThatIsNotAudio()
    {
        QFETCH(QString, refetch);
        const bool replaced = refetch == "good";
        const QByteArray junk = "ID3" + QByteArray(3000, '\x5A');
        QVERIFY(writeFile(m_sandbox.cached(surah, 4), junk));
        if (refetch == "404") {
            server().behaviour = RecitationServer::Behaviour::Status;
            server().status = 404;
        }
#ifdef Q_OS_UNIX
        // Writes stop growing a file at half the new one's size.
        std::optional<FileSizeLimit> limit;
        if (refetch == "unwritable") {
            limit.emplace(m_sandbox.tone(surah, 4).size() / 2);
            QVERIFY(limit->isSet());
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Cannot save "));
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Cannot save "));
        }
#else
        if (refetch == "unwritable")
            QSKIP("the write is cut short with a POSIX file-size limit");
#endif
        const QString failure = refetch == "404" ? QStringLiteral("Ошибка загрузки аята 4: Exception: Код сервера 404")
                                                 : QStringLiteral("Ошибка загрузки аята 4: не удалось сохранить файл");
        for (int press = 1; press <= 2; ++press) {
            m_state->ayahPlayPressed(4);
            QCOMPARE(player()->requests.size(), press == 1 ? 1 : replaced ? 3 : 2);
            if (replaced && press == 2)
                break;  // the good file plays from the cache
            player()->reject(QStringLiteral("файл не является аудиофайлом"));
            QVERIFY(m_state->isDownloading());  // the spinner, as for any fetch
            QVERIFY(settle());
            if (replaced) {
                QCOMPARE(readFile(m_sandbox.cached(surah, 4)), m_sandbox.tone(surah, 4));
                QCOMPARE(player()->requests.size(), 2);
                player()->start();
                QVERIFY(m_state->isPlaying());
                QVERIFY(!m_state->isDownloading());
                QCOMPARE(notice(), QString());
                m_state->togglePlayPause();
            } else {
                QCOMPARE(notice(), failure);
                dismissNotices();
                QVERIFY(!m_state->isPlaying());
                QCOMPARE(readFile(m_sandbox.cached(surah, 4)), junk);
                QCOMPARE(m_sandbox.documentsEntries(), QStringList {RecitationFiles::cachedName(surah, 4)});
            }
            QCOMPARE(server().hits(RecitationSandbox::remotePath(surah, 4)), press);
        }
        QTRY_VERIFY(idleFetcher());
        QCOMPARE(server().hits(RecitationSandbox::remotePath(surah, 4)), replaced ? 1 : 2);
    }

    void storedEntryThatIsNotAFile_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::newRow("a link to a file outside the folder") << "link";
        QTest::newRow("a link to an MP3 outside the folder") << "link to audio";
        QTest::newRow("a link to nothing") << "dangling link";
        QTest::newRow("a pipe") << "pipe";
        QTest::newRow("a folder") << "folder";
    }

    // Only a regular file under an ayah's name is played. Anything else is fetched again and
    // the new file takes its place in the folder: never written through a link, whose target
    // stays as it was, and a pipe is never opened. A folder stays, and the file cannot be kept.
    void storedEntryThatIsNotAFile()
    {
        QFETCH(QString, entry);
        const QString stored = m_sandbox.cached(surah, 2);
        const QString outside = m_sandbox.root.filePath("elsewhere/mine");
        const QByteArray mine = entry == "link to audio" ? m_sandbox.tone(surah, 5) : QByteArray("a letter\n");
        QFile::remove(outside);  // an earlier row's
        if (entry == "link" || entry == "link to audio")
            QVERIFY(writeFile(outside, mine));
        QVERIFY(QDir().mkpath(QFileInfo(outside).path()));
        if (entry.contains("link"))
            QVERIFY(QFile::link(outside, stored));
        else if (entry == "folder")
            QVERIFY(QDir().mkpath(stored + "/inside"));
#ifdef Q_OS_UNIX
        std::optional<PipeWatch> pipe;
        if (entry == "pipe") {
            pipe.emplace(stored);
            QVERIFY(pipe->made());
        }
#else
        if (entry == "pipe")
            QSKIP("named pipes are POSIX");
#endif
        const auto removeFolder = qScopeGuard([&] { QDir(stored).removeRecursively(); });
        if (entry == "folder")
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Cannot save "));

        m_state->ayahPlayPressed(2);
        QVERIFY(m_state->isDownloading());
        QVERIFY(player()->requests.isEmpty());
        QVERIFY(settle());
        QCOMPARE(server().hits(RecitationSandbox::remotePath(surah, 2)), 1);
        if (entry == "folder") {
            QCOMPARE(notice(), QStringLiteral("Ошибка загрузки аята 2: не удалось сохранить файл"));
            QVERIFY(QFileInfo(stored + "/inside").isDir());
            QVERIFY(player()->requests.isEmpty());
            return;
        }
        QCOMPARE(player()->requests, QStringList {stored});
        QVERIFY(!QFileInfo(stored).isSymLink());
        QVERIFY(QFileInfo(stored).isFile());
        QCOMPARE(readFile(stored), m_sandbox.tone(surah, 2));
        if (entry == "dangling link")
            QVERIFY(!QFileInfo::exists(outside));
        else if (entry != "pipe")
            QCOMPARE(readFile(outside), mine);
#ifdef Q_OS_UNIX
        if (pipe)
            QVERIFY(!pipe->opened());
#endif
        QCOMPARE(notice(), QString());
    }

    void playerBreaksDownWhilePlaying()
    {
        QVERIFY(writeFile(m_sandbox.cached(surah, 2), m_sandbox.tone(surah, 2)));
        QVERIFY(writeFile(m_sandbox.cached(surah, 3), m_sandbox.tone(surah, 3)));
        m_state->ayahPlayPressed(2);
        player()->start();
        QVERIFY(m_state->isPlaying());
        player()->breakDown(QStringLiteral("не удалось воспроизвести файл"));
        QVERIFY(!m_state->isPlaying());
        QCOMPARE(notice(), QStringLiteral("Ошибка воспроизведения: не удалось воспроизвести файл"));
        QCOMPARE(m_state->currentAyah(), 2);
        QVERIFY(m_state->showAudioControls());
        // Play starts the ayah again.
        m_state->togglePlayPause();
        QCOMPARE(player()->requests, QStringList(2, m_sandbox.cached(surah, 2)));
    }

    // --- The next ayah, fetched while this one plays ------------------------------------------

    void nextAyahIsFetchedWhileOnePlays()
    {
        QVERIFY(writeFile(m_sandbox.cached(surah, 2), m_sandbox.tone(surah, 2)));
        m_state->ayahPlayPressed(2);
        // No fetch ahead may reach the server in this time.
        QTest::qWait(100);
        QCOMPARE(server().totalHits(), 0);  // not before the ayah plays
        player()->start();
        QTRY_COMPARE(readFile(m_sandbox.cached(surah, 3)), m_sandbox.tone(surah, 3));
        QVERIFY(!m_state->isDownloading());
        QTRY_VERIFY(idleFetcher());
        // No second fetch may reach the server in this time.
        QTest::qWait(200);
        QCOMPARE(server().totalHits(), 1);  // one ayah ahead, no more

        // Reached, it plays from the cache at once, and the one after it is fetched.
        player()->finish();
        QCOMPARE(m_state->currentAyah(), 3);
        QVERIFY(!m_state->isDownloading());
        QCOMPARE(player()->requests.last(), m_sandbox.cached(surah, 3));
        player()->start();
        QTRY_VERIFY(QFile::exists(m_sandbox.cached(surah, 4)));
        QCOMPARE(server().hits(RecitationSandbox::remotePath(surah, 3)), 1);
        QCOMPARE(notice(), QString());
    }

    void nothingFetchedAhead_data()
    {
        QTest::addColumn<int>("ayah");
        QTest::addColumn<bool>("repeat");
        QTest::newRow("on repeat") << 3 << true;
        QTest::newRow("at the surah's last ayah") << 7 << false;
    }

    void nothingFetchedAhead()
    {
        QFETCH(int, ayah);
        QFETCH(bool, repeat);
        QVERIFY(writeFile(m_sandbox.cached(surah, ayah), m_sandbox.tone(surah, ayah)));
        if (repeat)
            m_state->toggleRepeat();
        m_state->ayahPlayPressed(ayah);
        player()->start();
        // No fetch ahead may reach the server in this time.
        QTest::qWait(200);
        QCOMPARE(server().totalHits(), 0);
        if (repeat) {
            // Repeat off while it plays: recitation will go on, so the next one is fetched.
            m_state->toggleRepeat();
            QTRY_COMPARE(server().hits(RecitationSandbox::remotePath(surah, ayah + 1)), 1);
        }
    }

    // The next ayah asked for while its background fetch runs: it waits for that fetch.
    void requestJoinsTheBackgroundFetch()
    {
        QVERIFY(writeFile(m_sandbox.cached(surah, 2), m_sandbox.tone(surah, 2)));
        server().hold = true;
        m_state->ayahPlayPressed(2);
        player()->start();
        QTRY_COMPARE(server().waiting(), 1);
        QVERIFY(!m_state->isDownloading());  // no spinner for a background fetch
        player()->finish();
        QCOMPARE(m_state->currentAyah(), 3);
        QVERIFY(m_state->isDownloading());
        // No fetch of its own may reach the server in this time.
        QTest::qWait(100);
        QCOMPARE(server().totalHits(), 1);
        server().hold = false;
        server().release();
        QVERIFY(settle());
        QCOMPARE(player()->requests.last(), m_sandbox.cached(surah, 3));
        player()->start();
        QVERIFY(m_state->isPlaying());
        QCOMPARE(server().hits(RecitationSandbox::remotePath(surah, 3)), 1);
        QCOMPARE(notice(), QString());
    }

    // A failed background fetch says nothing; the fetch on play reports its own failure.
    void failedBackgroundFetchIsSilent()
    {
        QVERIFY(writeFile(m_sandbox.cached(surah, 2), m_sandbox.tone(surah, 2)));
        server().behaviour = RecitationServer::Behaviour::Status;
        server().status = 503;
        m_state->ayahPlayPressed(2);
        player()->start();
        QTRY_COMPARE(server().hits(RecitationSandbox::remotePath(surah, 3)), 1);
        QTRY_VERIFY(idleFetcher());
        // Neither a notice nor another try may come in this time.
        QTest::qWait(200);
        QCOMPARE(notice(), QString());
        QVERIFY(m_state->isPlaying());
        QCOMPARE(server().totalHits(), 1);  // not tried again in the background
        player()->finish();
        QTRY_VERIFY(!m_state->isDownloading());
        QCOMPARE(notice(), QStringLiteral("Ошибка загрузки аята 3: Exception: Код сервера 503"));
        QCOMPARE(server().hits(RecitationSandbox::remotePath(surah, 3)), 2);
    }

    void requestDuringFetchIgnored()
    {
        QSignalSpy requested(m_state.get(), &AyahRecitation::ayahRequested);
        server().hold = true;
        m_state->playAyah(3);
        QTRY_COMPARE(server().waiting(), 1);
        m_state->playAyah(5);
        m_state->ayahPlayPressed(4);
        m_state->startAudioPressed();
        player()->finish();  // a completion during the fetch goes through playAyah too
        m_state->togglePlayPause();
        QCOMPARE(m_state->currentAyah(), 3);
        QVERIFY(m_state->isDownloading());
        QCOMPARE(requested.size(), 1);  // the page scrolls to the accepted request only
        QCOMPARE(requested.first().first().toInt(), 3);
        server().release();
        QVERIFY(settle());
        player()->start();
        QCOMPARE(server().totalHits(), 1);
        QCOMPARE(player()->requests, QStringList {m_sandbox.cached(surah, 3)});
    }

    void closeDuringFetch_data()
    {
        QTest::addColumn<bool>("whileLoading");
        QTest::newRow("before the reply") << false;
        QTest::newRow("while the stored file loads") << true;
    }

    // The fetch is not cancelled: it stores its file, but a closed bar plays nothing.
    void closeDuringFetch()
    {
        QFETCH(bool, whileLoading);
        server().hold = true;
        m_state->ayahPlayPressed(3);
        QTRY_COMPARE(server().waiting(), 1);
        if (!whileLoading)
            m_state->closeAudio();
        server().release();
        QVERIFY(settle());
        if (whileLoading)
            m_state->closeAudio();
        QCOMPARE(m_state->currentAyah(), 0);
        QVERIFY(!m_state->showAudioControls());
        QCOMPARE(player()->stops, 1);
        QVERIFY(QFile::exists(m_sandbox.cached(surah, 3)));

        // The stored file is not played, or its load ends with the stop; no notice.
        QCOMPARE(player()->requests.size(), whileLoading ? 1 : 0);
        QVERIFY(!player()->hasPending());
        QVERIFY(!m_state->isDownloading());
        QVERIFY(!m_state->isPlaying());
        QCOMPARE(readFile(m_sandbox.cached(surah, 3)), m_sandbox.tone(surah, 3));
        QCOMPARE(notice(), QString());
        // It plays from the file when asked for again.
        m_state->ayahPlayPressed(3);
        QCOMPARE(player()->requests.last(), m_sandbox.cached(surah, 3));
        QCOMPARE(server().totalHits(), 1);
    }

    void afterAnAyahEnds_data()
    {
        QTest::addColumn<int>("playing");
        QTest::addColumn<int>("tapped");  // 0: none
        QTest::addColumn<bool>("repeat");
        QTest::addColumn<int>("next");  // 0: recitation ends
        QTest::newRow("next ayah") << 2 << 0 << false << 3;
        QTest::newRow("repeat") << 2 << 0 << true << 2;
        QTest::newRow("last ayah ends recitation") << 7 << 0 << false << 0;
        QTest::newRow("last ayah with repeat plays again") << 7 << 0 << true << 7;
        QTest::newRow("tapped another: after it") << 2 << 5 << false << 6;
        QTest::newRow("tapped another with repeat: it") << 2 << 5 << true << 5;
    }

    void afterAnAyahEnds()
    {
        QFETCH(int, playing);
        QFETCH(int, tapped);
        QFETCH(bool, repeat);
        QFETCH(int, next);
        for (int a = 1; a <= 7; ++a)
            QVERIFY(writeFile(m_sandbox.cached(surah, a), m_sandbox.tone(surah, a)));
        if (repeat)
            m_state->toggleRepeat();
        m_state->ayahPlayPressed(playing);
        player()->start();
        QVERIFY(m_state->isPlaying());
        if (tapped) {
            m_state->tapAyah(tapped);
            QCOMPARE(player()->requests.size(), 1);  // the playing ayah goes on
            QVERIFY(m_state->isPlaying());
        }
        player()->finish();
        if (next == 0) {
            QCOMPARE(player()->requests.size(), 1);
            QCOMPARE(m_state->currentAyah(), 0);
            QVERIFY(!m_state->isPlaying());
            QVERIFY(!m_state->showAudioControls());
            return;
        }
        QCOMPARE(player()->requests.size(), 2);
        QCOMPARE(player()->requests.last(), m_sandbox.cached(surah, next));
        QCOMPARE(m_state->currentAyah(), next);
        QVERIFY(!m_state->isPlaying());
        player()->start();
        QVERIFY(m_state->isPlaying());
        QVERIFY(m_state->showAudioControls());
        QCOMPARE(server().totalHits(), 0);
    }

    // Previous and next go through the ayahs the page shows, which may be fewer than the
    // catalogue's (a store that has lost some): here five of surah 1's seven.
    void skipStaysWithinTheShownAyahs_data()
    {
        QTest::addColumn<int>("current");
        QTest::addColumn<bool>("forward");
        QTest::addColumn<int>("expected");
        QTest::newRow("next of the middle") << 3 << true << 4;
        QTest::newRow("next of the last shown") << 5 << true << 5;
        QTest::newRow("previous of the last shown") << 5 << false << 4;
        QTest::newRow("previous of the first") << 1 << false << 1;
        QTest::newRow("next with none current") << 0 << true << 0;
    }
    void skipStaysWithinTheShownAyahs()
    {
        QFETCH(int, current);
        QFETCH(bool, forward);
        QFETCH(int, expected);
        m_state->setSurah(surah, 5);
        m_state->tapAyah(current);
        forward ? m_state->skipForward() : m_state->skipBack();
        QCOMPARE(m_state->currentAyah(), expected);
        QCOMPARE(m_state->isDownloading(), expected != current);  // a move fetches the ayah
    }

    // What QML binds to is announced property by property, and only when its value has changed:
    // an ayah item that reads the current ayah is not re-evaluated for a change of the repeat
    // mode, nor the bar's label for a move from no ayah to the first, and a step that passes
    // through a value on its way (fetched, then playing) announces where it ends only.
    void eachChangeAnnouncedOnItsOwn()
    {
        QVERIFY(writeFile(m_sandbox.cached(surah, 4), "ID3" + QByteArray(3000, '\x5A')));  // not audio
        // Counted in this order: the current ayah, playing, downloading, repeat, the audio
        // controls, the playback, the bar's label.
        QList<QSignalSpy *> spies {new QSignalSpy(m_state.get(), &AyahRecitation::currentAyahChanged),
            new QSignalSpy(m_state.get(), &AyahRecitation::isPlayingChanged),
            new QSignalSpy(m_state.get(), &AyahRecitation::isDownloadingChanged),
            new QSignalSpy(m_state.get(), &AyahRecitation::repeatAyahChanged),
            new QSignalSpy(m_state.get(), &AyahRecitation::showAudioControlsChanged),
            new QSignalSpy(m_state.get(), &AyahRecitation::playbackChanged),
            new QSignalSpy(m_state.get(), &AyahRecitation::audioAyahTextChanged)};
        const auto deleteSpies = qScopeGuard([&] { qDeleteAll(spies); });
        using Playback = AyahRecitation::Playback;
        struct Case {
            const char *what;
            std::function<void()> act;
            QList<qsizetype> counts;
            Playback after;
        };
        const QList<Case> steps {
            {"tap ayah 1: the label still reads Аят 1", [&] { m_state->tapAyah(1); }, {1, 0, 0, 0, 0, 0, 0},
                Playback::Stopped},
            {"tap ayah 2", [&] { m_state->tapAyah(2); }, {1, 0, 0, 0, 0, 0, 1}, Playback::Stopped},
            {"tap it again", [&] { m_state->tapAyah(2); }, {0, 0, 0, 0, 0, 0, 0}, Playback::Stopped},
            {"repeat on", [&] { m_state->toggleRepeat(); }, {0, 0, 0, 1, 0, 0, 0}, Playback::Stopped},
            {"repeat off", [&] { m_state->toggleRepeat(); }, {0, 0, 0, 1, 0, 0, 0}, Playback::Stopped},
            {"play: ayah 2 is fetched", [&] { m_state->startAudioPressed(); }, {0, 0, 1, 0, 1, 1, 0},
                Playback::Fetching},
            {"fetched and started: fetching to playing at once",
                [&] {
                    QVERIFY(settle());
                    player()->start();
                },
                {0, 1, 1, 0, 0, 1, 0}, Playback::Playing},
            {"play pressed while the bar shows and the ayah plays", [&] { m_state->startAudioPressed(); },
                {0, 1, 0, 0, 0, 1, 0}, Playback::Stopped},
            {"started again", [&] { player()->start(); }, {0, 1, 0, 0, 0, 1, 0}, Playback::Playing},
            {"its own button pauses it", [&] { m_state->ayahPlayPressed(2); }, {0, 1, 0, 0, 0, 1, 0},
                Playback::Stopped},
            {"and plays it again, the bar shown already", [&] { m_state->ayahPlayPressed(2); }, {0, 0, 0, 0, 0, 0, 0},
                Playback::Stopped},
            {"started", [&] { player()->start(); }, {0, 1, 0, 0, 0, 1, 0}, Playback::Playing},
            {"ayah 4, stored but not audio: asked for", [&] { m_state->ayahPlayPressed(4); }, {1, 1, 0, 0, 0, 1, 1},
                Playback::Stopped},
            {"rejected: fetched again", [&] { player()->reject(QStringLiteral("не аудио")); }, {0, 0, 1, 0, 0, 1, 0},
                Playback::Fetching},
            {"fetched and rejected too: the fetch ends once",
                [&] {
                    QVERIFY(settle());
                    player()->reject(QStringLiteral("не аудио"));
                },
                {0, 0, 1, 0, 0, 1, 0}, Playback::Stopped},
            {"closed", [&] { m_state->closeAudio(); }, {1, 0, 0, 0, 1, 0, 1}, Playback::Stopped},
        };
        for (const Case &step : steps) {
            for (QSignalSpy *spy : std::as_const(spies))
                spy->clear();
            step.act();
            QList<qsizetype> counts;
            for (QSignalSpy *spy : std::as_const(spies))
                counts << spy->size();
            QVERIFY2(counts == step.counts, step.what);
            QVERIFY2(m_state->playback() == step.after, step.what);
        }
        QCOMPARE(m_state->property("audioAyahText").toString(), QStringLiteral("Аят 1"));
    }

    // --- What the desktop's media controls see and do (NowPlaying) ----------------------------

    // Previous and next as the bar has them, by where it stands.
    void desktopSkips_data()
    {
        QTest::addColumn<int>("ayah");  // played; 0: ayah 3 tapped, the bar closed
        QTest::addColumn<bool>("memorising");  // the passage 3 to 5
        QTest::addColumn<bool>("next");
        QTest::addColumn<bool>("previous");
        QTest::newRow("bar closed") << 0 << false << false << false;
        QTest::newRow("ayah 1") << 1 << false << true << false;
        QTest::newRow("the last ayah") << 7 << false << false << true;
        QTest::newRow("the first ayah of a memorised passage") << 3 << true << true << false;
        QTest::newRow("the last ayah of a memorised passage") << 5 << true << false << true;
    }

    void desktopSkips()
    {
        QFETCH(int, ayah);
        QFETCH(bool, memorising);
        QFETCH(bool, next);
        QFETCH(bool, previous);
        for (int a = 1; a <= 7; ++a)
            QVERIFY(writeFile(m_sandbox.cached(surah, a), m_sandbox.tone(surah, a)));
        NowPlaying now;
        now.add(m_state.get());
        if (ayah == 0) {
            m_state->tapAyah(3);
        } else if (memorising) {
            m_state->memorise({.from = 3, .to = 5, .ayahTimes = 2});
            player()->start();
            if (ayah != 3) {
                m_state->playAyah(ayah);
                player()->start();
            }
        } else {
            m_state->tapAyah(ayah);
            m_state->startAudioPressed();
            player()->start();
        }
        QCOMPARE(now.status(), ayah ? NowPlaying::Status::Playing : NowPlaying::Status::Stopped);
        QCOMPARE(now.ayah(), ayah);
        QCOMPARE(now.canGoNext(), next);
        QCOMPARE(now.canGoPrevious(), previous);
        // What they say is what they do.
        const int current = m_state->currentAyah();
        now.next();
        QCOMPARE(m_state->currentAyah(), next ? current + 1 : current);
        QCOMPARE(m_state->memorising(), memorising);
    }

    // Listened to from the play request until the pause: through the gap before the next ayah
    // starts, its fetch, a memorising pause. A pause there holds everything: nothing starts
    // until play, which goes on from where the recitation stood.
    void desktopPauseBetweenAyahs_data()
    {
        QTest::addColumn<QString>("between");
        QTest::newRow("the next ayah loads") << "loading";
        QTest::newRow("the next ayah is fetched") << "fetching";
        QTest::newRow("a memorising pause") << "memorising";
    }

    void desktopPauseBetweenAyahs()
    {
        QFETCH(QString, between);
        QVERIFY(writeFile(m_sandbox.cached(surah, 2), m_sandbox.tone(surah, 2)));
        if (between != "fetching")
            QVERIFY(writeFile(m_sandbox.cached(surah, 3), m_sandbox.tone(surah, 3)));
        server().hold = true;  // the fetch ahead of ayah 3 waits, and the fetch on play joins it
        NowPlaying now;
        now.add(m_state.get());
        if (between == "memorising")
            m_state->memorise({.from = 2, .to = 3, .ayahTimes = 2, .ayahPauseMs = 300});
        else
            m_state->listenFrom(2);
        QCOMPARE(now.status(), NowPlaying::Status::Playing);  // from the request on
        QCOMPARE(now.ayah(), 2);
        player()->start();
        player()->finish();
        const int requests = player()->requests.size();
        QCOMPARE(requests, between == "loading" ? 2 : 1);
        QCOMPARE(now.status(), NowPlaying::Status::Playing);
        QVERIFY(m_state->listening());
        QCOMPARE(m_state->isDownloading(), between == "fetching");
        QCOMPARE(now.ayah(), between == "memorising" ? 2 : 3);
        QSignalSpy changes(&now, &NowPlaying::changed);

        now.pause();
        QVERIFY(!changes.isEmpty());
        QCOMPARE(now.status(), NowPlaying::Status::Paused);
        QVERIFY(!m_state->isPlaying());
        QVERIFY(!player()->hasPending());
        server().hold = false;
        server().release();
        QTRY_VERIFY(!m_state->isDownloading() && idleFetcher());
        // Nothing may start in this time: the rest of the memorising pause, the fetched file.
        QTest::qWait(500);
        QCOMPARE(player()->requests.size(), requests);
        QVERIFY(!player()->hasPending());
        QCOMPARE(now.status(), NowPlaying::Status::Paused);
        QCOMPARE(notice(), QString());

        now.play();
        QCOMPARE(now.status(), NowPlaying::Status::Playing);
        QCOMPARE(player()->requests.last(), m_sandbox.cached(surah, between == "memorising" ? 2 : 3));
        player()->start();
        QVERIFY(m_state->isPlaying());
        if (between == "memorising")
            QCOMPARE(m_state->repeatText(), QStringLiteral("2/2"));
    }

    // The length the controls show is the ayah's file's, known as soon as the stored file is
    // asked for; a tap while one plays moves neither the ayah listened to nor its length.
    void desktopMetadataFollowsTheSound()
    {
        const QByteArray longer = Mp3Maker::tone(1500, 500);
        QVERIFY(writeFile(m_sandbox.cached(surah, 1), longer));
        QVERIFY(writeFile(m_sandbox.cached(surah, 5), m_sandbox.tone(surah, 5)));
        NowPlaying now;
        now.add(m_state.get());
        QSignalSpy started(&now, &NowPlaying::started);
        m_state->startAudioPressed();
        const qint64 length = now.lengthMs();
        QVERIFY2(length >= 1450 && length <= 1550, qPrintable(QString::number(length)));
        QCOMPARE(started.size(), 0);
        player()->start();
        QCOMPARE(started.size(), 1);
        m_state->tapAyah(5);
        QCOMPARE(now.ayah(), 1);
        QCOMPARE(now.title(), QStringLiteral("Аль-Фатиха, 1:1"));
        QCOMPARE(now.lengthMs(), length);
        // Again and again the same figure; each start from the beginning is told.
        m_state->toggleRepeat();
        m_state->tapAyah(1);
        for (int i = 0; i < 2; ++i) {
            player()->finish();
            QCOMPARE(now.lengthMs(), length);
            player()->start();
        }
        QCOMPARE(started.size(), 3);
        QCOMPARE(now.lengthMs(), length);
    }

    void pauseThenPlay()
    {
        QVERIFY(writeFile(m_sandbox.cached(surah, 1), m_sandbox.tone(surah, 1)));
        QVERIFY(writeFile(m_sandbox.cached(surah, 4), m_sandbox.tone(surah, 4)));
        // Play with no current ayah starts at ayah 1.
        m_state->togglePlayPause();
        QCOMPARE(m_state->currentAyah(), 1);
        player()->start();
        m_state->togglePlayPause();
        QCOMPARE(player()->pauses, 1);
        QVERIFY(!m_state->isPlaying());
        // Play again asks for the file again.
        m_state->togglePlayPause();
        QCOMPARE(player()->requests.size(), 2);
        player()->start();
        QVERIFY(m_state->isPlaying());
        // Tapped while paused: play starts the tapped ayah.
        m_state->togglePlayPause();
        m_state->tapAyah(4);
        m_state->togglePlayPause();
        QCOMPARE(player()->requests.last(), m_sandbox.cached(surah, 4));
    }

    void cachedFileNamesAndAddress()
    {
        QCOMPARE(RecitationFiles::cachedName(114, 6), QStringLiteral("verdani_114_006.mp3"));
        QCOMPARE(RecitationFiles::remoteName(114, 6), QStringLiteral("data/Verdani_128kbps/114006.mp3"));
        QCOMPARE(RecitationFiles::cachedName(2, 286), QStringLiteral("verdani_002_286.mp3"));
        QCOMPARE(RecitationFiles::remoteName(2, 5), QStringLiteral("data/Verdani_128kbps/002005.mp3"));
    }

    // Nothing changes, nothing is said, nothing plays; the fetch still stores its file.
    void pageDestroyedDuringFetch()
    {
        server().hold = true;
        m_state->playAyah(6);
        QTRY_COMPARE(server().waiting(), 1);
        QPointer<FakeAudioPlayer> gone = player();
        QSignalSpy fetched(m_fetcher.get(), &RecitationFetcher::fetchFinished);
        m_state.reset();
        QVERIFY(!gone);
        server().release();
        QVERIFY(fetched.wait(5000));
        QCOMPARE(fetched.first().at(1).toString(), QString());
        QCOMPARE(readFile(m_sandbox.cached(surah, 6)), m_sandbox.tone(surah, 6));
        QCOMPARE(notice(), QString());

        // A new page finds the file.
        m_state = makeRecitation();
        m_state->playAyah(6);
        QVERIFY(!m_state->isDownloading());
        QCOMPARE(server().totalHits(), 1);  // the first page's fetch only
    }

    // Two pages of one surah asking for the same ayah: one GET, one writer.
    void twoPagesShareOneFetch()
    {
        auto other = makeRecitation();
        server().hold = true;
        m_state->playAyah(5);
        other->playAyah(5);
        QTRY_COMPARE(server().waiting(), 1);
        server().release();
        FakeAudioPlayer *first = m_players.at(m_players.size() - 2);
        QTRY_VERIFY(first->hasPending() && player()->hasPending());
        QCOMPARE(first->requests, player()->requests);
        QCOMPARE(server().totalHits(), 1);
    }
};

QTEST_MAIN(RecitationStateTest)
#include "tst_recitation_state.moc"
