// Memorising a passage: the rules of a run (Memorisation), a page's recitation running them with
// a player the test completes by hand and the real fetcher against a server on 127.0.0.1, and
// the dialog's fields (MemorisingForm).
#include "reader/memorising_form.h"
#include "recitation/ayah_recitation.h"
#include "recitation/memorisation.h"
#include "support/fake_audio_player.h"
#include "support/recitation_sandbox.h"
#include "support/test_support.h"

#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

using Position = Memorisation::Position;

MemorisationPlan planOf(int from, int to, int ayahTimes, int passTimes, int ayahPauseMs = 0, int passPauseMs = 0)
{
    MemorisationPlan plan;
    plan.from = from;
    plan.to = to;
    plan.ayahTimes = ayahTimes;
    plan.passTimes = passTimes;
    plan.ayahPauseMs = ayahPauseMs;
    plan.passPauseMs = passPauseMs;
    return plan;
}

// "2:1/1" and so on: ayah, time, pass; with "+ms" for a pause before it.
QString describe(const Memorisation::Step &step)
{
    QString text = QStringLiteral("%1:%2/%3").arg(step.at.ayah).arg(step.at.repeat).arg(step.at.pass);
    if (step.pauseMs > 0)
        text.prepend(QStringLiteral("+%1 ").arg(step.pauseMs));
    return text;
}

}  // namespace

Q_DECLARE_METATYPE(MemorisationPlan)

class MemorisationTest : public QObject {
    Q_OBJECT

    RecitationSandbox m_sandbox;
    std::unique_ptr<RecitationFetcher> m_fetcher;
    QList<QPointer<FakeAudioPlayer>> m_players;
    QStringList m_notices;
    std::unique_ptr<AyahRecitation> m_state;
    static constexpr int surah = 1;  // seven ayahs

    FakeAudioPlayer *player() const { return m_players.last(); }
    RecitationServer &server() { return m_sandbox.server; }
    void storeAll()
    {
        for (int a = 1; a <= 7; ++a)
            QVERIFY(writeFile(m_sandbox.cached(surah, a), m_sandbox.tone(surah, a)));
    }
    // The ayahs asked of the player, by number.
    QList<int> requested() const
    {
        QList<int> ayahs;
        for (const QString &path : std::as_const(player()->requests)) {
            for (int a = 1; a <= 7; ++a) {
                if (path == m_sandbox.cached(surah, a))
                    ayahs << a;
            }
        }
        return ayahs;
    }
    // Starts the ayah asked for and plays it to its end.
    void playThrough()
    {
        player()->start();
        player()->finish();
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
        server().behaviour = RecitationServer::Behaviour::Serve;
        server().hold = false;
        server().resetHits();
        m_notices.clear();
        m_state = std::make_unique<AyahRecitation>(
            m_fetcher.get(), FakeAudioPlayer::factory(&m_players), DocumentsFolder(m_sandbox.documents()));
        m_state->setSurah(surah, 7);
        connect(m_state.get(), &AyahRecitation::notice, this, [this](const QString &text) { m_notices << text; });
    }

    void cleanup()
    {
        m_state.reset();
        QVERIFY(QTest::qWaitFor([&] { return m_fetcher->activeFetches() == 0; }, 5000));
        server().release();
    }

    // --- The rules of a run -------------------------------------------------------------------

