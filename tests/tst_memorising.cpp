// The ayah's menu, the memorising dialog and the audio bar while memorising, through the real
// reader offscreen: real clicks and keys, the real player on short MP3 files made with lame,
// fetched from a real server on 127.0.0.1; copying through the real clipboard.
#include "reader/surah_content_view_state.h"
#include "support/reader_app.h"
#include "support/recitation_sandbox.h"
#include "support/recording_audio_player.h"
#include "ui/snack_bar_host.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(LumoraPlugin)

namespace {

using Kind = RecordingAudioPlayer::Kind;

// How the dialog is filled in, key by key, after it opened on the clicked ayah.
struct Entry {
    QString to;  // typed over the field
    QString ayahTimes;  // typed; "∞": 100 typed, then one step up (the passes are then out of reach)
    QString passTimes;
    int ayahPauseUps = 0;  // steps up from "нет": 1 to 10 s, 11: as long as the ayah
    QString passPause;
};

}  // namespace

Q_DECLARE_METATYPE(Entry)

class MemorisingTest : public QObject {
    Q_OBJECT

    RecitationSandbox m_sandbox;
    ReaderApp m_app;
    static constexpr int surah = 1;  // seven ayahs
    static constexpr int ayahMs = 500;

    RecitationServer &server() { return m_sandbox.server; }
    SurahContentViewState *state() const { return m_app.state(surah); }
    AyahRecitation *recitation() const { return state()->recitation(); }
    QQuickItem *inView(const QString &name) const { return m_app.find(name, m_app.view(surah)); }
    QQuickItem *ayahItem(int ayah) const { return inView(QStringLiteral("ayahItem%1").arg(ayah)); }
    QQuickItem *overlay(const QString &name) const { return m_app.find(name); }
    QObject *menu() const
    {
        QQuickItem *v = m_app.view(surah);
        auto *actions = v ? v->property("actions").value<QQuickItem *>() : nullptr;
        return actions ? actions->property("menu").value<QObject *>() : nullptr;
    }
    QObject *dialog() const
    {
        QQuickItem *v = m_app.view(surah);
        auto *actions = v ? v->property("actions").value<QQuickItem *>() : nullptr;
        return actions ? actions->property("dialog").value<QObject *>() : nullptr;
    }
    QString focusedName() const
    {
        for (QQuickItem *item = m_app.window()->activeFocusItem(); item; item = item->parentItem()) {
            if (!item->objectName().isEmpty())
                return item->objectName();
        }
        return QString();
    }
    QString notice() const
    {
        QQuickItem *bar = m_app.find("snackBar", m_app.reader());
        return bar && bar->isVisible() ? m_app.find("snackBarText", m_app.reader())->property("text").toString()
                                       : QString();
    }
    void resize(QSize size)
    {
        m_app.window()->resize(size);
        QTRY_COMPARE(m_app.window()->contentItem()->width(), qreal(size.width()));
        QTest::qWait(50);
    }

