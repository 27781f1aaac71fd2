#include "services/quran_database.h"
#include "support/reader_app.h"

#include <QTemporaryDir>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(LumoraPlugin)

// Auto-scroll through the real reader, offscreen.
class AutoScrollTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_documents;
    ReaderApp m_app;

    static int runningTickTimers(QObject *state)
    {
        int n = 0;
        const auto timers = state->findChildren<QTimer *>();
        for (QTimer *t : timers)
            n += t->isActive() && t->interval() == AutoScroll::periodMs;
        return n;
    }
    // The bar of the page in view (the pager also builds its neighbours).
    QQuickItem *bar(const QString &name) const
    {
        return m_app.find(name, m_app.reader()->property("currentView").value<QQuickItem *>());
    }
    QString navLabel() const { return bar("readerNavLabel1")->property("text").toString(); }
    QString navIcon() const { return bar("readerNavIcon1")->property("iconName").toString(); }
    void toggleByBar() { QVERIFY(m_app.click(bar("readerNavItem1"))); }

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_app.initialize(m_documents.filePath("Documents"))); }
    void init() { QVERIFY(m_app.load()); }
    void cleanup() { m_app.unload(); }

    void startsAndStopsWithTheBar()
    {
        QVERIFY(m_app.openReader(2));
        auto *state = m_app.state(2);
        auto *scroll = state->scrollController();
        QCOMPARE(navLabel(), QStringLiteral("Автопрокрутка"));
        QCOMPARE(navIcon(), QStringLiteral("keyboard_double_arrow_down"));

        toggleByBar();
        QVERIFY(state->autoScroll()->isAutoScrolling());
        QCOMPARE(navLabel(), QStringLiteral("Пауза прокрутки"));
        QCOMPARE(navIcon(), QStringLiteral("pause_circle_filled"));
        QTRY_VERIFY(scroll->offset() >= 6);  // ten steps or more
        // Steps of 0.6 from the top: the offset is a whole number of steps.
        const qreal steps = scroll->offset() / 0.6;
        QVERIFY2(qAbs(steps - qRound(steps)) < 1e-6, qPrintable(QString::number(scroll->offset())));

        toggleByBar();
        QVERIFY(!state->autoScroll()->isAutoScrolling());
        QCOMPARE(navLabel(), QStringLiteral("Автопрокрутка"));
        QCOMPARE(navIcon(), QStringLiteral("keyboard_double_arrow_down"));
        QCOMPARE(runningTickTimers(state), 0);
        const qreal stoppedAt = scroll->offset();
        QTest::qWait(100);
        QCOMPARE(scroll->offset(), stoppedAt);
    }

    // A list at its end stops auto-scroll by itself, on the first tick when it cannot scroll at all.
    void stopsAtTheEnd_data()
    {
        QTest::addColumn<int>("surah");
        QTest::addColumn<bool>("textsOff");
        QTest::addColumn<qreal>("fromEnd");  // start this far above the end; < 0: from the top
        QTest::newRow("shorter than the window") << 108 << true << -1.0;
        QTest::newRow("already at the end") << 2 << false << 0.0;
        QTest::newRow("reaches the end") << 103 << false << 6.0;
    }
    void stopsAtTheEnd()
    {
        QFETCH(int, surah);
        QFETCH(bool, textsOff);
        QFETCH(qreal, fromEnd);
        QVERIFY(m_app.openReader(surah));
        if (textsOff)
            m_app.pager()->onSettingsChanged(false, false, false, 33, 18, QStringLiteral("Hafs"));
        auto *state = m_app.state(surah);
        auto *scroll = state->scrollController();
        QTest::qWait(50);
        if (textsOff)
            QCOMPARE(scroll->maxScrollExtent(), 0.0);
        if (fromEnd >= 0) {
            m_app.key(Qt::Key_End);
            QTest::qWait(100);
            QTRY_VERIFY(scroll->maxScrollExtent() > fromEnd);
            scroll->jumpTo(scroll->maxScrollExtent() - fromEnd);
        }

        QElapsedTimer clock;
        clock.start();
        state->autoScroll()->toggleAutoscroll();
        QTRY_VERIFY(!state->autoScroll()->isAutoScrolling());
        if (fromEnd <= 0)
            QVERIFY2(clock.elapsed() < 1000, "stops on the first tick");
        QCOMPARE(navLabel(), QStringLiteral("Автопрокрутка"));
        QCOMPARE(runningTickTimers(state), 0);
        QVERIFY(scroll->offset() >= scroll->maxScrollExtent());
        QVERIFY(scroll->offset() < scroll->maxScrollExtent() + 0.6 + 1e-9);
    }

    // The offset is read on every tick: after the user moves the list, the steps go on from there.
    void continuesFromAManualScroll()
    {
        QVERIFY(m_app.openReader(2));
        auto *state = m_app.state(2);
        auto *scroll = state->scrollController();
        state->autoScroll()->toggleAutoscroll();
        QTRY_VERIFY(scroll->offset() > 3);
        m_app.key(Qt::Key_PageDown);
        const qreal movedTo = scroll->offset();
        QVERIFY(movedTo > 300);
        QTest::qWait(150);
        QVERIFY(state->autoScroll()->isAutoScrolling());
        QVERIFY2(scroll->offset() > movedTo && scroll->offset() < movedTo + 100,
            qPrintable(QStringLiteral("%1 after %2").arg(scroll->offset()).arg(movedTo)));
    }

    // A jump ends the animated scroll to an ayah (a recited ayah, the initial one).
    void cutsShortAnAnimatedScroll()
    {
        QVERIFY(m_app.openReader(2));
        auto *state = m_app.state(2);
        state->ensureAyahVisible(3);
        QVERIFY(state->scrollController()->isAnimating());
        state->autoScroll()->toggleAutoscroll();
        QTRY_VERIFY_WITH_TIMEOUT(!state->scrollController()->isAnimating(), 150);
        QVERIFY(state->autoScroll()->isAutoScrolling());
    }

    void quickStopStartKeepsOneTimer()
    {
        QVERIFY(m_app.openReader(2));
        auto *state = m_app.state(2);
        for (int i = 0; i < 7; ++i) {
            toggleByBar();
            QCOMPARE(runningTickTimers(state), state->autoScroll()->isAutoScrolling() ? 1 : 0);
        }
        QVERIFY(state->autoScroll()->isAutoScrolling());
        // One timer: about one step per 16 ms, not two.
        const qreal from = state->scrollController()->offset();
        QElapsedTimer clock;
        clock.start();
        QTest::qWait(320);
        const qreal perTick = (state->scrollController()->offset() - from) / (clock.elapsed() / 16.0);
        QVERIFY2(perTick <= 0.6 * 1.2, qPrintable(QString::number(perTick)));
        QCOMPARE(runningTickTimers(state), 1);
    }

    // Leaving the page (a swipe) or the reader (Escape) leaves no timer behind.
    void noTimerOutlivesThePage_data()
    {
        QTest::addColumn<bool>("closeReader");
        QTest::newRow("swiped away") << false;
        QTest::newRow("reader closed") << true;
    }
    void noTimerOutlivesThePage()
    {
        QFETCH(bool, closeReader);
        QVERIFY(m_app.openReader(2));
        QPointer<SurahContentViewState> state = m_app.state(2);
        state->autoScroll()->toggleAutoscroll();
        QTRY_VERIFY(state->scrollController()->offset() > 1);
        QPointer<QTimer> timer;
        for (QTimer *t : state->findChildren<QTimer *>())
            if (t->isActive() && t->interval() == AutoScroll::periodMs)
                timer = t;
        QVERIFY(timer);
        if (closeReader)
            m_app.key(Qt::Key_Escape);
        else {
            // Two pages on: the neighbour of the page in view is built too.
            m_app.key(Qt::Key_Right);
            QTest::qWait(400);
            m_app.key(Qt::Key_Right);
        }
        QTRY_VERIFY(state.isNull());
        QVERIFY(timer.isNull());
        if (closeReader)
            QTRY_VERIFY(!m_app.reader());
        else
            QTRY_VERIFY(m_app.view(4));
    }

    // While the view shows its progress indicator instead of the list, ticks do nothing.
    void ticksWaitForTheList()
    {
        QuranDatabase::reset();
        QVERIFY(m_app.openReader(5));
        auto *state = m_app.state(5);
        QVERIFY(!m_app.list(5)->isVisible());
        QVERIFY(m_app.find("loadingIndicator", m_app.view(5))->isVisible());
        state->autoScroll()->toggleAutoscroll();
        QTest::qWait(100);
        QVERIFY(state->autoScroll()->isAutoScrolling());
        QCOMPARE(navLabel(), QStringLiteral("Пауза прокрутки"));
        QCOMPARE(runningTickTimers(state), 1);
        QVERIFY(Startup::initializeTextStore(m_app.services()->textStore(), AssetBundle(builtAssetsRoot()),
            DocumentsFolder(m_documents.filePath("Documents"))));
    }
};

QTEST_MAIN(AutoScrollTest)
#include "tst_auto_scroll.moc"