    void runOfAPlan_data()
    {
        QTest::addColumn<MemorisationPlan>("plan");
        QTest::addColumn<QStringList>("steps");  // after the first, until the run is over
        const int endless = MemorisationPlan::endless;
        const int asLong = MemorisationPlan::asLongAsAyah;
        QTest::newRow("each twice, the passage twice")
            << planOf(2, 3, 2, 2) << QStringList {"2:2/1", "3:1/1", "3:2/1", "2:1/2", "2:2/2", "3:1/2", "3:2/2"};
        QTest::newRow("one ayah, once") << planOf(5, 5, 1, 1) << QStringList {};
        QTest::newRow("one ayah, twice over twice, a pause between passes")
            << planOf(5, 5, 2, 2, 0, 3000) << QStringList {"5:2/1", "+3000 5:1/2", "5:2/2"};
        QTest::newRow("a pause after each ayah, and more between passes")
            << planOf(6, 7, 1, 2, 1000, 2000) << QStringList {"+1000 7:1/1", "+3000 6:1/2", "+1000 7:1/2"};
        // Each ayah played for 700 ms here.
        QTest::newRow("a pause as long as the ayah")
            << planOf(1, 2, 2, 1, asLong) << QStringList {"+700 1:2/1", "+700 2:1/1", "+700 2:2/1"};
        QTest::newRow("endless: the first ayah over and over") << planOf(3, 4, endless,
            1) << QStringList {"3:2/1", "3:3/1", "3:4/1", "3:5/1", "3:6/1", "3:7/1", "3:8/1", "3:9/1", "3:10/1"};
        QTest::newRow("endless passes") << planOf(3, 4, 1,
            endless) << QStringList {"4:1/1", "3:1/2", "4:1/2", "3:1/3", "4:1/3", "3:1/4", "4:1/4", "3:1/5", "4:1/5"};
    }

    void runOfAPlan()
    {
        QFETCH(MemorisationPlan, plan);
        QFETCH(QStringList, steps);
        Memorisation run(plan);
        QCOMPARE(run.position(), (Position {plan.from, 1, 1}));
        QStringList seen;
        // Ten steps at most: the endless rows go on.
        while (seen.size() < 9) {
            const auto next = run.next(700);
            if (!next)
                break;
            seen << describe(*next);
            run.moveTo(next->at);
        }
        QCOMPARE(seen, steps);
    }

    void planWithinTheSurah_data()
    {
        QTest::addColumn<MemorisationPlan>("asked");
        QTest::addColumn<MemorisationPlan>("allowed");
        const int endless = MemorisationPlan::endless;
        QTest::newRow("within") << planOf(2, 5, 3, 2, 1000, 0) << planOf(2, 5, 3, 2, 1000, 0);
        QTest::newRow("past the surah's last ayah") << planOf(6, 9, 1, 1) << planOf(6, 7, 1, 1);
        QTest::newRow("ending before it begins") << planOf(5, 2, 1, 1) << planOf(5, 5, 1, 1);
        QTest::newRow("before the first ayah") << planOf(0, 0, 1, 1) << planOf(1, 1, 1, 1);
        QTest::newRow("counts past 100 and below 1") << planOf(1, 1, 500, -3) << planOf(1, 1, 100, 1);
        QTest::newRow("endless passes stay") << planOf(1, 3, 2, endless) << planOf(1, 3, 2, endless);
        QTest::newRow("pauses past 10 s and below 0") << planOf(1, 1, 1, 1, 60000, -5) << planOf(1, 1, 1, 1, 10000, 0);
        QTest::newRow("a pause as long as the ayah stays") << planOf(1, 1, 1, 1, MemorisationPlan::asLongAsAyah, 0)
                                                           << planOf(1, 1, 1, 1, MemorisationPlan::asLongAsAyah, 0);
        QTest::newRow("a pause between 10 s and as long as the ayah")
            << planOf(1, 1, 1, 1, MemorisationPlan::asLongAsAyah - 1, 0) << planOf(1, 1, 1, 1, 10000, 0);
        // Each ayah endlessly: the run never leaves the first ayah of its first pass.
        QTest::newRow("each ayah endlessly: that ayah alone, one pass")
            << planOf(2, 5, endless, 3, 1000, 2000) << planOf(2, 2, endless, 1, 1000, 0);
    }

    void planWithinTheSurah()
    {
        QFETCH(MemorisationPlan, asked);
        QFETCH(MemorisationPlan, allowed);
        QCOMPARE(asked.clamped(7), allowed);
    }