    // The ayah in the middle of the list, then a right-click on its translation. A scroll to the
    // recited ayah still under way would carry the ayah away under the pointer: it ends first.
    bool rightClickAyah(int ayah)
    {
        if (!QTest::qWaitFor([&] { return !m_app.settling(surah); }, 3000))
            return false;
        QMetaObject::invokeMethod(inView("ayahList"), "positionViewAtIndex", Q_ARG(int, ayah - 1), Q_ARG(int, 1));
        if (!QTest::qWaitFor([&] { return ayahItem(ayah) != nullptr && !m_app.settling(surah); }, 3000))
            return false;
        QTest::qWait(50);
        QQuickItem *text = m_app.find("ayahTranslation", ayahItem(ayah));
        if (!m_app.click(text, Qt::RightButton))
            return false;
        return QTest::qWaitFor([&] { return ReaderApp::isOpen(menu()); }, 3000);
    }
    bool chooseFromMenu(const QString &name)
    {
        if (!m_app.click(overlay(name)))
            return false;
        return QTest::qWaitFor([&] { return !ReaderApp::isShown(menu()); }, 3000);
    }
    // Ctrl+A and the digits, over the focused field.
    void typeOver(const QString &digits)
    {
        m_app.key(Qt::Key_A, Qt::ControlModifier);
        for (const QChar digit : digits)
            QTest::keyClick(m_app.window(), digit.toLatin1());
    }
    // The dialog opened on the ayah from its menu, the keyboard in its first field.
    bool openDialog(int ayah)
    {
        if (!rightClickAyah(ayah) || !chooseFromMenu("memoriseFromItem"))
            return false;
        if (!QTest::qWaitFor([&] { return ReaderApp::isOpen(dialog()); }, 3000))
            return false;
        return focusedName() == "memoriseFromField";
    }
    // What a field of the dialog shows, open or closed.
    QString shown(const QString &field) const
    {
        QQuickItem *fields = dialog()->property("contentItem").value<QQuickItem *>();
        QQuickItem *item = m_app.find(field, fields);
        return item ? item->property("displayText").toString() : QStringLiteral("(no %1)").arg(field);
    }
    // Tab, which must reach the field named.
    bool tabTo(const QString &name)
    {
        m_app.key(Qt::Key_Tab);
        return focusedName() == name;
    }
    // Opens the dialog on `from` from the ayah's menu and fills it in with the keyboard; Enter starts.
    bool memoriseByKeys(int from, const Entry &entry)
    {
        if (!openDialog(from) || !tabTo("memoriseToField"))
            return false;
        typeOver(entry.to);
        if (!tabTo("memoriseAyahTimesField"))
            return false;
        const bool endless = entry.ayahTimes == "∞";
        if (endless) {
            typeOver("100");
            m_app.key(Qt::Key_Up);
        } else {
            typeOver(entry.ayahTimes);
            if (!tabTo("memorisePassTimesField"))
                return false;
            typeOver(entry.passTimes);
        }
        if (!tabTo("memoriseAyahPauseField"))
            return false;
        typeOver("0");
        for (int i = 0; i < entry.ayahPauseUps; ++i)
            m_app.key(Qt::Key_Up);
        if (!endless) {
            if (!tabTo("memorisePassPauseField"))
                return false;
            typeOver(entry.passPause);
        }
        m_app.key(Qt::Key_Return);
        return QTest::qWaitFor([&] { return !ReaderApp::isShown(dialog()); }, 3000);
    }

