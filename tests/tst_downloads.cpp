// Downloading ahead against a recitation server on loopback with real MP3 files: what ends up on
// the disk, byte for byte, what the server was asked, the notice at the end, the marks that the
// folder's files give, and deleting.
#include "recitation/recitation_downloads.h"
#include "recitation/recitation_fetcher.h"
#include "services/quran_info.h"
#include "support/recitation_sandbox.h"
#include "support/test_support.h"
#ifdef Q_OS_LINUX
#include "support/write_faults.h"
#endif

#include <QLoggingCategory>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>

#include <optional>

using Behaviour = RecitationServer::Behaviour;
// What the server does for the next requests of an ayah's file, by ayah number.
using Script = QHash<QString, QList<Behaviour>>;
// Requests for an ayah's file, by ayah number.
using Hits = QHash<QString, int>;
// The alias is needed here: the comma inside QHash<QString, QList<Behaviour>> would split the
// macro's argument in two.
Q_DECLARE_METATYPE(Script)

class DownloadsTest : public QObject {
    Q_OBJECT

    RecitationSandbox *m_sandbox = nullptr;
    // Members are destroyed in reverse order, so the downloads go before the fetcher they point
    // to, and both before the sandbox with its server. m_sandbox points into this holder and has
    // to be set again after each emplace.
    std::optional<RecitationSandbox> m_sandboxHolder;
    std::optional<RecitationFetcher> m_fetcher;
    std::optional<RecitationDownloads> m_downloads;
    // Notices in the order they came, from whichever downloads object is current; a case that
    // wants only later ones clears the list itself.
    QStringList m_notices;
    // A few tones, taken in turn for the many files of a juz.
    QList<QByteArray> m_tones;

    // Reached through the pointer at each call, so it follows a sandbox that cleanup() has
    // replaced.
    RecitationServer &server() { return m_sandbox->server; }
    RecitationDownloads &downloads() { return *m_downloads; }

    // The same numbers give the same tone, so serve() and storedAyahs() agree without keeping a
    // table. With three tones, 1:1 takes (7 + 1) % 3 = 2 and 1:2 takes 9 % 3 = 0: neighbouring
    // ayahs differ, and a file stored under its neighbour's name shows up as wrong bytes.
    QByteArray toneFor(int surah, int ayah) const { return m_tones[(surah * 7 + ayah) % m_tones.size()]; }
    void serve(int surah, int ayahs)
    {
        for (int a = 1; a <= ayahs; ++a)
            server().addFile(RecitationSandbox::remotePath(surah, a), toneFor(surah, a));
    }
    // A fresh object that reads the folder from the start. init() calls it on a cleared folder; a
    // case that then puts files there calls it again, so that they count as present before the
    // first download.
    void makeDownloads()
    {
        m_downloads.reset();
        m_downloads.emplace(&*m_fetcher, DocumentsFolder(m_sandbox->documents()));
        // A short pause, as the cases with resets and 503 go through several retries.
        m_downloads->setRetryPause(20);
        // The connection belongs to this one object and ends with it, so each new one has to be
        // connected again.
        connect(&*m_downloads, &RecitationDownloads::notice, this, [this](const QString &text) { m_notices << text; });
        // With the scan over, callers can compare counts and marks at once, without waiting.
        QTRY_VERIFY(m_downloads->scanned());
    }
    // Runs until every queued download has ended.
    bool finish()
    {
        // Both conditions are needed: after a cancel or a stop, replies already asked for can
        // still be on their way when no download is running. False means that a minute went by
        // first.
        return QTest::qWaitFor([&] { return !downloads().busy() && downloads().inFlight() == 0; }, 60000);
    }
    // The files of the documents folder that hold the right bytes; false with a message otherwise.
    QStringList storedAyahs(int surah, int ayahs)
    {
        // In ascending ayah order, which the comparisons with literal lists rely on. A missing
        // file is left out; one with other bytes adds a sentence instead of a number, so the
        // comparison fails and names the ayah.
        QStringList stored;
        for (int a = 1; a <= ayahs; ++a) {
            const QString path = m_sandbox->cached(surah, a);
            if (!QFile::exists(path))
                continue;
            if (readFile(path) != toneFor(surah, a))
                stored << QStringLiteral("wrong bytes in %1").arg(a);
            else
                stored << QString::number(a);
        }
        return stored;
    }
    // Only whole recitation files: nothing temporary, nothing else.
    bool onlyRecitationFiles()
    {
        for (const QString &name : m_sandbox->documentsEntries()) {
            // Anchored at both ends, so a name with something after .mp3, such as a .part file,
            // does not pass. Only the shape is checked, not whether the surah and ayah exist.
            static const QRegularExpression recitation(QStringLiteral("^verdani_\\d{3}_\\d{3}\\.mp3$"));
            if (!recitation.match(name).hasMatch() && name != QLatin1String("quran.db"))
                return false;
        }
        return true;
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_sandboxHolder.emplace();
        m_sandbox = &*m_sandboxHolder;
        QVERIFY(m_sandbox->setUp());
        for (int ms : {100, 150, 200})
            m_tones << Mp3Maker::tone(ms, 300 + ms);
        // With an empty tone, an empty file on the disk would pass for a right one.
        QVERIFY(!m_tones.contains(QByteArray()));
        // Well above the 562 requests of the juz case.
        server().maxConnections = 5000;
    }