    void progressTexts()
    {
        Memorisation run(planOf(2, 3, 3, MemorisationPlan::endless));
        QCOMPARE(run.repeatText(), QStringLiteral("1/3"));
        QCOMPARE(run.passText(), QStringLiteral("проход 1/∞"));
        run.moveTo({3, 2, 4});
        QCOMPARE(run.repeatText(), QStringLiteral("2/3"));
        QCOMPARE(run.passText(), QStringLiteral("проход 4/∞"));
        // No pass is ever done while each ayah repeats endlessly.
        Memorisation endless(planOf(1, 1, MemorisationPlan::endless, 2));
        QCOMPARE(endless.repeatText(), QStringLiteral("1/∞"));
        QCOMPARE(endless.passText(), QString());
    }

    // --- A page's recitation running a passage ------------------------------------------------

    // Every ayah of the run asked of the player in order, shown as it goes; after the last pass
    // the bar closes, as at the surah's end.
    void runsThePassageThenCloses()
    {
        storeAll();
        QSignalSpy progress(m_state.get(), &AyahRecitation::progressChanged);
        m_state->memorise(planOf(2, 3, 2, 2));
        QVERIFY(m_state->memorising());
        QVERIFY(m_state->showAudioControls());
        QCOMPARE(m_state->currentAyah(), 2);
        const QStringList expected {"1/2 проход 1/2", "2/2 проход 1/2", "1/2 проход 1/2", "2/2 проход 1/2",
            "1/2 проход 2/2", "2/2 проход 2/2", "1/2 проход 2/2", "2/2 проход 2/2"};
        QStringList shown;
        for (int play = 0; play < 8; ++play) {
            shown << m_state->repeatText() + " " + m_state->passText();
            playThrough();
        }
        QCOMPARE(shown, expected);
        QCOMPARE(requested(), (QList<int> {2, 2, 3, 3, 2, 2, 3, 3}));
        QVERIFY(!m_state->memorising());
        QVERIFY(!m_state->showAudioControls());
        QCOMPARE(m_state->currentAyah(), 0);
        QCOMPARE(progress.size(), 9);  // started, each of the seven steps, ended
        QCOMPARE(server().totalHits(), 0);
        QCOMPARE(m_notices, QStringList());
    }

    // The pause after an ayah: silence with play on and the ayah just heard still current;
    // pausing then holds the step, and play goes on to it.
    void pauseAfterAnAyah()
    {
        storeAll();
        const int pauseMs = 500;
        m_state->memorise(planOf(4, 5, 1, 1, pauseMs));
        playThrough();
        QCOMPARE(requested(), QList<int> {4});
        QCOMPARE(m_state->pauseText(), QStringLiteral("пауза 1 с"));
        QVERIFY(m_state->isPlaying());
        QCOMPARE(m_state->currentAyah(), 4);
        QCOMPARE(m_state->position(), 0);  // nothing sounds

        m_state->togglePlayPause();
        QVERIFY(!m_state->isPlaying());
        // Past the pause's end: the next ayah must not be asked for in this time.
        QTest::qWait(pauseMs + 300);
        QCOMPARE(requested(), QList<int> {4});  // held
        m_state->togglePlayPause();
        QCOMPARE(requested(), (QList<int> {4, 5}));
        QCOMPARE(m_state->currentAyah(), 5);
        QCOMPARE(m_state->repeatText(), QStringLiteral("1/1"));

        // The bar's count of it: only while it runs.
        QCOMPARE(m_state->pauseText(), QString());

        // The pause runs by itself too.
        m_state->closeAudio();
        m_state->memorise(planOf(4, 5, 1, 1, pauseMs));
        playThrough();
        QTRY_COMPARE_WITH_TIMEOUT(requested().size(), 4, 3000);
        QCOMPARE(requested().constLast(), 5);
    }

    // The bar counts a pause down in whole seconds, rounded up, and says nothing once the next
    // ayah is asked for.
    void pauseCountsDown()
    {
        storeAll();
        // What the bar read at each change; "+": the next ayah was asked for by then.
        const auto counted = std::make_shared<QStringList>();
        connect(m_state.get(), &AyahRecitation::pauseTextChanged, this,
            [this, counted] { *counted << m_state->pauseText() + (player()->hasPending() ? "+" : ""); });
        m_state->memorise(planOf(4, 4, 1, 2, 1000, 1000));
        playThrough();
        QTRY_VERIFY_WITH_TIMEOUT(player()->hasPending(), 5000);
        QCOMPARE(*counted, (QStringList {"пауза 2 с", "пауза 1 с", "+"}));
        QCOMPARE(requested(), (QList<int> {4, 4}));
    }

