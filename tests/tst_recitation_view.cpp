// Recitation through the real reader views offscreen: real clicks, the real player on MP3 files
// made with lame, fetched from a real server on 127.0.0.1.
#include "reader/surah_content_view_state.h"
#include "support/home_app.h"
#include "support/landing.h"
#include "support/recitation_sandbox.h"
#include "support/recording_audio_player.h"
#include "ui/snack_bar_host.h"

#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(LumoraPlugin)

class RecitationViewTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_store;
    RecitationSandbox m_sandbox;
    HomeApp m_app;
    static constexpr int toneMs = 400;  // the length of each ayah's file, as initTestCase serves them
    int surah = 1;  // surah 2 for the test that needs forty ayahs
    static constexpr int longSurah = 2;
    // The tests that need a surah longer than the window.
    static inline const QByteArrayList longSurahTests = {"recitesFortyAyahsInOrder", "barButtonsAndTheAyahInSight"};

    RecitationServer &server() { return m_sandbox.server; }
    QQuickItem *view() const { return m_app.find("surahContentView" + QString::number(surah)); }
    SurahContentViewState *state() const
    {
        QQuickItem *v = view();
        return v ? v->property("viewState").value<SurahContentViewState *>() : nullptr;
    }
    QQuickItem *inReader(const QString &name) const { return m_app.find(name, m_app.find("surahPage")); }
    // The pager keeps neighbouring surahs built too: look inside this surah's page only.
    QQuickItem *inView(const QString &name) const
    {
        QQuickItem *v = view();
        return v ? m_app.find(name, v) : nullptr;
    }
    QString notice() const
    {
        QQuickItem *bar = inReader("snackBar");
        return bar && bar->isVisible() ? inReader("snackBarText")->property("text").toString() : QString();
    }
    // Brings the ayah's item into the middle of the list (items are built lazily) and presses its play button.
    bool pressPlayOf(int ayah)
    {
        QMetaObject::invokeMethod(inView("ayahList"), "positionViewAtIndex", Q_ARG(int, ayah - 1), Q_ARG(int, 1));
        const QString name = QStringLiteral("ayahItem%1").arg(ayah);
        if (!QTest::qWaitFor([&] { return inView(name) != nullptr; }, 3000))
            return false;
        QTest::qWait(50);
        return m_app.click(m_app.find("playButton", inView(name)));
    }
    void leaveReader() { QMetaObject::invokeMethod(view(), "closeRequested"); }
    // The ayah's item stands whole below the shown app bar and the list has stopped.
    bool ayahLanded(int ayah) const
    {
        QQuickItem *item = inView(QStringLiteral("ayahItem%1").arg(ayah));
        QQuickItem *motion = inView("listMotion");
        return motion && !motion->property("settling").toBool() && landedBelowAppBar(inView("ayahList"), item);
    }
    // Until the ayah's file, had it sounded on from its last start, would have ended and its end
    // been reported: nothing must follow by itself in that time.
    static void pastTheEndOf(const QString &path)
    {
        qint64 from = RecordingAudioPlayer::now();
        for (const auto &e : RecordingAudioPlayer::events(RecordingAudioPlayer::Kind::Started)) {
            if (e.path == path)
                from = e.ms;
        }
        QTest::qWait(int(std::max<qint64>(0, from + toneMs + 200 - RecordingAudioPlayer::now())));
    }
    bool barShows(const QString &name) const
    {
        QQuickItem *item = inView(name);
        return item && item->isVisible();
    }
    // The button's icon is a gadget of a private type: read its source through the meta-object.
    QString playIcon() const
    {
        const QVariant icon = inView("playPauseButton")->property("icon");
        const QMetaObject *meta = icon.metaType().metaObject();
        return meta ? meta->property(meta->indexOfProperty("source")).readOnGadget(icon.constData()).toString()
                    : QString();
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_sandbox.setUp());
        QVERIFY(m_sandbox.serveSurah(surah, 7, 400));
        QVERIFY(m_app.initialize(m_store.path(), RecordingAudioPlayer::factory()));
        m_app.services()->recitations()->fetcher()->setTransferTimeout(1000);
        QVERIFY(m_app.load());
    }

    void init()
    {
        surah = longSurahTests.contains(QTest::currentTestFunction()) ? longSurah : 1;
        m_sandbox.clearDocuments();
        server().behaviour = RecitationServer::Behaviour::Serve;
        server().hold = false;
        server().resetHits();
        QVERIFY(m_app.openSurah(surah));
        QTRY_VERIFY(state());
        QTRY_VERIFY(inView("ayahItem1"));
        QVERIFY(QTest::qWaitFor([&] { return !state()->recitation()->isDownloading(); }, 5000));
        // The reader slides in: wait until it has settled.
        QTRY_COMPARE(view()->mapToScene(QPointF(0, 0)), QPointF(0, 0));
    }

    void cleanup()
    {
        server().release();
        if (view())
            leaveReader();
        QTRY_VERIFY(!m_app.find("surahPage"));
        QTRY_COMPARE(m_app.services()->recitations()->fetcher()->activeFetches(), 0);
    }

    // Fetched with the spinner showing, played to the end, the next ayah by itself, then the
    // end of the surah closes the bar.
    void recitesToTheEndOfTheSurah()
    {
        server().hold = true;
        QVERIFY(pressPlayOf(6));
        QTRY_VERIFY(barShows("audioControlBar"));
        QCOMPARE(inView("audioAyahText")->property("text").toString(), QStringLiteral("Аят 6"));
        QTRY_COMPARE(server().waiting(), 1);
        QVERIFY(barShows("audioSpinner"));
        QVERIFY(!barShows("playPauseButton"));
        QTRY_COMPARE(inView("audioSpinner")->property("contentItem").value<QQuickItem *>()->opacity(), 1.0);
        m_app.saveScreenshot("recitation_fetching");

        server().hold = false;
        server().release();
        QTRY_VERIFY(state()->recitation()->isPlaying());
        QVERIFY(!barShows("audioSpinner"));
        QVERIFY(playIcon().endsWith("pause.svg"));
        QCOMPARE(readFile(m_sandbox.cached(surah, 6)), m_sandbox.tone(surah, 6));
        m_app.saveScreenshot("recitation_playing");

        QTRY_VERIFY_WITH_TIMEOUT(state()->recitation()->currentAyah() == 7 && state()->recitation()->isPlaying(), 5000);
        QCOMPARE(inView("audioAyahText")->property("text").toString(), QStringLiteral("Аят 7"));
        QTRY_VERIFY_WITH_TIMEOUT(!state()->recitation()->showAudioControls(), 5000);
        QCOMPARE(state()->recitation()->currentAyah(), 0);
        QVERIFY(!state()->recitation()->isPlaying());
        QVERIFY(!barShows("audioControlBar"));
        QCOMPARE(server().hits(RecitationSandbox::remotePath(surah, 6)), 1);
        QCOMPARE(server().hits(RecitationSandbox::remotePath(surah, 7)), 1);
        QCOMPARE(server().totalHits(), 2);
        QCOMPARE(notice(), QString());
    }

    void pauseThenPlayFromTheBar()
    {
        for (int a = 2; a <= 3; ++a)
            QVERIFY(writeFile(m_sandbox.cached(surah, a), m_sandbox.tone(surah, a)));
        QVERIFY(pressPlayOf(2));
        QTRY_VERIFY(state()->recitation()->isPlaying());
        QVERIFY(m_app.click("playPauseButton"));
        QVERIFY(!state()->recitation()->isPlaying());
        QTRY_VERIFY(playIcon().endsWith("play_arrow.svg"));
        m_app.saveScreenshot("recitation_paused");
        // Paused longer than the file lasts: nothing follows by itself.
        pastTheEndOf(m_sandbox.cached(surah, 2));
        QCOMPARE(state()->recitation()->currentAyah(), 2);
        QVERIFY(!state()->recitation()->isPlaying());

        QVERIFY(m_app.click("playPauseButton"));
        QTRY_VERIFY(state()->recitation()->isPlaying());
        QCOMPARE(state()->recitation()->currentAyah(), 2);
        QVERIFY(m_app.click("closeAudioButton"));
        QTRY_VERIFY(!barShows("audioControlBar"));
        QCOMPARE(state()->recitation()->currentAyah(), 0);
        QVERIFY(!state()->recitation()->isPlaying());
        // The stop holds: no next ayah after the file's end.
        pastTheEndOf(m_sandbox.cached(surah, 2));
        QCOMPARE(state()->recitation()->currentAyah(), 0);
        QCOMPARE(server().totalHits(), 0);
    }

    void serverErrorNotice()
    {
        server().behaviour = RecitationServer::Behaviour::Status;
        server().status = 404;
        QVERIFY(pressPlayOf(7));
        QTRY_COMPARE(notice(), QStringLiteral("Ошибка загрузки аята 7: Exception: Код сервера 404"));
        QVERIFY(!state()->recitation()->isDownloading());
        QCOMPARE(state()->recitation()->currentAyah(), 7);
        QVERIFY(barShows("playPauseButton"));
        QVERIFY(!QFile::exists(m_sandbox.cached(surah, 7)));
        QTRY_COMPARE(inReader("snackBar")->opacity(), 1.0);  // faded in
        m_app.saveScreenshot("recitation_failure_notice");
    }

    void cachedFileThatIsNotAudio_data()
    {
        QTest::addColumn<bool>("serverHasIt");
        QTest::newRow("fetched once more and played") << true;
        QTest::newRow("the fetch fails too") << false;
    }

    // A stored file the player cannot load is fetched once more and replaced by a good reply;
    // when that fetch fails, its notice shows on every press and nothing claims to play.
    void cachedFileThatIsNotAudio()
    {
        QFETCH(bool, serverHasIt);
        QByteArray junk(30000, Qt::Uninitialized);
        QRandomGenerator(3).fillRange(reinterpret_cast<quint32 *>(junk.data()), junk.size() / 4);
        QVERIFY(writeFile(m_sandbox.cached(surah, 3), junk));
        if (!serverHasIt) {
            server().behaviour = RecitationServer::Behaviour::Status;
            server().status = 404;
        }
        for (int press = 1; press <= 2; ++press) {
            QVERIFY(pressPlayOf(3));
            if (serverHasIt) {
                QTRY_VERIFY(state()->recitation()->isPlaying());
                QVERIFY(playIcon().endsWith("pause.svg"));
                QCOMPARE(readFile(m_sandbox.cached(surah, 3)), m_sandbox.tone(surah, 3));
                QVERIFY(m_app.click("playPauseButton"));
                QVERIFY(!state()->recitation()->isPlaying());
            } else {
                QTRY_COMPARE(notice(), QStringLiteral("Ошибка загрузки аята 3: Exception: Код сервера 404"));
                QVERIFY(!state()->recitation()->isDownloading());
                // Nothing may claim to play in this time.
                QTest::qWait(300);
                QVERIFY(!state()->recitation()->isPlaying());
                QVERIFY(playIcon().endsWith("play_arrow.svg"));
                QCOMPARE(readFile(m_sandbox.cached(surah, 3)), junk);
                state()->snackBarHost()->dismiss();
                QTRY_COMPARE(notice(), QString());
            }
        }
        // A file that plays is not fetched again.
        QCOMPARE(server().hits(RecitationSandbox::remotePath(surah, 3)), serverHasIt ? 1 : 2);
        QCOMPARE(state()->recitation()->currentAyah(), 3);
    }

    // The playing ayah's own button pauses it; pressed again, it plays it again.
    void playingAyahsButtonPauses()
    {
        QVERIFY(writeFile(m_sandbox.cached(surah, 2), m_sandbox.tone(surah, 2)));
        QVERIFY(writeFile(m_sandbox.cached(surah, 3), m_sandbox.tone(surah, 3)));
        const qint64 since = RecordingAudioPlayer::now();
        QVERIFY(pressPlayOf(2));
        QTRY_VERIFY(state()->recitation()->isPlaying());
        QVERIFY(pressPlayOf(2));
        QVERIFY(!state()->recitation()->isPlaying());
        QTRY_VERIFY(playIcon().endsWith("play_arrow.svg"));
        QCOMPARE(RecordingAudioPlayer::events(RecordingAudioPlayer::Kind::Requested, since).size(), 1);
        pastTheEndOf(m_sandbox.cached(surah, 2));  // paused, it does not end
        QCOMPARE(state()->recitation()->currentAyah(), 2);
        QVERIFY(RecordingAudioPlayer::events(RecordingAudioPlayer::Kind::Completed, since).isEmpty());

        QVERIFY(pressPlayOf(2));
        QTRY_VERIFY(state()->recitation()->isPlaying());
        QCOMPARE(RecordingAudioPlayer::events(RecordingAudioPlayer::Kind::Requested, since).size(), 2);
        QCOMPARE(state()->recitation()->currentAyah(), 2);
    }

    // The bar's repeat, next and previous buttons through the real player; every ayah asked for
    // is brought whole below the app bar, which shows.
    void barButtonsAndTheAyahInSight()
    {
        constexpr int first = 20;  // in the middle of surah 2: the list can bring it to its top
        // Each long enough to be landed on, and looked at, while it plays.
        for (int a = first; a <= first + 2; ++a)
            QVERIFY(writeFile(m_sandbox.cached(surah, a), Mp3Maker::tone(a == first ? 1500 : 2000, 300 + 40 * a)));
        const QString firstPath = m_sandbox.cached(surah, first);
        QVERIFY(pressPlayOf(first));  // centred in the list before the press
        QTRY_VERIFY(state()->recitation()->isPlaying());
        QTRY_VERIFY(ayahLanded(first));

        // Repeat: the ayah ends and plays again, and nothing moves on.
        using Kind = RecordingAudioPlayer::Kind;
        const qint64 since = RecordingAudioPlayer::now();
        QVERIFY(m_app.click(inView("repeatButton")));
        QVERIFY(state()->recitation()->repeatAyah());
        const auto count = [&](Kind kind) {
            int n = 0;
            for (const auto &e : RecordingAudioPlayer::events(kind, since))
                n += e.path == firstPath ? 1 : 0;
            return n;
        };
        QTRY_VERIFY_WITH_TIMEOUT(count(Kind::Completed) >= 1 && count(Kind::Started) >= 1, 5000);
        QCOMPARE(state()->recitation()->currentAyah(), first);

        QVERIFY(m_app.click(inView("skipForwardButton")));
        QCOMPARE(state()->recitation()->currentAyah(), first + 1);
        QTRY_VERIFY(state()->recitation()->isPlaying());
        QTRY_VERIFY(ayahLanded(first + 1));
        QVERIFY(m_app.click(inView("skipBackButton")));
        QCOMPARE(state()->recitation()->currentAyah(), first);
        QTRY_VERIFY(state()->recitation()->isPlaying());
        QTRY_VERIFY(ayahLanded(first));

        QVERIFY(m_app.click(inView("repeatButton")));
        QVERIFY(!state()->recitation()->repeatAyah());
        // The ayah ends and the next comes by itself, landed on as well.
        QTRY_VERIFY_WITH_TIMEOUT(state()->recitation()->currentAyah() == first + 1, 5000);
        QTRY_VERIFY(ayahLanded(first + 1));
        QVERIFY(m_app.click("closeAudioButton"));
        QCOMPARE(server().totalHits(), 0);
        QCOMPARE(notice(), QString());
    }

    void readerLeftDuringAFetch_data()
    {
        QTest::addColumn<bool>("succeeds");
        QTest::newRow("the fetch succeeds") << true;
        QTest::newRow("the fetch fails") << false;
    }

    // Leaving the reader during a fetch: no notice on any screen and no sound; a good reply is
    // still stored.
    void readerLeftDuringAFetch()
    {
        QFETCH(bool, succeeds);
        // Every host a notice could reach: the home screen's and the reader's own.
        QPointer<SnackBarHost> homeNotices = m_app.find("mainActivity")->property("notices").value<SnackBarHost *>();
        QPointer<SnackBarHost> readerNotices = state()->snackBarHost();
        QVERIFY(homeNotices && readerNotices && homeNotices != readerNotices);
        QSignalSpy homeShown(homeNotices.data(), &SnackBarHost::currentChanged);
        QSignalSpy readerShown(readerNotices.data(), &SnackBarHost::currentChanged);
        QPointer<AudioPlayer> player = state()->recitation()->audioPlayer();

        server().hold = true;
        if (!succeeds) {
            server().behaviour = RecitationServer::Behaviour::Status;
            server().status = 404;
        }
        QVERIFY(pressPlayOf(4));
        QTRY_COMPARE(server().waiting(), 1);
        leaveReader();
        QTRY_VERIFY(!m_app.find("surahPage"));
        const qint64 left = RecordingAudioPlayer::now();
        server().release();
        QTRY_COMPARE(m_app.services()->recitations()->fetcher()->activeFetches(), 0);
        QCOMPARE(readFile(m_sandbox.cached(surah, 4)), succeeds ? m_sandbox.tone(surah, 4) : QByteArray());
        // The fetch has ended: neither a notice nor a play may follow from it in this time.
        QTest::qWait(200);
        QVERIFY(homeShown.isEmpty() && !homeNotices->isActive());
        QVERIFY(readerShown.isEmpty() && (!readerNotices || !readerNotices->isActive()));
        QVERIFY(RecordingAudioPlayer::events(RecordingAudioPlayer::Kind::Requested, left).isEmpty());
        QVERIFY(!player);  // the page's player went with it
        QCOMPARE(RecordingAudioPlayer::alive(), 0);
    }

    void recitesFortyAyahsInOrder_data()
    {
        QTest::addColumn<bool>("cached");
        QTest::newRow("cached") << true;
        QTest::newRow("downloaded") << false;
    }

    // The real player through forty short ayahs: each is asked for once, in order, and ends no
    // sooner than 90 % of its length after it was asked for, in real time (no sound device here
    // either). Its reported start is no measure: it is seen from the event loop, which on a busy
    // machine learns of it well after the sound began (the player's position then read up to
    // 71 ms with three busy processes beside it, while every file ended at 499 ms of 500).
    void recitesFortyAyahsInOrder()
    {
        QFETCH(bool, cached);
        constexpr int ayahs = 40, lengthMs = 500;
        if (m_sandbox.tone(surah, ayahs + 1).isEmpty())
            QVERIFY(m_sandbox.serveSurah(surah, ayahs + 1, lengthMs));
        if (cached) {
            for (int a = 1; a <= ayahs + 1; ++a)
                QVERIFY(writeFile(m_sandbox.cached(surah, a), m_sandbox.tone(surah, a)));
        }
        using Kind = RecordingAudioPlayer::Kind;
        const qint64 since = RecordingAudioPlayer::now();
        const auto requestedPaths = [&] {
            QStringList paths;
            for (const auto &e : RecordingAudioPlayer::events(Kind::Requested, since))
                paths << e.path;
            return paths;
        };
        QStringList expected;
        for (int a = 1; a <= ayahs + 1; ++a)
            expected << m_sandbox.cached(surah, a);
        QVERIFY(m_app.click(inView("readerNavItem2")));  // "Начать Аудио"
        QTRY_VERIFY_WITH_TIMEOUT(requestedPaths().contains(expected.last()), ayahs * lengthMs * 3);
        QVERIFY(m_app.click("closeAudioButton"));
        QCOMPARE(requestedPaths(), expected);
        for (int a = 1; a <= ayahs; ++a) {
            const auto at = [&](Kind kind) -> qint64 {
                for (const auto &e : RecordingAudioPlayer::events(kind, since)) {
                    if (e.path == expected[a - 1])
                        return e.ms;
                }
                return -1;
            };
            const qint64 asked = at(Kind::Requested), started = at(Kind::Started), ended = at(Kind::Completed);
            QVERIFY2(started >= asked && ended >= started, qPrintable(QStringLiteral("ayah %1 did not play").arg(a)));
            // From the request, which comes before any sound.
            QVERIFY2(ended - asked >= lengthMs * 9 / 10,
                qPrintable(QStringLiteral("ayah %1: asked at %2 ms, started at %3, ended at %4")
                               .arg(a)
                               .arg(asked)
                               .arg(started)
                               .arg(ended)));
        }
        for (int a = 1; a <= ayahs + 1; ++a)
            QCOMPARE(server().hits(RecitationSandbox::remotePath(surah, a)), cached ? 0 : 1);
        QCOMPARE(notice(), QString());
    }
};

QTEST_MAIN(RecitationViewTest)
#include "tst_recitation_view.moc"
