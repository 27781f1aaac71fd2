#include "services/quran_database.h"
#include "support/reader_app.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(LumoraPlugin)

// Auto-scroll through the real reader, offscreen.
class AutoScrollTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_documents;
    ReaderApp m_app;

    // The page's auto-scroll ticks: the list moves itself.
    QObject *tick(int surah) const { return m_app.view(surah)->findChild<QObject *>("autoScrollTick"); }
    // The bar of the page in view (the pager also builds its neighbours).
    QQuickItem *bar(const QString &name) const
    {
        return m_app.find(name, m_app.reader()->property("currentView").value<QQuickItem *>());
    }
    QString navLabel() const { return bar("readerNavLabel1")->property("text").toString(); }
    QString navIcon() const { return bar("readerNavIcon1")->property("iconName").toString(); }
    void toggleByBar() { QVERIFY(m_app.click(bar("readerNavItem1"))); }
    // Long enough for a few ticks, had auto-scroll not stopped.
    static void severalPeriods() { QTest::qWait(5 * AutoScroll::period()); }

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_app.initialize(m_documents.filePath("Documents"))); }
    void init() { QVERIFY(m_app.load()); }
    void cleanup() { m_app.unload(); }

    void startsAndStopsWithTheBar()
    {
        QVERIFY(m_app.openReader(2));
        auto *state = m_app.state(2);
        QCOMPARE(navLabel(), QStringLiteral("Автопрокрутка"));
        QCOMPARE(navIcon(), QStringLiteral("keyboard_double_arrow_down"));

        toggleByBar();
        QVERIFY(state->autoScroll()->isAutoScrolling());
        QCOMPARE(navLabel(), QStringLiteral("Пауза прокрутки"));
        QCOMPARE(navIcon(), QStringLiteral("pause_circle_filled"));
        QTRY_VERIFY(m_app.offset(2) >= 6);  // ten steps or more
        // Steps of 0.6 from the top: the offset is a whole number of steps.
        const qreal steps = m_app.offset(2) / 0.6;
        QVERIFY2(qAbs(steps - qRound(steps)) < 1e-6, qPrintable(QString::number(m_app.offset(2))));

        toggleByBar();
        QVERIFY(!state->autoScroll()->isAutoScrolling());
        QCOMPARE(navLabel(), QStringLiteral("Автопрокрутка"));
        QCOMPARE(navIcon(), QStringLiteral("keyboard_double_arrow_down"));
        // No step after the stop.
        const qreal stoppedAt = m_app.offset(2);
        severalPeriods();
        QCOMPARE(m_app.offset(2), stoppedAt);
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
            QVERIFY(m_app.setPreferences({{"showArabic", false}, {"showTranslation", false}}));
        auto *state = m_app.state(surah);
        if (textsOff)
            QTRY_COMPARE(m_app.maxOffset(surah), 0.0);
        if (fromEnd >= 0) {
            m_app.key(Qt::Key_End);
            // The last ayah built: the list's extent is its own, not an estimate.
            const QString last = "ayahItem" + QString::number(state->ayahs()->count());
            QTRY_VERIFY(m_app.find(last, m_app.view(surah)) && m_app.maxOffset(surah) > fromEnd);
            m_app.scrollTo(surah, m_app.maxOffset(surah) - fromEnd);
        }

        QElapsedTimer clock;
        clock.start();
        state->autoScroll()->toggleAutoscroll();
        QTRY_VERIFY(!state->autoScroll()->isAutoScrolling());
        if (fromEnd <= 0)
            QVERIFY2(clock.elapsed() < 1000, "stops on the first tick");
        QCOMPARE(navLabel(), QStringLiteral("Автопрокрутка"));
        const qreal stoppedAt = m_app.offset(surah);
        QVERIFY(stoppedAt >= m_app.maxOffset(surah));
        QVERIFY(stoppedAt < m_app.maxOffset(surah) + 0.6 + 1e-9);
        // No step after the end.
        severalPeriods();
        QCOMPARE(m_app.offset(surah), stoppedAt);
    }

    // The offset is read on every tick: after the user moves the list, the steps go on from there.
    void continuesFromAManualScroll()
    {
        QVERIFY(m_app.openReader(2));
        auto *state = m_app.state(2);
        state->autoScroll()->toggleAutoscroll();
        QTRY_VERIFY(m_app.offset(2) > 3);
        m_app.key(Qt::Key_PageDown);
        const qreal movedTo = m_app.offset(2);
        QVERIFY(movedTo > 300);
        QTRY_VERIFY(m_app.offset(2) > movedTo);
        QVERIFY(state->autoScroll()->isAutoScrolling());
        QVERIFY2(m_app.offset(2) < movedTo + 100,
            qPrintable(QStringLiteral("%1 after %2").arg(m_app.offset(2)).arg(movedTo)));
    }

    // A step ends the animated scroll to an ayah (a recited ayah, the initial one).
    void cutsShortAnAnimatedScroll()
    {
        QVERIFY(m_app.openReader(2));
        auto *state = m_app.state(2);
        // A play request brings its ayah to the top, animated (the play itself fails: no server).
        state->recitation()->playAyah(3);
        QTRY_VERIFY(m_app.settling(2));
        state->autoScroll()->toggleAutoscroll();
        QTRY_VERIFY_WITH_TIMEOUT(!m_app.settling(2), 150);
        QVERIFY(state->autoScroll()->isAutoScrolling());
    }

    void quickStopStartKeepsOneTimer()
    {
        QVERIFY(m_app.openReader(2));
        auto *state = m_app.state(2);
        for (int i = 0; i < 7; ++i) {
            toggleByBar();
            QCOMPARE(navLabel(),
                state->autoScroll()->isAutoScrolling() ? QStringLiteral("Пауза прокрутки")
                                                       : QStringLiteral("Автопрокрутка"));
        }
        QVERIFY(state->autoScroll()->isAutoScrolling());
        // One timer: about one step per 16 ms, not two.
        const qreal from = m_app.offset(2);
        QElapsedTimer clock;
        clock.start();
        QTRY_VERIFY(m_app.offset(2) >= from + 20 * 0.6);
        const qreal perTick = (m_app.offset(2) - from) / (clock.elapsed() / 16.0);
        QVERIFY2(perTick <= 0.6 * 1.2, qPrintable(QString::number(perTick)));
        QVERIFY(state->autoScroll()->isAutoScrolling());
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
        QTRY_VERIFY(m_app.offset(2) > 1);
        QPointer<QObject> timer = tick(2);
        QVERIFY(timer && timer->property("running").toBool());
        if (closeReader) {
            m_app.key(Qt::Key_Escape);
        } else {
            // Two pages on: the neighbour of the page in view is built too.
            m_app.key(Qt::Key_Right);
            QTRY_VERIFY(m_app.view(3) && m_app.view(3)->mapToItem(m_app.reader(), QPointF()).x() == 0);
            m_app.key(Qt::Key_Right);
        }
        QTRY_VERIFY(state.isNull());
        QVERIFY(timer.isNull());
        if (closeReader)
            QTRY_VERIFY(!m_app.reader());
        else
            QTRY_VERIFY(m_app.view(4));
    }

    // While the view shows its progress indicator instead of the list, ticks do nothing; once
    // the list is shown, scrolling begins.
    void ticksWaitForTheList()
    {
        QuranDatabase::reset();
        QVERIFY(m_app.openReader(5));
        auto *state = m_app.state(5);
        QVERIFY(!m_app.list(5)->isVisible());
        QVERIFY(m_app.find("loadingIndicator", m_app.view(5))->isVisible());
        QSignalSpy ticks(tick(5), SIGNAL(triggered()));
        state->autoScroll()->toggleAutoscroll();
        QTRY_VERIFY(ticks.count() >= 3);
        QVERIFY(state->autoScroll()->isAutoScrolling());
        QCOMPARE(navLabel(), QStringLiteral("Пауза прокрутки"));
        QVERIFY(Startup::initializeTextStore(m_app.services()->textStore(), AssetBundle(builtAssetsRoot()),
            DocumentsFolder(m_documents.filePath("Documents"))));
        // The texts are read again at the reader's next move.
        state->recitation()->tapAyah(1);
        QTRY_VERIFY(m_app.list(5)->isVisible());
        QTRY_VERIFY(m_app.offset(5) > 1);
        QVERIFY(state->autoScroll()->isAutoScrolling());
    }
};

QTEST_MAIN(AutoScrollTest)
#include "tst_auto_scroll.moc"