    void skipWithinThePassage_data()
    {
        QTest::addColumn<int>("at");
        QTest::addColumn<bool>("forward");
        QTest::addColumn<int>("expected");
        QTest::newRow("next within") << 3 << true << 4;
        QTest::newRow("next of the passage's last") << 5 << true << 5;
        QTest::newRow("previous within") << 4 << false << 3;
        QTest::newRow("previous of the passage's first") << 3 << false << 3;
    }

    // Previous and next stay in the passage; the ayah moved to starts from its first time.
    void skipWithinThePassage()
    {
        QFETCH(int, at);
        QFETCH(bool, forward);
        QFETCH(int, expected);
        storeAll();
        m_state->memorise(planOf(3, 5, 3, 2));
        while (m_state->currentAyah() != at)
            m_state->skipForward();
        playThrough();
        playThrough();  // now at its third time
        QCOMPARE(m_state->repeatText(), QStringLiteral("3/3"));
        QCOMPARE(m_state->canSkipForward(), at < 5);
        QCOMPARE(m_state->canSkipBack(), at > 3);
        forward ? m_state->skipForward() : m_state->skipBack();
        QCOMPARE(m_state->currentAyah(), expected);
        QCOMPARE(m_state->repeatText(), expected == at ? QStringLiteral("3/3") : QStringLiteral("1/3"));
        QVERIFY(m_state->memorising());
    }

    void tapDuringARun_data()
    {
        QTest::addColumn<int>("tapped");
        QTest::addColumn<QList<int>>("then");
        QTest::addColumn<bool>("memorising");
        QTest::newRow("an ayah of the passage: it comes next") << 4 << QList<int> {4, 4} << true;
        QTest::newRow("an ayah outside it: the run goes on") << 7 << QList<int> {2, 3} << true;
    }

    void tapDuringARun()
    {
        QFETCH(int, tapped);
        QFETCH(QList<int>, then);
        QFETCH(bool, memorising);
        storeAll();
        m_state->memorise(planOf(2, 4, 2, 1));
        player()->start();
        m_state->tapAyah(tapped);
        player()->finish();
        playThrough();
        QCOMPARE(requested().mid(1), then);
        QCOMPARE(m_state->memorising(), memorising);
    }

    // Tapped during the pause after an ayah: the tapped ayah is what the pause leads to.
    void tapDuringAPause()
    {
        storeAll();
        m_state->memorise(planOf(2, 4, 1, 1, 1000));
        playThrough();
        m_state->tapAyah(4);
        QTRY_COMPARE_WITH_TIMEOUT(requested(), (QList<int> {2, 4}), 3000);
        QCOMPARE(m_state->repeatText(), QStringLiteral("1/1"));
        QVERIFY(m_state->memorising());
    }

    // The repeat button keeps its meaning: the ayah plays again, uncounted, until it is off.
    void repeatButtonDuringARun()
    {
        storeAll();
        m_state->memorise(planOf(2, 3, 1, 1));
        m_state->toggleRepeat();
        playThrough();
        playThrough();
        QCOMPARE(m_state->repeatText(), QStringLiteral("1/1"));
        m_state->toggleRepeat();
        playThrough();
        playThrough();
        QCOMPARE(requested(), (QList<int> {2, 2, 2, 3}));
        QVERIFY(!m_state->memorising());
    }

    void playingAnotherAyahEndsTheRun()
    {
        storeAll();
        m_state->memorise(planOf(2, 3, 2, 2));
        player()->start();
        m_state->ayahPlayPressed(6);
        QVERIFY(!m_state->memorising());
        QCOMPARE(m_state->repeatText(), QString());
        m_state->memorise(planOf(2, 3, 2, 2));
        m_state->listenFrom(3);
        QVERIFY(!m_state->memorising());
        QCOMPARE(m_state->currentAyah(), 3);
        playThrough();
        QCOMPARE(m_state->currentAyah(), 4);
    }