    // Runs before each data row too. The folder is cleared before makeDownloads() scans it. Files
    // added to the server are not taken off here, so a case that needs one absent has to remove
    // it.
    void init()
    {
        m_sandbox->clearDocuments();
        server().resetHits();
        server().script.clear();
        server().behaviour = Behaviour::Serve;
        server().hold = false;
        // Negative means that the server does not stop; cleanup() tells by this value whether a
        // case stopped it.
        server().stopAfter = -1;
        m_notices.clear();
        m_fetcher.emplace();
        makeDownloads();
    }
    // Held replies are let go first, then the downloads are destroyed before the fetcher whose
    // pointer they were given.
    void cleanup()
    {
        server().hold = false;
        server().release();
        m_downloads.reset();
        m_fetcher.reset();
        // A server stopped by a case listens again, on the same port.
        if (server().stopAfter >= 0) {
            // The whole sandbox is replaced, so its settings have to be made again: the pointer,
            // setUp() and the connection limit. The tones live in the test object and stay.
            m_sandboxHolder.reset();
            m_sandboxHolder.emplace();
            m_sandbox = &*m_sandboxHolder;
            QVERIFY(m_sandbox->setUp());
            server().maxConnections = 5000;
        }
    }

    void surahDownloads_data()
    {
        QTest::addColumn<QList<int>>("cachedBefore");  // ayahs of Al-Fatiha on the disk already
        QTest::addColumn<QList<int>>("missing");  // ayahs the server does not have
        QTest::addColumn<Script>("script");  // by ayah number
        QTest::addColumn<QStringList>("stored");
        QTest::addColumn<Hits>("hits");  // by ayah number; the others once
        QTest::addColumn<QString>("notice");

        const QStringList all {"1", "2", "3", "4", "5", "6", "7"};
        QTest::newRow("whole surah") << QList<int> {} << QList<int> {} << Script {} << all << Hits {}
                                     << "Скачано: Сура Аль-Фатиха";
        // A file on the disk is not asked for: no hits for 2 and 5, one for each of the others.
        QTest::newRow("some cached already") << QList<int> {2, 5} << QList<int> {} << Script {} << all
                                             << Hits {{"2", 0}, {"5", 0}} << "Скачано: Сура Аль-Фатиха";
        // No hits are listed, so each ayah is expected once, the refused ones included: a 404 is
        // not retried, and the rest of the surah still arrives.
        QTest::newRow("refused ayahs") << QList<int> {} << QList<int> {3, 5} << Script {}
                                       << QStringList {"1", "2", "4", "6", "7"} << Hits {}
                                       << "Не скачаны аяты 3, 5: Код сервера 404";
        // Wrong content is not retried either: one request each for 2 and 6, and nothing of them
        // is left on the disk.
        QTest::newRow("not audio, cut short")
            << QList<int> {} << QList<int> {} << Script {{"2", {Behaviour::NotAudio}}, {"6", {Behaviour::FakeAudio}}}
            << QStringList {"1", "3", "4", "5", "7"} << Hits {} << "Не скачаны аяты 2, 6: сервер прислал не аудиофайл";
        // The script is used up one request at a time. Ayah 4 fails twice and is served at the
        // third request; ayah 6 gets one 503 and is served at the second.
        QTest::newRow("reset and 503 retried")
            << QList<int> {} << QList<int> {}
            << Script {{"4", {Behaviour::ResetMidBody, Behaviour::ShortBody}}, {"6", {Behaviour::Status}}} << all
            << Hits {{"4", 3}, {"6", 2}} << "Скачано: Сура Аль-Фатиха";
        // Four failures, four requests: the first try and three retries. The script is empty by
        // then, so a fifth request would have been served; a count of 4 shows that none was made.
        QTest::newRow("reset every time")
            << QList<int> {} << QList<int> {} << Script {{"7", QList<Behaviour>(4, Behaviour::ResetMidBody)}}
            << QStringList {"1", "2", "3", "4", "5", "6"} << Hits {{"7", 4}} << "Не скачан аят 7: соединение прервано";
    }
    void surahDownloads()
    {
        QFETCH(QList<int>, cachedBefore);
        QFETCH(QList<int>, missing);
        QFETCH(Script, script);
        QFETCH(QStringList, stored);
        QFETCH(Hits, hits);
        QFETCH(QString, notice);

        // Every ayah is either added or removed, as the server still has what the previous row
        // left on it.
        for (int a = 1; a <= 7; ++a) {
            if (missing.contains(a))
                server().removeFile(RecitationSandbox::remotePath(1, a));
            else
                server().addFile(RecitationSandbox::remotePath(1, a), toneFor(1, a));
        }
        // The code that Behaviour::Status answers with.
        server().status = 503;
        for (auto it = script.cbegin(); it != script.cend(); ++it)
            server().script[RecitationSandbox::remotePath(1, it.key().toInt())] = it.value();
        for (const int ayah : cachedBefore)
            QVERIFY(writeFile(m_sandbox->cached(1, ayah), toneFor(1, ayah)));
        // The object made by init() saw an empty folder; this one finds the cached ayahs in its
        // first scan.
        makeDownloads();

        downloads().download(RecitationDownloads::Surah, 1);
        // The download counts as running as soon as the call returns, so finish() cannot end
        // before it has begun.
        QVERIFY(downloads().busy());
        QVERIFY(finish());
        QCOMPARE(m_notices, QStringList {notice});
        QCOMPARE(storedAyahs(1, 7), stored);
        QVERIFY(onlyRecitationFiles());
        // An ayah without an entry in the row is expected exactly once.
        for (int a = 1; a <= 7; ++a)
            QCOMPARE(server().hits(RecitationSandbox::remotePath(1, a)), hits.value(QString::number(a), 1));
        QCOMPARE(downloads().cachedCount(RecitationDownloads::Surah, 1), stored.size());

        // Again: only what is missing is asked for.
        server().resetHits();
        m_notices.clear();
        // The scripts are used up by now, so ayah 7 of the last row arrives with a single request:
        // 7 - 6 = 1. The refused ayahs 3 and 5 are asked for once more each: 7 - 5 = 2. With the
        // surah complete, the download still ends, without any request.
        downloads().download(RecitationDownloads::Surah, 1);
        QVERIFY(finish());
        QCOMPARE(server().totalHits(), 7 - int(stored.size()));
    }

