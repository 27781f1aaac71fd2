// The audio bar's "Скорость" with the real player on MP3 files made with lame: how long the
// stored ayahs take at one speed and another, from file to file, a page opened later, and
// memorising's pause as long as the ayah took; and how the control looks in the bar.
#include "reader/surah_content_view_state.h"
#include "support/reader_app.h"
#include "support/recitation_sandbox.h"
#include "support/recording_audio_player.h"

#include <QRegularExpression>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(LumoraPlugin)

using Kind = RecordingAudioPlayer::Kind;

class RecitationSpeedTest : public QObject {
    Q_OBJECT

    RecitationSandbox m_sandbox;
    ReaderApp m_app;
    static constexpr int surah = 1;  // seven ayahs
    static constexpr int toneMs = 3000;

    AyahRecitation *recitation() const { return m_app.state(surah)->recitation(); }
    QQuickItem *inView(const QString &name) const { return m_app.find(name, m_app.view(surah)); }
    // From the start the player reports to the end, a file takes some four fifths of its length
    // at 1× (the start is told once sound runs) and three fifths at 1,5×: below this, it was fast.
    static constexpr double fastShare = 0.72;
    QString shownSpeed() const
    {
        QQuickItem *text = inView("speedText");
        return text ? text->property("text").toString() : QString();
    }
    void resize(QSize size)
    {
        m_app.window()->resize(size);
        QTRY_COMPARE(m_app.window()->contentItem()->width(), qreal(size.width()));
    }
    // Presses "Скорость" until it shows `text`; each press is the next speed.
    bool chooseSpeed(const QString &text)
    {
        for (int i = 0; i < 4 && shownSpeed() != text; ++i) {
            if (!m_app.click(inView("speedButton")))
                return false;
        }
        return shownSpeed() == text;
    }
    // How long the ayah's sound lasted, from its start to its end, as played first since `since`.
    qint64 played(int ayah, qint64 since) const
    {
        const QString path = m_sandbox.cached(surah, ayah);
        qint64 started = -1;
        for (const auto &e : RecordingAudioPlayer::events(Kind::Started, since)) {
            if (e.path == path) {
                started = e.ms;
                break;
            }
        }
        for (const auto &e : RecordingAudioPlayer::events(Kind::Completed, since)) {
            if (e.path == path && started >= 0 && e.ms >= started)
                return e.ms - started;
        }
        return -1;
    }
    // Recites from `from` until `count` ayahs have played to their end, then closes the bar.
    bool recite(int from, int count)
    {
        recitation()->listenFrom(from);
        const bool done
            = QTest::qWaitFor([&] { return recitation()->currentAyah() == from + count && recitation()->isPlaying(); },
                count * (toneMs * 2 + 3000));
        recitation()->closeAudio();
        return done;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_sandbox.setUp());
        QVERIFY(m_app.initialize(m_sandbox.documents(), RecordingAudioPlayer::factory()));
        QVERIFY(m_app.load());
        for (int a = 1; a <= 7; ++a)
            QVERIFY(writeFile(m_sandbox.cached(surah, a), Mp3Maker::tone(toneMs, 300 + 40 * a)));
    }

    void init()
    {
        // A speed change must not cost the next file its load. (A stall is not checked for: on a
        // busy machine the player's watch may see one that is not the speed's doing; nor is a load
        // set up again on a new player, which Qt 6.4's GStreamer player now and then needs at any
        // speed when it loses a new file's caps.)
        QTest::failOnWarning(QRegularExpression(QStringLiteral("could not load(?!.*set up again on a new player)")));
        resize(QSize(430, 860));
        QVERIFY(m_app.openReader(surah));
        QTRY_VERIFY(inView("ayahItem1"));
    }

    void cleanup()
    {
        if (m_app.view(surah))
            QMetaObject::invokeMethod(m_app.view(surah), "closeRequested");
        QTRY_VERIFY(!m_app.reader());
    }

    // At 1.5× a stored ayah takes clearly less than at 1×, near two thirds of it: the speed set
    // before the page's player was made, kept from one file to the next, and changed between
    // two recitations. The bounds are wide: the machine is shared, and only the ratio counts.
    void fasterAyahsTakeLess()
    {
        QCOMPARE(recitation()->rate(), 1.0);
        QCOMPARE(RecordingAudioPlayer::events(Kind::Requested).size(), 0);
        recitation()->setRate(1.5);
        qint64 since = RecordingAudioPlayer::now();
        QVERIFY(recite(1, 2));
        const qint64 fast[] = {played(1, since), played(2, since)};

        QCOMPARE(recitation()->rate(), 1.5);
        since = RecordingAudioPlayer::now();
        recitation()->setRate(1.0);
        QVERIFY(recite(3, 2));
        const qint64 normal[] = {played(3, since), played(4, since)};

        qInfo() << "1.5×:" << fast[0] << fast[1] << "ms; 1×:" << normal[0] << normal[1] << "ms";
        for (int i = 0; i < 2; ++i) {
            const QString figures = QStringLiteral("%1 ms at 1.5×, %2 ms at 1×").arg(fast[i]).arg(normal[i]);
            QVERIFY2(fast[i] > 0 && normal[i] > 0, qPrintable(figures));
            const double ratio = double(fast[i]) / double(normal[i]);
            QVERIFY2(ratio > 0.45 && ratio < 0.85, qPrintable(figures));
        }
    }

    // One speed for the run: the pages the pager keeps beside this one, and the reader opened
    // again after it was closed.
    void oneSpeedForTheRun()
    {
        recitation()->startAudioPressed();  // the bar
        QTRY_VERIFY(inView("speedButton"));
        QCOMPARE(shownSpeed(), QStringLiteral("1×"));
        QVERIFY(chooseSpeed(QStringLiteral("0,75×")));
        QCOMPARE(recitation()->rate(), 0.75);
        recitation()->closeAudio();
        if (SurahContentViewState *next = m_app.state(surah + 1))
            QCOMPARE(next->recitation()->rate(), 0.75);
        QMetaObject::invokeMethod(m_app.view(surah), "closeRequested");
        QTRY_VERIFY(!m_app.reader());
        QVERIFY(m_app.openReader(surah));
        QTRY_VERIFY(inView("ayahItem1"));
        QCOMPARE(recitation()->rate(), 0.75);
        recitation()->setRate(1.0);
    }

    // The pause "as long as the ayah" lasts as long as the ayah took at the speed it played.
    void memorisingPauseAtTheSpeed()
    {
        recitation()->setRate(1.5);
        const qint64 since = RecordingAudioPlayer::now();
        MemorisationPlan plan;
        plan.from = plan.to = 3;
        plan.ayahTimes = 2;
        plan.ayahPauseMs = MemorisationPlan::asLongAsAyah;
        recitation()->memorise(plan);
        QTRY_VERIFY_WITH_TIMEOUT(!recitation()->showAudioControls(), 4 * toneMs + 8000);
        const auto started = RecordingAudioPlayer::events(Kind::Started, since);
        const auto completed = RecordingAudioPlayer::events(Kind::Completed, since);
        const auto requested = RecordingAudioPlayer::events(Kind::Requested, since);
        QCOMPARE(started.size(), 2);
        QCOMPARE(requested.size(), 2);
        QVERIFY(!completed.isEmpty());
        const qint64 first = completed[0].ms - started[0].ms, pause = requested[1].ms - completed[0].ms;
        const QString figures
            = QStringLiteral("played %1 ms of %2, then a pause of %3 ms").arg(first).arg(toneMs).arg(pause);
        QVERIFY2(double(first) / toneMs < fastShare, qPrintable(figures));
        QVERIFY2(pause >= first * 9 / 10, qPrintable(figures));
    }

    void screenshots_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("430") << QSize(430, 860);
        QTest::newRow("1280") << QSize(1280, 1024);
        QTest::newRow("360") << QSize(360, 640);
    }

    // The control in the bar, whole and within the window, the bar's labels uncut beside it.
    void screenshots()
    {
        QFETCH(QSize, size);
        resize(size);
        recitation()->listenFrom(2);
        QTRY_VERIFY(recitation()->isPlaying());
        QVERIFY(chooseSpeed(QStringLiteral("1,25×")));
        QTRY_VERIFY(!m_app.settling(surah));
        m_app.saveScreenshot("speed_bar_" + QString::number(size.width()));
        QQuickItem *button = inView("speedButton");
        const QRectF shown = button->mapRectToScene(QRectF(0, 0, button->width(), button->height()));
        QVERIFY(QRectF(QPointF(0, 0), QSizeF(size)).contains(shown));
        QQuickItem *text = inView("speedText");
        QVERIFY(text->property("implicitWidth").toReal() <= text->width() + 0.5);
        for (const char *name : {"audioSurahName", "audioAyahText"}) {
            QQuickItem *label = inView(name);
            QVERIFY2(label->property("implicitWidth").toReal() <= label->width() + 0.5, name);
        }
        recitation()->closeAudio();
    }
};

QTEST_MAIN(RecitationSpeedTest)
#include "tst_recitation_speed.moc"
