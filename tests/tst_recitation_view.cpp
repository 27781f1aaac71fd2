// Recitation through the real reader views offscreen: real clicks, the real player on MP3 files
// made with lame, fetched from a real server on 127.0.0.1.
#include "home/main_activity_state.h"
#include "home/snack_bar_host.h"
#include "reader/surah_content_view_state.h"
#include "support/quick_app.h"
#include "support/recitation_sandbox.h"

#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(LumoraPlugin)

class RecitationViewTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_store;
    RecitationSandbox m_sandbox;
    QuickApp m_app;
    static constexpr int surah = 1;

    RecitationServer &server() { return m_sandbox.server; }
    QQuickItem *view() const { return m_app.find("surahContentView1"); }
    SurahContentViewState *state() const
    {
        QQuickItem *v = view();
        return v ? v->property("state").value<SurahContentViewState *>() : nullptr;
    }
    QQuickItem *inReader(const QString &name) const { return m_app.find(name, m_app.find("surahPage")); }
    // The pager keeps neighbouring surahs built too: look inside surah 1's page only.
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
        return meta ? meta->property(meta->indexOfProperty("source")).readOnGadget(icon.constData()).toString() : QString();
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_sandbox.setUp());
        QVERIFY(m_sandbox.serveSurah(surah, 7, 400));
        RecitationFetcher::shared()->setTransferTimeout(1000);
        QVERIFY(QuickApp::initializeOnce(m_store.path()));
        QVERIFY(m_app.load());
    }

    void init()
    {
        m_sandbox.clearDocuments();
        server().behaviour = RecitationServer::Behaviour::Serve;
        server().hold = false;
        server().resetHits();
        m_app.find("mainActivity")->property("state").value<MainActivityState *>()->openSurah(surah, 0);
        QTRY_VERIFY(state());
        QTRY_VERIFY(inView("ayahItem1"));
        // The reader slides in: wait until it has settled.
        QTRY_COMPARE(view()->mapToScene(QPointF(0, 0)), QPointF(0, 0));
    }

    void cleanup()
    {
        server().release();
        if (view())
            leaveReader();
        QTRY_VERIFY(!m_app.find("surahPage"));
        QTRY_COMPARE(RecitationFetcher::shared()->activeFetches(), 0);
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
        QTest::qWait(400);  // the spinner fades in
        m_app.saveScreenshot("recitation_fetching");

        server().hold = false;
        server().release();
        QTRY_VERIFY(state()->isPlaying());
        QVERIFY(!barShows("audioSpinner"));
        QVERIFY(playIcon().endsWith("pause.svg"));
        QCOMPARE(readFile(m_sandbox.cached(surah, 6)), m_sandbox.tone(surah, 6));
        m_app.saveScreenshot("recitation_playing");

        QTRY_VERIFY_WITH_TIMEOUT(state()->currentAyah() == 7 && state()->isPlaying(), 5000);
        QCOMPARE(inView("audioAyahText")->property("text").toString(), QStringLiteral("Аят 7"));
        QTRY_VERIFY_WITH_TIMEOUT(!state()->showAudioControls(), 5000);
        QCOMPARE(state()->currentAyah(), 0);
        QVERIFY(!state()->isPlaying());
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
        QTRY_VERIFY(state()->isPlaying());
        QVERIFY(m_app.click("playPauseButton"));
        QVERIFY(!state()->isPlaying());
        QTRY_VERIFY(playIcon().endsWith("play_arrow.svg"));
        m_app.saveScreenshot("recitation_paused");
        // Paused longer than the file lasts: nothing follows by itself.
        QTest::qWait(600);
        QCOMPARE(state()->currentAyah(), 2);
        QVERIFY(!state()->isPlaying());

        QVERIFY(m_app.click("playPauseButton"));
        QTRY_VERIFY(state()->isPlaying());
        QCOMPARE(state()->currentAyah(), 2);
        QVERIFY(m_app.click("closeAudioButton"));
        QTRY_VERIFY(!barShows("audioControlBar"));
        QCOMPARE(state()->currentAyah(), 0);
        QVERIFY(!state()->isPlaying());
        // The stop holds: no next ayah after the file's end.
        QTest::qWait(600);
        QCOMPARE(state()->currentAyah(), 0);
        QCOMPARE(server().totalHits(), 0);
    }

    void serverErrorNotice()
    {
        server().behaviour = RecitationServer::Behaviour::Status;
        server().status = 404;
        QVERIFY(pressPlayOf(7));
        QTRY_COMPARE(notice(), QStringLiteral("Ошибка загрузки аята 7: Exception: Код сервера 404"));
        QVERIFY(!state()->isDownloading());
        QCOMPARE(state()->currentAyah(), 7);
        QVERIFY(barShows("playPauseButton"));
        QVERIFY(!QFile::exists(m_sandbox.cached(surah, 7)));
        QTest::qWait(200);  // the notice's fade-in
        m_app.saveScreenshot("recitation_failure_notice");
    }

    void cachedFileThatIsNotAudio()
    {
        const QByteArray page = "<html><body>Not Found</body></html>\n";
        QVERIFY(writeFile(m_sandbox.cached(surah, 3), page));
        QVERIFY(pressPlayOf(3));
        QTRY_COMPARE(notice(), QStringLiteral("Ошибка воспроизведения: файл не является аудиофайлом"));
        QVERIFY(!state()->isPlaying());
        QCOMPARE(state()->currentAyah(), 3);
        // The file stays and is not fetched again.
        QCOMPARE(readFile(m_sandbox.cached(surah, 3)), page);
        QCOMPARE(server().totalHits(), 0);
    }

    // Leaving the reader during a fetch: no notice, no sound, but the file is stored.
    void readerLeftDuringAFetch()
    {
        server().hold = true;
        QVERIFY(pressPlayOf(4));
        QTRY_COMPARE(server().waiting(), 1);
        leaveReader();
        QTRY_VERIFY(!m_app.find("surahPage"));
        server().release();
        QTRY_VERIFY(QFile::exists(m_sandbox.cached(surah, 4)));
        QCOMPARE(readFile(m_sandbox.cached(surah, 4)), m_sandbox.tone(surah, 4));
        QCOMPARE(m_app.find("snackBarText")->property("text").toString(), QString());
    }
};

QTEST_MAIN(RecitationViewTest)
#include "tst_recitation_view.moc"