    void juzDownloads()
    {
        // Juz 30: from surah 78 to the end, 564 files; a few already there.
        for (int s = 78; s <= 114; ++s)
            serve(s, QuranInfo::surahCatalogue[s - 1].ayahs);
        // The first and the last ayah of the juz, so both of its ends are checked.
        QVERIFY(writeFile(m_sandbox->cached(78, 1), toneFor(78, 1)));
        QVERIFY(writeFile(m_sandbox->cached(114, 6), toneFor(114, 6)));
        makeDownloads();
        QCOMPARE(downloads().ayahCount(RecitationDownloads::Juz, 30), 564);
        QCOMPARE(downloads().cachedCount(RecitationDownloads::Juz, 30), 2);
        QCOMPARE(downloads().markText(RecitationDownloads::Juz, 30), QStringLiteral("2 / 564"));

        downloads().download(RecitationDownloads::Juz, 30);
        // Only the missing files count: 564 - 2 = 562, known as soon as the download is started.
        QCOMPARE(downloads().filesTotal(), 562);
        QVERIFY(finish());
        QCOMPARE(m_notices, QStringList {"Скачано: Джуз 30"});
        QCOMPARE(server().totalHits(), 562);
        QCOMPARE(server().hits(RecitationSandbox::remotePath(78, 1)), 0);
        for (int s = 78; s <= 114; ++s) {
            const int ayahs = QuranInfo::surahCatalogue[s - 1].ayahs;
            // The size alone proves only that the files exist, since storedAyahs() lists wrong
            // ones as well; the next check looks at the bytes.
            QCOMPARE(storedAyahs(s, ayahs).size(), ayahs);
            QVERIFY(!storedAyahs(s, ayahs).join(' ').contains("wrong"));
        }
        // Exactly the files of the juz, so no temporary file stayed behind.
        QCOMPARE(m_sandbox->documentsEntries().size(), 564);
        QCOMPARE(downloads().markText(RecitationDownloads::Juz, 30), QStringLiteral("скачана"));
        QCOMPARE(downloads().markText(RecitationDownloads::Surah, 114), QStringLiteral("скачана"));
        // Nothing on the disk gives an empty mark, not "0 / n": the download did not reach into
        // the juz before.
        QCOMPARE(downloads().markText(RecitationDownloads::Juz, 29), QString());
    }