    // An uncached passage: each next ayah is fetched while one plays, never twice; the passage
    // again is played from the cache.
    void uncachedPassageFetchedAhead()
    {
        m_state->memorise(planOf(2, 4, 2, 2));
        QTRY_VERIFY(player()->hasPending());
        player()->start();
        QTRY_VERIFY(QFile::exists(m_sandbox.cached(surah, 3)));
        for (int play = 1; play < 12; ++play) {
            // The ayah plays as long as the fetch ahead takes.
            QTRY_COMPARE(m_fetcher->activeFetches(), 0);
            player()->finish();
            QTRY_VERIFY(player()->hasPending());
            QVERIFY(!m_state->isDownloading());  // each came from the cache
            player()->start();
        }
        player()->finish();
        QTRY_COMPARE(m_fetcher->activeFetches(), 0);
        QCOMPARE(requested(), (QList<int> {2, 2, 3, 3, 4, 4, 2, 2, 3, 3, 4, 4}));
        for (int a = 2; a <= 4; ++a)
            QCOMPARE(server().hits(RecitationSandbox::remotePath(surah, a)), 1);
        QCOMPARE(server().totalHits(), 3);  // nothing past the passage
        QVERIFY(!m_state->showAudioControls());
    }

    // A failed fetch in the middle shows its notice and stops the run; the bar stays.
    void failedFetchStopsTheRun()
    {
        QVERIFY(writeFile(m_sandbox.cached(surah, 2), m_sandbox.tone(surah, 2)));
        server().behaviour = RecitationServer::Behaviour::Status;
        server().status = 404;
        m_state->memorise(planOf(2, 4, 1, 2));
        player()->start();
        QTRY_COMPARE(m_fetcher->activeFetches(), 0);  // ayah 3 ahead: fails quietly
        player()->finish();
        QTRY_VERIFY(!m_state->isDownloading());
        QCOMPARE(m_notices, QStringList {QStringLiteral("Ошибка загрузки аята 3: Exception: Код сервера 404")});
        QVERIFY(!m_state->memorising());
        QVERIFY(!m_state->isPlaying());
        QVERIFY(m_state->showAudioControls());
        QCOMPARE(m_state->currentAyah(), 3);
        QCOMPARE(requested(), QList<int> {2});
    }

    // Asked while an ayah is fetched: the fetch stores its file, its ayah is not played, and
    // the passage starts once it is over.
    void memorisedDuringAFetch()
    {
        QVERIFY(writeFile(m_sandbox.cached(surah, 5), m_sandbox.tone(surah, 5)));
        server().hold = true;
        m_state->ayahPlayPressed(2);
        QTRY_COMPARE(server().waiting(), 1);
        m_state->memorise(planOf(5, 6, 1, 1));
        QVERIFY(m_state->memorising());
        QCOMPARE(m_state->currentAyah(), 5);
        server().hold = false;
        server().release();
        QTRY_VERIFY(player()->hasPending());
        QCOMPARE(requested(), QList<int> {5});
        QVERIFY(QFile::exists(m_sandbox.cached(surah, 2)));
        player()->start();
        QCOMPARE(m_state->repeatText(), QStringLiteral("1/1"));
        QCOMPARE(m_notices, QStringList());
    }

    // --- The dialog's fields ------------------------------------------------------------------