    // The ayahs asked of the player since `since`, in order.
    QList<int> requestedAyahs(qint64 since) const
    {
        QList<int> ayahs;
        for (const auto &e : RecordingAudioPlayer::events(Kind::Requested, since)) {
            for (int a = 1; a <= 7; ++a) {
                if (e.path == m_sandbox.cached(surah, a))
                    ayahs << a;
            }
        }
        return ayahs;
    }
    // The n-th event of a kind since `since` (0-based), its time; -1 when there is none.
    static qint64 nth(Kind kind, int n, qint64 since)
    {
        const auto events = RecordingAudioPlayer::events(kind, since);
        return n < events.size() ? events[n].ms : -1;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_sandbox.setUp());
        QVERIFY(m_sandbox.serveSurah(surah, 7, ayahMs));
        QVERIFY(m_app.initialize(m_sandbox.documents(), RecordingAudioPlayer::factory()));
        m_app.services()->recitations()->fetcher()->setTransferTimeout(2000);
        QVERIFY(m_app.load());
        m_app.window()->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(m_app.window()));
    }

    void init()
    {
        m_sandbox.clearDocuments();
        server().behaviour = RecitationServer::Behaviour::Serve;
        server().hold = false;
        server().resetHits();
        resize(QSize(430, 860));
        QVERIFY(m_app.openReader(surah));
        QTRY_VERIFY(ayahItem(1));
        QTRY_COMPARE(m_app.view(surah)->mapToScene(QPointF(0, 0)), QPointF(0, 0));
    }

    void cleanup()
    {
        server().release();
        if (m_app.view(surah))
            QMetaObject::invokeMethod(m_app.view(surah), "closeRequested");
        QTRY_VERIFY(!m_app.reader());
        QTRY_COMPARE(m_app.services()->recitations()->fetcher()->activeFetches(), 0);
    }

    void memorisingRuns_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<Entry>("entry");
        QTest::addColumn<QList<int>>("ayahs");  // the run's plays; with "ends", all of them
        QTest::addColumn<bool>("ends");  // ends by itself; else the bar is closed after these
        QTest::addColumn<QList<int>>("pausesMs");  // before each play after the first; -1: as long as the ayah
        QTest::addColumn<QString>("pauseShown");  // what the bar says at the longest pause's start
        QTest::newRow("each twice, the passage twice")
            << 2 << Entry {"3", "2", "2", 0, "0"} << QList<int> {2, 2, 3, 3, 2, 2, 3, 3} << true
            << QList<int> {0, 0, 0, 0, 0, 0, 0} << QString();
        QTest::newRow("each endlessly, until the bar is closed")
            << 5 << Entry {"6", "∞", "", 0, ""} << QList<int> {5, 5, 5, 5} << false << QList<int> {0, 0, 0}
            << QString();
        QTest::newRow("a pause of 1 s after each ayah")
            << 1 << Entry {"2", "1", "1", 1, "0"} << QList<int> {1, 2} << true << QList<int> {1000} << " · пауза 1 с";
        QTest::newRow("a pause as long as the ayah")
            << 3 << Entry {"3", "2", "1", 11, "0"} << QList<int> {3, 3} << true << QList<int> {-1} << QString();
        QTest::newRow("one ayah, a pause of 1 s between passes")
            << 4 << Entry {"4", "2", "2", 0, "1"} << QList<int> {4, 4, 4, 4} << true << QList<int> {0, 1000, 0}
            << " · пауза 1 с";
        // After a pass both pauses, one after the other.
        QTest::newRow("a pause after each ayah and between passes, twice over")
            << 2 << Entry {"3", "1", "2", 1, "1"} << QList<int> {2, 3, 2, 3} << true << QList<int> {1000, 2000, 1000}
            << " · пауза 2 с";
        QTest::newRow("to the surah's last ayah, twice")
            << 6 << Entry {"9", "1", "2", 0, "0"} << QList<int> {6, 7, 6, 7} << true << QList<int> {0, 0, 0}
            << QString();
    }

    // The dialog filled in by keys; the real player plays the run in order, with its pauses; at
    // its end the bar closes. Uncached, the first pass is fetched one ayah ahead: only the first
    // ayah shows the spinner, and no ayah is fetched twice.
    void memorisingRuns()
    {
        QFETCH(int, from);
        QFETCH(Entry, entry);
        QFETCH(QList<int>, ayahs);
        QFETCH(bool, ends);
        QFETCH(QList<int>, pausesMs);
        QFETCH(QString, pauseShown);
        QSignalSpy downloading(recitation(), &AyahRecitation::isDownloadingChanged);
        const qint64 since = RecordingAudioPlayer::now();
        QVERIFY(memoriseByKeys(from, entry));
        QVERIFY(recitation()->memorising());
        QVERIFY(recitation()->showAudioControls());
        QCOMPARE(inView("audioAyahText")->property("text").toString(),
            QStringLiteral("Аят %1 · 1/").arg(from) + (entry.ayahTimes == "∞" ? "∞" : entry.ayahTimes));
        // An ayah repeated endlessly never reaches a second pass: none is shown.
        if (entry.ayahTimes == "∞")
            QVERIFY(!inView("audioPassText")->isVisible());
        else
            QCOMPARE(inView("audioPassText")->property("text").toString(), "проход 1/" + entry.passTimes);
        QVERIFY(!inView("audioPauseText")->isVisible());

        const int wait = ayahs.size() * (ayahMs + 1500) + 5000;
        if (!pauseShown.isEmpty()) {
            QQuickItem *pause = inView("audioPauseText");
            QTRY_VERIFY_WITH_TIMEOUT(pause->isVisible() && pause->property("text").toString() == pauseShown, wait);
            QVERIFY(inView("audioPassText")->isVisible());  // beside the pass
            m_app.saveScreenshot("memorising_bar_pause_" + QString::number(from));
        }
        if (ends) {
            QTRY_VERIFY_WITH_TIMEOUT(!recitation()->showAudioControls(), wait);
            QVERIFY(!recitation()->memorising());
            QCOMPARE(recitation()->currentAyah(), 0);
            // And nothing after: no ayah may be asked for in an ayah's time.
            QTest::qWait(ayahMs + 200);
        } else {
            QTRY_VERIFY_WITH_TIMEOUT(requestedAyahs(since).size() >= ayahs.size() + 1, wait);
            QCOMPARE(inView("audioAyahText")->property("text").toString(),
                QStringLiteral("Аят %1 · %2/∞").arg(from).arg(ayahs.size() + 1));
            QVERIFY(m_app.click(inView("closeAudioButton")));
            QVERIFY(!recitation()->memorising());
            const int asked = int(requestedAyahs(since).size());
            // Past the end of the ayah that sounded: no ayah may be asked for in this time.
            QTest::qWait(ayahMs + 200);
            QCOMPARE(requestedAyahs(since).size(), asked);  // closing ended it
            QVERIFY(!m_app.find("audioControlBar", m_app.view(surah)));
        }
        QCOMPARE(requestedAyahs(since).mid(0, ayahs.size()), ayahs);
        if (ends)
            QCOMPARE(requestedAyahs(since).size(), ayahs.size());

        // Each pause is measured from the end of one ayah to the request of the next: as long as
        // the plan says, not a step (of a second) more.
        for (int i = 0; i < pausesMs.size(); ++i) {
            const qint64 ended = nth(Kind::Completed, i, since), next = nth(Kind::Requested, i + 1, since);
            QVERIFY2(ended >= 0 && next >= ended, qPrintable(QStringLiteral("play %1").arg(i + 1)));
            qint64 pause = pausesMs[i];
            if (pause < 0) {
                // As long as the ayah sounded, from its start to its end.
                pause = ended - nth(Kind::Started, i, since);
                QVERIFY2(pause >= ayahMs / 2, qPrintable(QStringLiteral("played %1 ms").arg(pause)));
            }
            const QString what
                = QStringLiteral("after play %1: %2 ms, expected %3").arg(i + 1).arg(next - ended).arg(pause);
            QVERIFY2(next - ended >= pause * 9 / 10, qPrintable(what));
            QVERIFY2(next - ended < pause + 700, qPrintable(what));
        }
        // Fetched once each, the first on play (the spinner) and the rest ahead of their turn.
        QCOMPARE(downloading.size(), 2);
        for (int a : std::as_const(ayahs))
            QCOMPARE(server().hits(RecitationSandbox::remotePath(surah, a)), 1);
        QCOMPARE(notice(), QString());
    }

    void typedThenEnter_data()
    {
        QTest::addColumn<int>("opened");
        QTest::addColumn<QString>("field");  // typed over, then Enter from it
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("from");  // the passage that starts, as the dialog shows it
        QTest::addColumn<int>("to");
        QTest::addColumn<int>("reopened");  // another ayah of the page
        QTest::newRow("a first ayah before the one clicked") << 6 << "memoriseFromField"
                                                             << "5" << 5 << 6 << 3;
        QTest::newRow("a first ayah past the last: the last follows") << 3 << "memoriseFromField"
                                                                      << "5" << 5 << 5 << 4;
        QTest::newRow("a last ayah") << 2 << "memoriseToField"
                                     << "4" << 2 << 4 << 6;
    }

    // Digits typed over a field count with Enter pressed in that very field: the passage the
    // dialog then shows is the one that starts. The dialog is kept for the page; opened again on
    // another ayah it shows that ayah, whatever was typed before, and starts it.
    void typedThenEnter()
    {
        QFETCH(int, opened);
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(int, reopened);
        for (int a = 1; a <= 7; ++a)
            QVERIFY(writeFile(m_sandbox.cached(surah, a), Mp3Maker::tone(3000, 300 + 40 * a)));
        QVERIFY(openDialog(opened));
        if (field != "memoriseFromField")
            QVERIFY(tabTo(field));
        typeOver(typed);
        m_app.key(Qt::Key_Return);
        QTRY_VERIFY(!ReaderApp::isShown(dialog()));
        QVERIFY(recitation()->memorising());
        QCOMPARE(recitation()->memorisationPlan()->from, from);
        QCOMPARE(recitation()->memorisationPlan()->to, to);
        QCOMPARE(recitation()->currentAyah(), from);
        QCOMPARE(shown("memoriseFromField"), QString::number(from));
        QCOMPARE(shown("memoriseToField"), QString::number(to));
        QVERIFY(m_app.click(inView("closeAudioButton")));

        QVERIFY(openDialog(reopened));
        QCOMPARE(shown("memoriseFromField"), QString::number(reopened));
        QCOMPARE(shown("memoriseToField"), QString::number(reopened));
        m_app.key(Qt::Key_Return);
        QTRY_VERIFY(!ReaderApp::isShown(dialog()));
        QCOMPARE(recitation()->memorisationPlan()->from, reopened);
        QCOMPARE(recitation()->memorisationPlan()->to, reopened);
        QCOMPARE(recitation()->currentAyah(), reopened);
        QVERIFY(m_app.click(inView("closeAudioButton")));
    }

    // "С аята" past "По аят" moves it as soon as the field is left; ∞ for each ayah puts out of
    // reach what can then never play (the last ayah, the passes, the pause between them), and
    // brings them back when it goes; the fields keep their places whatever they show.
    void fieldsFollowEachOther()
    {
        QVERIFY(openDialog(2));
        typeOver("4");
        QVERIFY(tabTo("memoriseToField"));
        QCOMPARE(shown("memoriseToField"), QStringLiteral("4"));
        typeOver("6");
        const QStringList names {"memoriseFromField", "memoriseToField", "memoriseAyahTimesField",
            "memorisePassTimesField", "memoriseAyahPauseField", "memorisePassPauseField"};
        const auto places = [&] {
            QList<QRectF> rects;
            for (const QString &name : names) {
                QQuickItem *item = overlay(name);
                rects << item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
            }
            return rects;
        };
        const QList<QRectF> before = places();
        const QStringList dead {"memoriseToField", "memorisePassTimesField", "memorisePassPauseField"};
        const auto enabled = [&] {
            QStringList on;
            for (const QString &name : dead) {
                if (overlay(name)->isEnabled())
                    on << name;
            }
            return on;
        };
        QVERIFY(tabTo("memoriseAyahTimesField"));
        typeOver("100");
        m_app.key(Qt::Key_Up);
        QCOMPARE(shown("memoriseAyahTimesField"), QStringLiteral("∞"));
        QCOMPARE(enabled(), QStringList());
        m_app.saveScreenshot("memorising_dialog_endless_430");
        QVERIFY(tabTo("memoriseAyahPauseField"));  // past the passes
        m_app.key(Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(focusedName(), QStringLiteral("memoriseAyahTimesField"));
        m_app.key(Qt::Key_Down);
        QCOMPARE(enabled(), dead);
        m_app.key(Qt::Key_Up);
        QVERIFY(tabTo("memoriseAyahPauseField"));
        typeOver("10");
        m_app.key(Qt::Key_Up);
        QCOMPARE(shown("memoriseAyahPauseField"), QStringLiteral("как длина аята"));
        QCOMPARE(places(), before);
        m_app.key(Qt::Key_Return);
        QTRY_VERIFY(!ReaderApp::isShown(dialog()));
        // The ayah alone, endlessly; the bar shows no pass.
        MemorisationPlan plan;
        plan.from = plan.to = 4;
        plan.ayahTimes = MemorisationPlan::endless;
        plan.ayahPauseMs = MemorisationPlan::asLongAsAyah;
        QVERIFY(recitation()->memorising());
        QCOMPARE(*recitation()->memorisationPlan(), plan);
        QCOMPARE(inView("audioAyahText")->property("text").toString(), QStringLiteral("Аят 4 · 1/∞"));
        QVERIFY(!inView("audioPassText")->isVisible());
        QVERIFY(m_app.click(inView("closeAudioButton")));
    }

    // A fetch that fails in the middle of the passage: its notice, and the run stops; the bar
    // stays, with play, as after any failed fetch.
    void failedFetchMidPassage()
    {
        QVERIFY(writeFile(m_sandbox.cached(surah, 2), m_sandbox.tone(surah, 2)));
        server().behaviour = RecitationServer::Behaviour::Status;
        server().status = 404;
        const qint64 since = RecordingAudioPlayer::now();
        QVERIFY(memoriseByKeys(2, Entry {"4", "1", "2", 0, "0"}));
        QTRY_COMPARE_WITH_TIMEOUT(notice(), QStringLiteral("Ошибка загрузки аята 3: Exception: Код сервера 404"), 5000);
        QVERIFY(!recitation()->memorising());
        QVERIFY(!recitation()->isPlaying());
        QCOMPARE(recitation()->currentAyah(), 3);
        QVERIFY(m_app.find("audioControlBar", m_app.view(surah)));
        QVERIFY(!inView("audioPassText")->isVisible());
        QCOMPARE(inView("audioAyahText")->property("text").toString(), QStringLiteral("Аят 3"));
        // The run has stopped: no ayah may be asked for in an ayah's time.
        QTest::qWait(ayahMs + 200);
        QCOMPARE(requestedAyahs(since), QList<int> {2});
    }

    // Previous and next move within the passage while it is memorised.
    void previousAndNextWithinThePassage()
    {
        for (int a = 1; a <= 7; ++a)
            QVERIFY(writeFile(m_sandbox.cached(surah, a), Mp3Maker::tone(3000, 300 + 40 * a)));
        QVERIFY(memoriseByKeys(3, Entry {"4", "3", "1", 0, "0"}));
        QTRY_VERIFY(recitation()->isPlaying());
        QVERIFY(m_app.click(inView("skipBackButton")));
        QCOMPARE(recitation()->currentAyah(), 3);
        QVERIFY(m_app.click(inView("skipForwardButton")));
        QCOMPARE(recitation()->currentAyah(), 4);
        QTRY_VERIFY(recitation()->isPlaying());
        QVERIFY(m_app.click(inView("skipForwardButton")));
        QCOMPARE(recitation()->currentAyah(), 4);
        QCOMPARE(inView("audioAyahText")->property("text").toString(), QStringLiteral("Аят 4 · 1/3"));
        QVERIFY(m_app.click(inView("playPauseButton")));
        QVERIFY(!recitation()->isPlaying());
        QVERIFY(recitation()->memorising());
        QVERIFY(m_app.click(inView("closeAudioButton")));
        QVERIFY(!recitation()->memorising());
    }

    // The dialog's fields by keyboard: it opens in the first field; a value out of range shows
    // as the nearest allowed one; Escape closes it without starting anything.
    void dialogFieldsByKeyboard()
    {
        QVERIFY(rightClickAyah(5));
        QVERIFY(chooseFromMenu("memoriseFromItem"));
        QTRY_VERIFY(ReaderApp::isOpen(dialog()));
        QCOMPARE(focusedName(), QStringLiteral("memoriseFromField"));
        const auto shown = [&](const QString &name) { return overlay(name)->property("displayText").toString(); };
        QCOMPARE(shown("memoriseFromField"), QStringLiteral("5"));
        QCOMPARE(shown("memoriseToField"), QStringLiteral("5"));
        const QStringList order {"memoriseToField", "memoriseAyahTimesField", "memorisePassTimesField",
            "memoriseAyahPauseField", "memorisePassPauseField", "memorisingCancel", "memorisingStart"};
        QStringList reached;
        for (int i = 0; i < order.size(); ++i) {
            m_app.key(Qt::Key_Tab);
            reached << focusedName();
        }
        QCOMPARE(reached, order);

        // Back to the last ayah field: too far, then before the first.
        for (int i = 0; i < 6; ++i)
            m_app.key(Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(focusedName(), QStringLiteral("memoriseToField"));
        typeOver("40");
        m_app.key(Qt::Key_Tab);
        QCOMPARE(shown("memoriseToField"), QStringLiteral("7"));
        typeOver("0");  // a count of none
        m_app.key(Qt::Key_Tab);
        QCOMPARE(shown("memoriseAyahTimesField"), QStringLiteral("1"));
        typeOver("250");
        m_app.key(Qt::Key_Tab);
        QCOMPARE(shown("memorisePassTimesField"), QStringLiteral("100"));
        m_app.key(Qt::Key_Backtab, Qt::ShiftModifier);
        m_app.key(Qt::Key_Up);
        QCOMPARE(shown("memorisePassTimesField"), QStringLiteral("∞"));
        m_app.key(Qt::Key_Tab);
        typeOver("30");
        m_app.key(Qt::Key_Tab);
        QCOMPARE(shown("memoriseAyahPauseField"), QStringLiteral("10 с"));
        m_app.key(Qt::Key_Backtab, Qt::ShiftModifier);
        m_app.key(Qt::Key_Up);
        QCOMPARE(shown("memoriseAyahPauseField"), QStringLiteral("как длина аята"));
        m_app.key(Qt::Key_Escape);
        QTRY_VERIFY(!ReaderApp::isShown(dialog()));
        QVERIFY(!recitation()->memorising());
        QVERIFY(!recitation()->showAudioControls());
        QCOMPARE(recitation()->currentAyah(), 0);
    }

    // The menu's other entries, and the menu from the keyboard: the menu key on the ayah that
    // has the keyboard, Shift+F10 on the current ayah.
    void menuEntriesAndKeys()
    {
        for (int a = 1; a <= 7; ++a)
            QVERIFY(writeFile(m_sandbox.cached(surah, a), m_sandbox.tone(surah, a)));
        QVERIFY(rightClickAyah(4));
        QCOMPARE(recitation()->currentAyah(), 0);  // a right-click only opens the menu
        QVERIFY(chooseFromMenu("listenFromItem"));
        QCOMPARE(recitation()->currentAyah(), 4);
        QVERIFY(recitation()->showAudioControls());
        QTRY_VERIFY(recitation()->isPlaying());
        QTRY_COMPARE_WITH_TIMEOUT(recitation()->currentAyah(), 5, 3000);  // recitation goes on
        QVERIFY(m_app.click(inView("closeAudioButton")));

        QVERIFY(rightClickAyah(2));
        QVERIFY(chooseFromMenu("tafsirItem"));
        QTRY_VERIFY(ReaderApp::isOpen(m_app.tafsirSheet(surah)));
        m_app.key(Qt::Key_Escape);
        QTRY_VERIFY(!ReaderApp::isShown(m_app.tafsirSheet(surah)));

        // Shift+F10 with no ayah reached: the current ayah, in sight.
        recitation()->tapAyah(3);
        m_app.reader()->forceActiveFocus();
        m_app.key(Qt::Key_F10, Qt::ShiftModifier);
        QTRY_VERIFY(ReaderApp::isOpen(menu()));
        QCOMPARE(menu()->property("ayah").toInt(), 3);
        m_app.key(Qt::Key_Down);  // from the first entry to the second
        m_app.key(Qt::Key_Return);  // "Заучивать с этого аята…"
        QTRY_VERIFY(ReaderApp::isOpen(dialog()));
        QCOMPARE(overlay("memoriseFromField")->property("displayText").toString(), QStringLiteral("3"));
        m_app.key(Qt::Key_Return);  // starts as it stands: ayah 3 alone
        QTRY_VERIFY(!ReaderApp::isShown(dialog()));
        QVERIFY(recitation()->memorising());
        QCOMPARE(recitation()->currentAyah(), 3);
        QVERIFY(m_app.click(inView("closeAudioButton")));

        // The menu key on the ayah Tab reached: the menu shows the keyboard on its first entry.
        QMetaObject::invokeMethod(inView("ayahList"), "positionViewAtBeginning");
        m_app.reader()->forceActiveFocus();
        for (int i = 0; i < 40 && focusedName() != "ayahItem1"; ++i)
            m_app.key(Qt::Key_Tab);
        QCOMPARE(focusedName(), QStringLiteral("ayahItem1"));
        m_app.key(Qt::Key_Menu);
        QTRY_VERIFY(ReaderApp::isOpen(menu()));
        QTRY_COMPARE(focusedName(), QStringLiteral("listenFromItem"));
        QCOMPARE(menu()->property("ayah").toInt(), 1);
        m_app.key(Qt::Key_Escape);
        QTRY_VERIFY(!ReaderApp::isShown(menu()));
    }

    void copying_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("from the menu") << "menu";
        QTest::newRow("Ctrl+C on the ayah Tab reached") << "focused";
        QTest::newRow("Ctrl+C on the current ayah") << "current";
    }

    // Plain text on the clipboard: the Arabic without any colouring, the translation, the reference.
    void copying()
    {
        QFETCH(QString, how);
        QGuiApplication::clipboard()->clear();
        // The colours are the reader's drawing only.
        m_app.pager()->preferences()->setShowTajweed(true);
        const int ayah = 2;
        if (how == "menu") {
            QVERIFY(rightClickAyah(ayah));
            QVERIFY(chooseFromMenu("copyAyahItem"));
        } else if (how == "focused") {
            m_app.reader()->forceActiveFocus();
            for (int i = 0; i < 40 && focusedName() != "ayahItem2"; ++i)
                m_app.key(Qt::Key_Tab);
            QCOMPARE(focusedName(), QStringLiteral("ayahItem2"));
            m_app.key(Qt::Key_C, Qt::ControlModifier);
        } else {
            recitation()->tapAyah(ayah);
            m_app.reader()->forceActiveFocus();
            m_app.key(Qt::Key_C, Qt::ControlModifier);
        }
        const QList<AyahRecord> records = QuranDatabase::getAyahsForSurah(surah);
        QVERIFY(records.size() == 7);
        const QString expected = records[ayah - 1].arabic + "\n" + records[ayah - 1].russian + "\n— Аль-Фатиха, 1:2";
        QTRY_COMPARE(QGuiApplication::clipboard()->text(), expected);
        QVERIFY(!expected.contains('<'));
        QTRY_COMPARE(notice(), QStringLiteral("Аят 1:2 скопирован"));
    }

    // The menu, the dialog and the bar while memorising, at the app's size, on a large screen and
    // in the smallest window (where the dialog's fields scroll).
    void screenshots_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("430") << QSize(430, 860);
        QTest::newRow("1280") << QSize(1280, 1024);
        QTest::newRow("360") << QSize(360, 560);
    }

    void screenshots()
    {
        QFETCH(QSize, size);
        for (int a = 1; a <= 7; ++a)
            QVERIFY(writeFile(m_sandbox.cached(surah, a), Mp3Maker::tone(3000, 300 + 40 * a)));
        resize(size);
        const QString suffix = QString::number(size.width());
        QVERIFY(rightClickAyah(2));  // the menu open: its enter transition is over
        m_app.saveScreenshot("memorising_menu_" + suffix);
        QVERIFY(chooseFromMenu("memoriseFromItem"));
        QTRY_VERIFY(ReaderApp::isOpen(dialog()));
        m_app.key(Qt::Key_Tab);
        typeOver("5");
        m_app.key(Qt::Key_Tab);
        QTRY_COMPARE(focusedName(), QStringLiteral("memoriseAyahTimesField"));
        m_app.saveScreenshot("memorising_dialog_" + suffix);
        // The dialog within the window, its last field brought into sight by Tab.
        auto *dialogItem = dialog()->property("contentItem").value<QQuickItem *>()->parentItem();
        const QRectF shown = dialogItem->mapRectToScene(QRectF(0, 0, dialogItem->width(), dialogItem->height()));
        QVERIFY(QRectF(QPointF(0, 0), QSizeF(size)).contains(shown));
        for (int i = 0; i < 3; ++i)
            m_app.key(Qt::Key_Tab);
        QCOMPARE(focusedName(), QStringLiteral("memorisePassPauseField"));
        QQuickItem *last = overlay("memorisePassPauseField");
        QQuickItem *fields = overlay("memorisingFields");
        const auto sceneRect
            = [](QQuickItem *item) { return item->mapRectToScene(QRectF(0, 0, item->width(), item->height())); };
        QTRY_VERIFY(sceneRect(fields).contains(sceneRect(last)));
        // The buttons, reached by Tab: the ring on each, and Enter on "Начать" starts.
        for (const QString &button : {QStringLiteral("memorisingCancel"), QStringLiteral("memorisingStart")}) {
            m_app.key(Qt::Key_Tab);
            QCOMPARE(focusedName(), button);
            QQuickItem *mark = QuickApp::findIn(overlay(button), "focusMark");
            QVERIFY(mark && mark->isVisible());
            m_app.saveScreenshot(QStringLiteral("memorising_focus_%1_%2").arg(button, suffix));
        }
        m_app.key(Qt::Key_Return);
        QTRY_VERIFY(!ReaderApp::isShown(dialog()));
        QTRY_VERIFY(recitation()->isPlaying());
        // The recited ayah brought into view: the list has stopped.
        QTRY_VERIFY(!m_app.settling(surah) && !inView("ayahList")->property("moving").toBool());
        m_app.saveScreenshot("memorising_bar_" + suffix);
        // Nothing of the bar's text is cut: the labels fit their column.
        for (const char *name : {"audioSurahName", "audioAyahText", "audioPassText"}) {
            QQuickItem *label = inView(name);
            QVERIFY2(label->property("implicitWidth").toReal() <= label->width() + 0.5, name);
        }
        QVERIFY(m_app.click(inView("closeAudioButton")));
    }
};

QTEST_MAIN(MemorisingTest)
#include "tst_memorising.moc"