    void repliesInFlightAreCapped_data()
    {
        QTest::addColumn<int>("limit");
        QTest::newRow("4") << 4;
        QTest::newRow("2") << 2;
    }
    void repliesInFlightAreCapped()
    {
        QFETCH(int, limit);
        serve(2, 30);
        // Set before the first request goes out, or the default limit would already have filled
        // the places.
        downloads().setInFlightLimit(limit);
        server().hold = true;
        downloads().download(RecitationDownloads::Page, 2);  // Al-Baqara 1 to 5
        downloads().download(RecitationDownloads::Page, 3);  // 6 to 16, queued behind it
        // The running download is not counted as queued.
        QCOMPARE(downloads().queued(), 1);
        // One download after the other: the 5 files of page 2, then the 11 of page 3.
        for (int files : {5, 11}) {
            // Each round waits for a full batch and lets it go; hold stays on, so the next batch
            // is caught as well. With a limit of 4, page 2 gives 4 and 1, page 3 gives 4, 4 and 3.
            // The lone last file of page 2 also shows that free places are not lent to the queued
            // download.
            for (int left = files; left > 0; left -= limit) {
                QTRY_COMPARE(server().waiting(), std::min(limit, left));
                server().release();
            }
        }
        QVERIFY(finish());
        // The peak over the whole run, which also catches a moment between two rounds when too
        // many replies were held.
        QCOMPARE(server().mostWaiting(), limit);
        QCOMPARE(server().totalHits(), 16);
        QCOMPARE(storedAyahs(2, 16).size(), 16);
        QCOMPARE(m_notices, (QStringList {"Скачано: Страница 2", "Скачано: Страница 3"}));
    }