    void typedValues_data()
    {
        QTest::addColumn<int>("field");  // MemorisingForm::Field
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("current");
        QTest::addColumn<int>("value");
        const int times = int(MemorisingForm::Field::AyahTimes), pause = int(MemorisingForm::Field::AyahPause);
        const int passPause = int(MemorisingForm::Field::PassPause), to = int(MemorisingForm::Field::ToAyah);
        const int endless = MemorisationPlan::endless, asLong = MemorisationPlan::asLongAsAyah;
        QTest::newRow("a count") << times << "7" << 3 << 7;
        QTest::newRow("a count past 100: 100, not ∞") << times << "150" << 3 << 100;
        QTest::newRow("a count of 0: 1") << times << "0" << 3 << 1;
        QTest::newRow("a count of many digits") << times << "99999999999" << 3 << 100;
        QTest::newRow("∞") << times << "∞" << 3 << endless;
        QTest::newRow("nothing: as it was") << times << "" << 3 << 3;
        QTest::newRow("a pause in seconds") << pause << "4" << 0 << 4000;
        QTest::newRow("a pause as shown") << pause << "4 с" << 0 << 4000;
        QTest::newRow("a pause past 10 s: 10 s, not as long as the ayah") << pause << "25" << 0 << 10000;
        QTest::newRow("no pause") << pause << "нет" << 5000 << 0;
        QTest::newRow("as long as the ayah") << pause << "как длина аята" << 0 << asLong;
        QTest::newRow("between passes, past 10 s") << passPause << "11" << 0 << 10000;
        QTest::newRow("between passes, as shown") << passPause << "3 с" << 0 << 3000;
        QTest::newRow("an ayah past the surah's last") << to << "12" << 3 << 7;
        QTest::newRow("an ayah before the first of the passage") << to << "1" << 3 << 2;
    }

    void typedValues()
    {
        QFETCH(int, field);
        QFETCH(QString, typed);
        QFETCH(int, current);
        QFETCH(int, value);
        MemorisingForm form;
        form.setRecitation(m_state.get());
        form.openAt(2);
        QCOMPARE(form.valueOf(MemorisingForm::Field(field), typed, current), value);
    }

    void fieldsStayWithinTheSurah()
    {
        MemorisingForm form;
        form.setRecitation(m_state.get());
        form.openAt(9);
        QCOMPARE(form.fromAyah(), 7);
        QCOMPARE(form.toAyah(), 7);
        form.openAt(3);
        form.setToAyah(6);
        form.setFromAyah(5);
        QCOMPARE(form.toAyah(), 6);
        form.setFromAyah(7);  // past the last: the last follows
        QCOMPARE(form.toAyah(), 7);
        form.setToAyah(2);
        QCOMPARE(form.toAyah(), 7);
        form.setAyahTimes(MemorisationPlan::endless);
        form.setPassTimes(0);
        form.setAyahPauseMs(MemorisationPlan::asLongAsAyah);
        form.setPassPauseMs(30000);
        QCOMPARE(form.plan(), planOf(7, 7, MemorisationPlan::endless, 1, MemorisationPlan::asLongAsAyah, 10000));
        form.setPassPauseMs(2500);  // between two steps: the one below
        QCOMPARE(form.passPauseMs(), 2000);
        using Field = MemorisingForm::Field;
        QCOMPARE(form.text(Field::AyahTimes, MemorisationPlan::endless), QStringLiteral("∞"));
        QCOMPARE(form.text(Field::AyahPause, 0), QStringLiteral("нет"));
        QCOMPARE(form.text(Field::AyahPause, 3000), QStringLiteral("3 с"));
        QCOMPARE(form.text(Field::AyahPause, MemorisationPlan::asLongAsAyah), QStringLiteral("как длина аята"));
        QCOMPARE(form.text(Field::PassPause, 0), QStringLiteral("0 с"));
        // With each ayah endlessly, what only a later ayah or pass would use cannot matter.
        QList<Field> matter;
        for (Field f :
            {Field::FromAyah, Field::ToAyah, Field::AyahTimes, Field::PassTimes, Field::AyahPause, Field::PassPause}) {
            if (form.matters(f))
                matter << f;
        }
        QCOMPARE(matter, (QList<Field> {Field::FromAyah, Field::AyahTimes, Field::AyahPause}));
        form.setAyahTimes(MemorisationPlan::maxTimes);
        QVERIFY(form.matters(Field::ToAyah) && form.matters(Field::PassTimes) && form.matters(Field::PassPause));
    }
};

QTEST_MAIN(MemorisationTest)
#include "tst_memorisation.moc"