    void progressWhileItRuns()
    {
        serve(1, 7);
        server().hold = true;
        // Attached before the download starts, so the first signals are counted too.
        QSignalSpy progress(&downloads(), &RecitationDownloads::progressChanged);
        downloads().download(RecitationDownloads::Surah, 1);
        QCOMPARE(downloads().title(), QStringLiteral("Сура Аль-Фатиха"));
        QCOMPARE(downloads().filesTotal(), 7);
        // No limit is set here, so this is the default one: four requests at a time.
        QTRY_COMPARE(server().waiting(), 4);
        QCOMPARE(downloads().progressText(), QStringLiteral("0 из 7 · 0,0 МБ"));
        server().release();
        QTRY_COMPARE(downloads().filesDone(), 4);
        // The marks follow the files as they are stored.
        QCOMPARE(downloads().cachedCount(RecitationDownloads::Surah, 1), 4);
        QCOMPARE(downloads().markText(RecitationDownloads::Surah, 1), QStringLiteral("4 / 7"));
        QVERIFY(downloads().progressText().startsWith("4 из 7 · 0,0 МБ"));
        // The remaining 7 - 4 = 3 files take the places that became free.
        QTRY_COMPARE(server().waiting(), 3);
        // Hold goes off before the release, so that a request coming later is answered at once and
        // finish() is not kept waiting.
        server().hold = false;
        server().release();
        QVERIFY(finish());
        QCOMPARE(downloads().markText(RecitationDownloads::Surah, 1), QStringLiteral("скачана"));
        // A lower bound only; the exact number of signals is left open.
        QVERIFY(progress.size() >= 3);
    }

    void cancelKeepsWholeFilesAndStartsTheNext()
    {
        serve(1, 7);
        serve(108, 3);
        server().hold = true;
        downloads().download(RecitationDownloads::Surah, 1);
        downloads().download(RecitationDownloads::Surah, 108);
        QTRY_COMPARE(server().waiting(), 4);
        downloads().cancel();
        // The notice comes within cancel() itself and counts what was stored at that moment. The
        // four files still on their way arrive later, hence 0 here and four on the disk at the
        // end.
        QCOMPARE(m_notices, QStringList {"Загрузка отменена: Сура Аль-Фатиха. Скачано 0 из 7"});
        QCOMPARE(downloads().title(), QStringLiteral("Сура Аль-Каусар"));
        // The four replies of the cancelled download still hold their places.
        QCOMPARE(server().waiting(), 4);
        // Cancelling does not abort requests. The next download is current already but has sent
        // nothing, as all four places are taken.
        QCOMPARE(downloads().inFlight(), 4);
        server().hold = false;
        server().release();
        QVERIFY(finish());
        // Four of Al-Fatiha from before the cancel and three of Al-Kawthar; ayahs 5 to 7 were
        // never requested.
        QCOMPARE(server().totalHits(), 4 + 3);
        QCOMPARE(server().mostWaiting(), 4);
        // What had been asked for arrived whole and stays; nothing else of Al-Fatiha was asked for.
        QCOMPARE(storedAyahs(1, 7), (QStringList {"1", "2", "3", "4"}));
        QCOMPARE(storedAyahs(108, 3).size(), 3);
        QCOMPARE(m_notices.last(), QStringLiteral("Скачано: Сура Аль-Каусар"));
        QVERIFY(onlyRecitationFiles());
    }

    void serverStopsMidway()
    {
        serve(1, 7);
        // Not negative, so cleanup() builds a new sandbox after this case.
        server().stopAfter = 3;
        downloads().download(RecitationDownloads::Surah, 1);
        QVERIFY(finish());
        QCOMPARE(m_notices.size(), 1);
        QVERIFY2(m_notices.first().startsWith("Загрузка остановлена: нет соединения с сервером. Скачанные файлы "
                                              "сохранены"),
            qPrintable(m_notices.first()));
        // The three files served are whole on the disk; nothing else is.
        QStringList served;
        // The last ten characters, and of them the fourth to the sixth: a path ending in 003.mp3
        // gives 3.
        for (const QString &path : server().requests())
            served << QString::number(QStringView(path).right(10).mid(3, 3).toInt());
        // Requests may arrive in any order, while storedAyahs() counts upwards. Sorting as text is
        // enough for single digits.
        served.sort();
        QCOMPARE(storedAyahs(1, 7), served);
        QCOMPARE(served.size(), 3);
        QVERIFY(onlyRecitationFiles());
    }

#ifdef Q_OS_LINUX
    void fullDiskStopsAndKeepsWholeFiles()
    {
        serve(1, 7);
        serve(108, 3);
        // Room for two files and a half.
        const qint64 room = toneFor(1, 1).size() + toneFor(1, 2).size() + toneFor(1, 3).size() / 2;
        // Each file that found no room says so on the console; how many were under way is not the point.
        QLoggingCategory::setFilterRules(QStringLiteral("lumora.recitation.warning=false"));
        // A failed check returns from the function early; the guard restores the logging rules
        // then too.
        const auto rules = qScopeGuard([] { QLoggingCategory::setFilterRules(QString()); });
        server().hold = true;
        {
            // The limit holds for this block only. The block waits for the last reply before it
            // ends, so no late file is written once there is room again.
            FullDisk disk(m_sandbox->documents(), room);
            downloads().setInFlightLimit(2);
            downloads().download(RecitationDownloads::Surah, 1);
            downloads().download(RecitationDownloads::Surah, 108);
            // Replies are let go in batches until the full disk ends the run. The wait also
            // accepts the end of the download, as no further request may come after the last
            // release.
            while (downloads().busy()) {
                QTRY_VERIFY(server().waiting() > 0 || !downloads().busy());
                server().release();
            }
            server().hold = false;
            server().release();
            QTRY_COMPARE(downloads().inFlight(), 0);
        }
        // One notice for both downloads: the queued one is dropped without its own.
        QCOMPARE(m_notices.size(), 1);
        QVERIFY2(m_notices.first().startsWith("Загрузка остановлена: на диске не осталось места. Скачанные файлы "
                                              "сохранены"),
            qPrintable(m_notices.first()));
        const QStringList stored = storedAyahs(1, 7);
        // At most two, not exactly two: two files can be under way at once, and how they share the
        // room is left open. A file cut short under a final name would be listed as wrong.
        QVERIFY2(stored.size() <= 2 && !stored.join(' ').contains("wrong"), qPrintable(stored.join(' ')));
        QVERIFY(onlyRecitationFiles());
        // The download queued behind it was dropped: it would stop the same way.
        QVERIFY(storedAyahs(108, 3).isEmpty());
        QCOMPARE(downloads().queued(), 0);
    }
#endif

    void marksFollowTheFolder()
    {
        // Read from the folder at start: files of the naming only, regular, of real ayahs.
        QVERIFY(writeFile(m_sandbox->cached(2, 255), "x"));
        // The content is not looked at for the marks: three letters count as a stored ayah.
        QVERIFY(writeFile(m_sandbox->cached(1, 1), "abc"));
        QVERIFY(writeFile(m_sandbox->documents() + "/verdani_001_008.mp3", "no such ayah"));
        QVERIFY(writeFile(m_sandbox->documents() + "/verdani_001_002.mp3.part", "not a name"));
        QVERIFY(QFile::link(m_sandbox->cached(1, 1), m_sandbox->cached(1, 3)));
        makeDownloads();
        // Of the four names of surah 1 only ayah 1 counts: there is no ayah 8, .part is not a
        // recitation's name, and the link is not a regular file.
        QCOMPARE(downloads().cachedCount(RecitationDownloads::Surah, 1), 1);
        QCOMPARE(downloads().markText(RecitationDownloads::Surah, 1), QStringLiteral("1 / 7"));
        QCOMPARE(downloads().markText(RecitationDownloads::Surah, 2), QStringLiteral("1 / 286"));
        QCOMPARE(downloads().markText(RecitationDownloads::Juz, 3),
            QStringLiteral("1 / ") + QString::number(downloads().ayahCount(RecitationDownloads::Juz, 3)));
        QCOMPARE(downloads().markText(RecitationDownloads::Surah, 3), QString());
        // Three bytes of 1:1 and one of 2:255; the link adds nothing.
        QCOMPARE(downloads().cachedBytes(), 4);

        // Put there and taken away by hand, while the app runs.
        QVERIFY(QFile::remove(m_sandbox->cached(1, 3)));
        // The link at ayah 3 had to go first, so that a regular file takes its name. With ayah 1
        // still there, these six complete the surah.
        for (int a = 2; a <= 7; ++a)
            QVERIFY(writeFile(m_sandbox->cached(1, a), "y"));
        // No rescan is asked for: the change in the folder is noticed by itself, a little later,
        // hence the wait.
        QTRY_COMPARE(downloads().markText(RecitationDownloads::Surah, 1), QStringLiteral("скачана"));
        QVERIFY(QFile::remove(m_sandbox->cached(1, 4)));
        QTRY_COMPARE(downloads().markText(RecitationDownloads::Surah, 1), QStringLiteral("6 / 7"));
    }

    void removeTouchesOnlyRecitationFiles()
    {
        // Names that come close: a suffix after .mp3, and a surah 115 that fits the pattern but
        // does not exist.
        const QStringList others {"quran.db", "verdani_001_001.mp3.bak", "notes.txt", "verdani_115_001.mp3"};
        for (const QString &name : others)
            QVERIFY(writeFile(m_sandbox->documents() + "/" + name, "keep"));
        for (int a = 1; a <= 7; ++a)
            QVERIFY(writeFile(m_sandbox->cached(1, a), "a"));
        for (int a = 1; a <= 5; ++a)
            QVERIFY(writeFile(m_sandbox->cached(78, a), "b"));
        QVERIFY(writeFile(m_sandbox->cached(2, 1), "c"));
        // A link under a recitation's name: the link may go, its target never.
        QVERIFY(writeFile(m_sandbox->root.filePath("outside.mp3"), "target"));
        QVERIFY(QFile::link(m_sandbox->root.filePath("outside.mp3"), m_sandbox->cached(2, 2)));
        makeDownloads();
        // 7 + 5 + 1 = 13 bytes, which rounds to zero.
        QCOMPARE(downloads().sizeText(RecitationDownloads::Whole, 0), QStringLiteral("0,0 МБ"));

        // The result is the number of recitation files deleted.
        QCOMPARE(downloads().remove(RecitationDownloads::Surah, 1), 7);
        QCOMPARE(downloads().markText(RecitationDownloads::Surah, 1), QString());
        QCOMPARE(downloads().markText(RecitationDownloads::Juz, 30), QStringLiteral("5 / 564"));
        QCOMPARE(downloads().remove(RecitationDownloads::Juz, 30), 5);
        QVERIFY(QFile::exists(m_sandbox->cached(2, 1)));
        // Only 2:1 is left to count. The link at 2:2 is not a recitation file to the scan and does
        // not add to the result.
        QCOMPARE(downloads().remove(RecitationDownloads::Whole, 0), 1);
        QCOMPARE(downloads().cachedBytes(), 0);
        for (const QString &name : others)
            QCOMPARE(readFile(m_sandbox->documents() + "/" + name), QByteArray("keep"));
        QCOMPARE(readFile(m_sandbox->root.filePath("outside.mp3")), QByteArray("target"));
    }
};

// The .moc file has to be included below because the Q_OBJECT class is defined in a .cpp file, not
// in a header.
QTEST_MAIN(DownloadsTest)
#include "tst_downloads.moc"
