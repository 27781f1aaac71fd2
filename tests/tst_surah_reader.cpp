// The reader driven through the real QML, offscreen: the pager, the surah view, the scroll to an
// initial ayah, and what a desktop user does with keys, wheel, mouse and window size.
#include "home/main_activity_state.h"
#include "reader/arabic_text_item.h"
#include "reader/surah_content_view_state.h"
#include "reader/surah_page_state.h"
#include "services/quran_info.h"
#include "support/landing.h"
#include "support/reader_app.h"

#include <QQmlComponent>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>

#include <memory>

// The QML module is linked in as a static plugin. This reference keeps the linker from dropping
// its registration, without which the engine could not load the module's types.
Q_IMPORT_QML_PLUGIN(LumoraPlugin)

// The row at the top of a list each time it moves (rows whose item is not built are not seen).
class TopRows : public QObject {
    Q_OBJECT
public:
    // The list is not owned. Its destruction also ends the connection, so the stored pointer is no
    // longer used once the list is gone.
    explicit TopRows(QQuickItem *list) : m_list(list)
    {
        // The list's C++ class is not in Qt's public headers, so the signal is connected by name
        // and properties are read through the meta-object.
        connect(list, SIGNAL(contentYChanged()), this, SLOT(record()));
    }
    // The row at `below` under the list's top.
    static int at(QQuickItem *list, qreal below = 0)
    {
        // Stays -1 when the call cannot be made, the same value indexAt gives where no item
        // stands.
        int row = -1;
        // indexAt takes content coordinates, hence contentY is added, and half the width puts the
        // point inside the rows. The extra 1 steps past the edge shared by two rows: with contentY
        // 500 and below 56 the probe is at 557.
        QMetaObject::invokeMethod(list, "indexAt", Q_RETURN_ARG(int, row), Q_ARG(qreal, list->width() / 2),
            Q_ARG(qreal, list->property("contentY").toReal() + below + 1));
        return row;
    }
    // In the order seen, with repeats: a row is added again for every move during which it stays
    // on top.
    QList<int> rows;

private Q_SLOTS:
    void record()
    {
        // A move that leaves no built item at the top gives -1, which would say nothing about the
        // order of rows, so it is left out.
        if (const int row = at(m_list); row >= 0)
            rows << row;
    }

private:
    QQuickItem *m_list;
};

// Drives one running app through all the tests. The app is initialized once, then loaded before
// and unloaded after each test, so every data row begins with a new window. A test opens the
// reader with open(), sends input through the app helper, then reads the resulting QML items by
// name and the page's C++ state through stateOf(). Changes that take effect in the event loop are
// awaited with the QTRY macros; those expected at once are compared directly.
class SurahReaderTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_documents;
    // Declared after the temporary folder, so it is destroyed first and its documents folder
    // exists for as long as it does.
    ReaderApp app;

    QQuickItem *stack() const { return app.find("pages"); }
    QQuickItem *reader() const { return app.reader(); }
    QQuickItem *pager() const { return app.find("surahPager"); }
    SurahPageState *prefs() const { return app.pager(); }
    QQuickItem *view(int surah) const { return app.view(surah); }
    // The view must not be null. A view without a viewState of this type gives a null pointer.
    static SurahContentViewState *stateOf(QQuickItem *view)
    {
        return view->property("viewState").value<SurahContentViewState *>();
    }
    QQuickItem *list(int surah) const { return app.list(surah); }
    // Null while the list has not built that row. The search is limited to the surah's own view,
    // because pages share the same item names.
    QQuickItem *ayah(int surah, int n) const { return app.find("ayahItem" + QString::number(n), view(surah)); }

    // Depth 2 is the reader on top of the start page. With an initial ayah the first row may be
    // out of the built range, so waiting for it could fail; the caller then waits for its own ayah
    // instead.
    void open(int surah, int initialAyah = 0)
    {
        QVERIFY(app.openReader(surah, initialAyah));
        QCOMPARE(stack()->property("depth").toInt(), 2);
        QTRY_VERIFY(view(surah)->isVisible());
        QTRY_VERIFY(ayah(surah, 1) || initialAyah > 0);
    }
    qreal contentY(int surah) const { return list(surah)->property("contentY").toReal(); }
    // A list view can shift its origin as it estimates the heights of unbuilt rows, so the top is
    // compared with originY and not with 0.
    qreal topY(int surah) const { return list(surah)->property("originY").toReal(); }

private Q_SLOTS:
    void initTestCase() { QVERIFY(app.initialize(m_documents.filePath("Documents"))); }
    void init()
    {
        // A binding of the reader that reads what is gone (a page's state as the page closes, a
        // bar after its view) is a fault even when nothing shows it.
        QTest::failOnWarning(QRegularExpression(QStringLiteral("qml/Lumora/.*(TypeError|ReferenceError)")));
        // Loading comes after the warning pattern is set, so bindings evaluated while the QML
        // loads are covered too. failOnWarning holds for a single test function, which is why it
        // is set here and not in initTestCase().
        QVERIFY(app.load());
    }
    void cleanup() { app.unload(); }

    void pagerEnds_data()
    {
        QTest::addColumn<int>("surah");
        QTest::addColumn<int>("key");
        QTest::newRow("surah 1, nothing before it") << 1 << int(Qt::Key_Left);
        QTest::newRow("surah 114, nothing after it") << 114 << int(Qt::Key_Right);
    }
    // A key towards the missing neighbour must leave the pager untouched, at both ends of the 114
    // pages.
    void pagerEnds()
    {
        QFETCH(int, surah);
        QFETCH(int, key);
        open(surah);
        // Pager indexes start at 0 and surah numbers at 1, so surah 114 is index 113. The
        // catalogue is indexed the same way.
        QCOMPARE(pager()->property("currentIndex").toInt(), surah - 1);
        QCOMPARE(pager()->property("count").toInt(), 114);
        QCOMPARE(app.find("readerTitle", view(surah))->property("text").toString(),
            QuranInfo::surahCatalogue[surah - 1].name.toString());
        app.key(key);
        // Nothing to move to: the page stays, and no move starts.
        QCOMPARE(pager()->property("currentIndex").toInt(), surah - 1);
        QVERIFY(!pager()->property("moving").toBool());
        QVERIFY(view(surah)->isVisible());
        // Also rules out a page that was shifted sideways without a change of index.
        QCOMPARE(view(surah)->mapToItem(reader(), QPointF()).x(), 0.0);
        app.saveScreenshot("reader_surah_" + QString::number(surah));
    }

    void swipeShowsTheNeighbourFromItsTop()
    {
        // A non-zero initial ayah lets the test tell the pages apart later: the neighbour must get
        // 0, while surah 2 must get 5 again on the return.
        open(2, 5);
        QTRY_VERIFY_WITH_TIMEOUT(landedBelowAppBar(list(2), ayah(2, 5)), 3000);
        // Becomes null when the page is destroyed, which is how the test sees that the page was
        // not merely hidden.
        QPointer<QQuickItem> first = view(2);
        // Leaves a mark in this page's state. Finding 0 as the current ayah after the return shows
        // that the state was made anew.
        stateOf(first)->recitation()->tapAyah(7);

        // A mouse drag to the left, as a finger's swipe.
        const QPointF from(reader()->width() * 0.8, reader()->height() / 2);
        // From 80% to 20% of the width, at half height: in a reader 400 wide, from x 320 to x 80.
        app.drag(from, from - QPointF(reader()->width() * 0.6, 0));
        QTRY_COMPARE(pager()->property("currentIndex").toInt(), 2);
        QTRY_VERIFY(view(3) && !pager()->property("moving").toBool());
        // The initial ayah belongs to the surah that was opened, so the neighbour starts at its
        // own top.
        QCOMPARE(contentY(3), topY(3));
        QCOMPARE(stateOf(view(3))->property("initialAyah").toInt(), 0);
        QTRY_VERIFY(first.isNull());  // the page that left was destroyed

        // Back with the key: a fresh page, brought to the initial ayah again.
        app.key(Qt::Key_Left);
        QTRY_COMPARE(pager()->property("currentIndex").toInt(), 1);
        QTRY_VERIFY(view(2));
        QCOMPARE(stateOf(view(2))->recitation()->currentAyah(), 0);
        QCOMPARE(stateOf(view(2))->property("initialAyah").toInt(), 5);
        QTRY_VERIFY_WITH_TIMEOUT(landedBelowAppBar(list(2), ayah(2, 5)), 3000);
    }

    // A change of preferences must restyle the open page in place. The tapped ayah and the scroll
    // offset are set first, because a rebuilt page would lose both.
    void preferencesReachEveryPage()
    {
        open(2);
        SurahContentViewState *state = stateOf(view(2));
        state->recitation()->tapAyah(2);
        list(2)->setProperty("contentY", topY(2) + 300);
        // Compared after the change to show that the view is the same object and not a
        // replacement.
        QPointer<QQuickItem> before = view(2);
        QVERIFY(app.setPreferences(
            {{"showTajweed", true}, {"arabicFontSize", 40.0}, {"translationFontSize", 20.0}, {"arabicFont", "Kitab"}}));
        // Applied at once, to the same page, which keeps its own state.
        QCOMPARE(view(2), before.data());
        auto *arabic = qobject_cast<ArabicTextItem *>(app.find("ayahArabic", ayah(2, 2)));
        QCOMPARE(arabic->fontSize(), 40.0);
        QCOMPARE(arabic->fontFamily(), QStringLiteral("Kitab"));
        QVERIFY(arabic->showTajweed());
        QCOMPARE(app.find("ayahTranslation", ayah(2, 2))->property("font").value<QFont>().pixelSize(), 20);
        QCOMPARE(state->recitation()->currentAyah(), 2);
        QCOMPARE(contentY(2), topY(2) + 300);
        app.saveScreenshot("reader_surah_2_tajweed");

        // And to a page built after the change.
        app.key(Qt::Key_Right);
        QTRY_VERIFY(view(3) && ayah(3, 1));
        auto *next = qobject_cast<ArabicTextItem *>(app.find("ayahArabic", ayah(3, 1)));
        QCOMPARE(next->fontSize(), 40.0);
        QVERIFY(next->showTajweed());
    }

    // In the text itself, surah 1 has the bismillah as its first ayah and surah 9 opens without
    // one, so neither shows the separate heading; 2 and 114 stand for the ordinary case.
    void bismillah_data()
    {
        QTest::addColumn<int>("surah");
        QTest::addColumn<bool>("shown");
        QTest::newRow("1") << 1 << false;
        QTest::newRow("2") << 2 << true;
        QTest::newRow("9") << 9 << false;
        QTest::newRow("114") << 114 << true;
    }
    void bismillah()
    {
        QFETCH(int, surah);
        QFETCH(bool, shown);
        open(surah);
        QQuickItem *b = app.find("bismillah", view(surah));
        QVERIFY(b);
        QCOMPARE(b->isVisible(), shown);
        // The height is checked besides visibility, since a hidden heading that kept its height
        // would leave a gap above the first ayah. Shown it is 154 high, hidden 0.
        QCOMPARE(b->height(), shown ? 106.0 + 48 : 0.0);
        QCOMPARE(app.find("cardMeaning", view(surah))->property("text").toString(),
            QuranInfo::surahCatalogue[surah - 1].translated.toString());
        if (surah == 9)
            app.saveScreenshot("reader_surah_9");
    }

    void tapMovesHighlightAndBand()
    {
        open(2);
        QQuickItem *band = app.find("bandText", view(2));
        // With no ayah current yet, the band already names a page and a ruku.
        QCOMPARE(band->property("text").toString(), QStringLiteral("Страница 2 • Руку 2"));
        QVERIFY(app.click(app.find("ayahTranslation", ayah(2, 2))));
        SurahContentViewState *state = stateOf(view(2));
        QCOMPARE(state->recitation()->currentAyah(), 2);
        QCOMPARE(state->recitation()->isPlaying(), false);
        QCOMPARE(state->recitation()->showAudioControls(), false);
        // The colour is ARGB: alpha 0x33 is 51 of 255, a 20% tint over the background.
        QCOMPARE(ayah(2, 2)->property("color").value<QColor>(), QColor::fromRgba(0x33223E61));
        QCOMPARE(app.find("ayahBorder", ayah(2, 2))->height(), 1.5);
        QCOMPARE(app.find("ayahMarker", ayah(2, 2))->property("color").value<QColor>(), QColor::fromRgba(0xFF3B75B5));
        // U+FD3E and U+FD3F are the ornate parentheses. The invisible left-to-right marks around
        // them keep the number and brackets in this order in mixed-direction text.
        QCOMPARE(app.find("ayahMarker", ayah(2, 2))->property("text").toString(),
            QString::fromUtf8("\u200E\uFD3E 2 \uFD3F\u200E"));
        app.saveScreenshot("reader_highlight");

        // A second tap moves the highlight: the former ayah must lose its colour and its thicker
        // border. On a screen with ratio 1 the thin border is 1.0 high, with ratio 2 it is 0.5.
        QVERIFY(app.click(app.find("ayahTranslation", ayah(2, 1))));
        QCOMPARE(state->recitation()->currentAyah(), 1);
        QCOMPARE(ayah(2, 2)->property("color").value<QColor>(), QColor(Qt::transparent));
        // 0.5 wide, but never below one device pixel.
        QCOMPARE(
            app.find("ayahBorder", ayah(2, 2))->height(), qMax(0.5, 1.0 / app.window()->effectiveDevicePixelRatio()));
        QCOMPARE(ayah(2, 1)->property("color").value<QColor>(), QColor::fromRgba(0x33223E61));
        // The band follows the current ayah; a page and ruku further on, from the tables.
        state->recitation()->tapAyah(30);
        QCOMPARE(band->property("text").toString(),
            QString("Страница %1 • Руку %2").arg(QuranInfo::pageOf(2, 30)).arg(QuranInfo::getRuku(2, 30)));
        // The text above is built from the same lookup functions, so this fixed page number keeps
        // the comparison from passing on a lookup that is wrong or does not move.
        QCOMPARE(QuranInfo::pageOf(2, 30), 6);
    }

    void textPreferences_data()
    {
        QTest::addColumn<bool>("arabic");
        QTest::addColumn<bool>("translation");
        QTest::newRow("both") << true << true;
        QTest::newRow("Arabic only") << true << false;
        QTest::newRow("translation only") << false << true;
        QTest::newRow("neither: the header row only") << false << false;
    }
    void textPreferences()
    {
        QFETCH(bool, arabic);
        QFETCH(bool, translation);
        open(1);
        QVERIFY(app.setPreferences({{"showArabic", arabic}, {"showTranslation", translation}}));
        QQuickItem *item = ayah(1, 2);
        QCOMPARE(app.find("ayahArabic", item)->isVisible(), arabic);
        QCOMPARE(app.find("ayahTranslation", item)->isVisible(), translation);
        QCOMPARE(app.find("ayahGap", item)->isVisible(), arabic && translation);
        // The parts present in every combination: 44 of fixed spacing around the header. With both
        // texts the row is the header + 44 + Arabic + 14 + translation; with neither it is the
        // header + 44. A hidden text that still took up room would fail the comparison.
        qreal expected = 16 + app.find("ayahHeader", item)->height() + 12 + 16;
        if (arabic)
            expected += app.find("ayahArabic", item)->height();
        if (arabic && translation)
            expected += 14;
        if (translation)
            expected += app.find("ayahTranslation", item)->height();
        // The row is laid out again after the preference changes, so its height is awaited.
        QTRY_COMPARE(item->height(), expected);
        if (!arabic && !translation)
            app.saveScreenshot("reader_header_rows_only");
    }

    // Skipping needs a current ayah and stops at both ends of the surah, with no wrap and no step
    // to the neighbouring surah.
    void skipsThatDoNothing()
    {
        open(1);
        SurahContentViewState *state = stateOf(view(1));
        state->recitation()->skipBack();
        state->recitation()->skipForward();
        QCOMPARE(state->recitation()->currentAyah(), 0);  // none current: nothing
        state->recitation()->tapAyah(1);
        state->recitation()->skipBack();
        QCOMPARE(state->recitation()->currentAyah(), 1);
        // Surah 1 has 7 ayahs, so a skip forward from here has no target and the current ayah
        // stays 7.
        state->recitation()->tapAyah(7);  // the last by the catalogue
        state->recitation()->skipForward();
        QCOMPARE(state->recitation()->currentAyah(), 7);
    }

    void audioBarAndClose()
    {
        open(2);
        SurahContentViewState *state = stateOf(view(2));
        QVERIFY(app.find("readerNavigationBar", view(2)));
        QCOMPARE(app.find("readerNavLabel2", view(2))->property("text").toString(), QStringLiteral("Начать Аудио"));
        state->recitation()->tapAyah(2);
        // An ayah is already current here, so the audio bar stays hidden because this entry does
        // not open it and not for want of an ayah.
        QVERIFY(app.click(app.find("readerNavItem3", view(2))));  // the planner: nothing
        QCOMPARE(state->recitation()->showAudioControls(), false);
        const QStringList labels = {"Содержание", "Автопрокрутка", "Начать Аудио", "плановик"};
        for (int i = 0; i < 4; ++i) {
            QQuickItem *label = app.find("readerNavLabel" + QString::number(i), view(2));
            QCOMPARE(label->property("text").toString(), labels[i]);
            QCOMPARE(
                label->property("color").value<QColor>(), i == 0 ? QColor(Qt::white) : QColor::fromRgba(0xFF8A8F9C));
        }

        // The third entry replaces the navigation bar with the audio bar, which takes up the ayah
        // tapped earlier.
        QVERIFY(app.click(app.find("readerNavItem2", view(2))));
        QTRY_VERIFY(app.find("audioControlBar", view(2)));
        QCOMPARE(app.find("audioControlBar", view(2))->height(), 80.0);
        QCOMPARE(app.find("audioSurahName", view(2))->property("text").toString(), QStringLiteral("Аль-Бакара"));
        QCOMPARE(app.find("audioAyahText", view(2))->property("text").toString(), QStringLiteral("Аят 2"));
        app.saveScreenshot("reader_audio_bar");

        // Closing does more than swap the bars back: it clears the current ayah, so the band
        // returns to its opening text and the highlight disappears.
        QVERIFY(app.click(app.find("closeAudioButton", view(2))));
        QTRY_VERIFY(app.find("readerNavigationBar", view(2)));
        QCOMPARE(state->recitation()->currentAyah(), 0);
        QCOMPARE(state->recitation()->showAudioControls(), false);
        QCOMPARE(app.find("bandText", view(2))->property("text").toString(), QStringLiteral("Страница 2 • Руку 2"));
        QCOMPARE(ayah(2, 2)->property("color").value<QColor>(), QColor(Qt::transparent));
    }

    // Near ayahs are built when the delay ends; far ones are not yet, and are brought there too:
    // whole below the app bar, which shows, and marked for a moment, as an index row or a quick
    // link opens them.
    void initialAyahLandsBelowTheAppBar_data()
    {
        // The rows cover a target near the start, one far outside the first built rows, one too
        // close to the end to reach the app bar, and the first ayah, for which the list may not
        // have to move.
        QTest::addColumn<int>("surah");
        QTest::addColumn<int>("ayah");
        QTest::newRow("2:3, near") << 2 << 3;
        QTest::newRow("2:282, far") << 2 << 282;
        QTest::newRow("18:110, the last") << 18 << 110;
        QTest::newRow("3:1, page 50") << 3 << 1;
    }
    void initialAyahLandsBelowTheAppBar()
    {
        QFETCH(int, surah);
        QFETCH(int, ayah);
        // Every row the list shows at its top, from the moment it exists: the list is brought to
        // the ayah (or scrolled down to it) and never shows a later one there on the way.
        std::unique_ptr<TopRows> topRows;
        // Made together with the row recorder, before the landing, so that the mark's strength is
        // followed from its start.
        std::unique_ptr<LandingMarkWatch> mark;
        QTimer watch;
        // Polling is needed because the list does not exist until open() has begun. The timer
        // fires while open() waits in the event loop, and the test attaches itself within a few
        // milliseconds of the list appearing.
        watch.setInterval(5);
        // Captures the locals by reference. The timer is declared after them, so it is destroyed
        // before anything the callback uses.
        connect(&watch, &QTimer::timeout, this, [&] {
            if (!topRows && list(surah)) {
                topRows = std::make_unique<TopRows>(list(surah));
                mark = std::make_unique<LandingMarkWatch>(list(surah));
            }
        });
        watch.start();
        open(surah, ayah);
        QVERIFY(topRows);
        QVERIFY(mark->found());
        QString why;
        QTRY_VERIFY2_WITH_TIMEOUT(landedBelowAppBar(list(surah), this->ayah(surah, ayah), &why), qPrintable(why), 3000);
        QTRY_VERIFY(!app.settling(surah));
        // Marked, over the ayah, then the mark is gone.
        QTRY_VERIFY(mark->strongest > 0.2);
        app.saveScreenshot(QString("reader_landing_%1_%2").arg(surah).arg(ayah));
        QTRY_VERIFY(!mark->showing());
        QQuickItem *item = this->ayah(surah, ayah);
        // Position within the scrolled content, not within the window, so it can be compared with
        // the recorded mark even if the list has moved since.
        const QPointF inContent
            = item->mapToItem(list(surah)->property("contentItem").value<QQuickItem *>(), QPointF());
        QCOMPARE(mark->where, QRectF(inContent, item->size()));
        QVERIFY2(landedBelowAppBar(list(surah), item, &why), qPrintable(why));
        const int row = ayah - 1;
        const int last = QuranInfo::surahCatalogue[surah - 1].ayahs;
        // Without this an empty record would pass the loop below unnoticed. Row 0 is excused, as
        // its list may start in place.
        QVERIFY2(!topRows->rows.isEmpty() || row == 0, "the list never moved");
        // For 2:282 the target is row 281, so a recorded 282 or higher means the list overshot and
        // came back.
        for (int seen : std::as_const(topRows->rows))
            QVERIFY2(seen <= row, qPrintable(QString("row %1 at the top on the way to row %2").arg(seen).arg(row)));
        // Exactly the ayah's row below the app bar; the last ayah, which cannot reach it, fully
        // shown at the end.
        if (ayah < last)
            QCOMPARE(TopRows::at(list(surah), 56), row);
        QCOMPARE(stateOf(view(surah))->recitation()->currentAyah(), 0);  // brought into view, not selected
    }

    // Each step is measured from the position before it. The page keys and Space must move the
    // list by more than 300, while for the arrows any movement in the right direction is enough.
    void keysScrollTheSurah()
    {
        open(2);
        const qreal top = topY(2);
        app.key(Qt::Key_Down);
        QTRY_VERIFY(contentY(2) > top);
        qreal y = contentY(2);
        app.key(Qt::Key_PageDown);
        QTRY_VERIFY(contentY(2) > y + 300);
        y = contentY(2);
        app.key(Qt::Key_Space);
        QTRY_VERIFY(contentY(2) > y + 300);
        y = contentY(2);
        app.key(Qt::Key_Up);
        QTRY_VERIFY(contentY(2) < y);
        y = contentY(2);
        app.key(Qt::Key_PageUp);
        QTRY_VERIFY(contentY(2) < y - 300);
        app.key(Qt::Key_End);
        // The last row is built when the list comes near it, so its existence shows that End
        // reached the bottom of the surah.
        QTRY_VERIFY(ayah(2, 286));
        app.key(Qt::Key_Home);
        // The top is read afresh: the origin may have moved while the list went to the end, so the
        // value saved at the start could be out of date.
        QTRY_COMPARE(contentY(2), topY(2));
        QVERIFY(ayah(2, 1));

        // The wheel scrolls it too.
        app.wheel(list(2)->mapToScene(QPointF(200, 300)), -240);
        QTRY_VERIFY(contentY(2) > topY(2) + 50);
    }

    // The app bar scrolls away with the text and comes back as soon as the text is moved back.
    void appBarPullsBack()
    {
        open(2);
        QQuickItem *bar = app.find("readerAppBar", view(2));
        QQuickItem *l = list(2);
        // The bar's top in the list's own coordinates: 0 when fully shown, -56 or less when it is
        // wholly above the edge.
        auto barTop = [&] { return bar->mapToItem(l, QPointF()).y(); };
        QCOMPARE(barTop(), 0.0);
        app.wheel(l->mapToScene(QPointF(200, 400)), -600);
        // Waits for the wheel's movement to finish, since the bar's position is still changing
        // until then.
        QTRY_VERIFY(!l->property("moving").toBool() && contentY(2) > topY(2) + 300);
        QVERIFY(barTop() <= -56);
        const QPointF from = l->mapToScene(QPointF(200, 300));
        // Pulls the text down by 90, more than the bar's 56, so the bar can come back whole while
        // the list stays well away from its top.
        app.drag(from, from + QPointF(0, 90), 6);
        QTRY_VERIFY(!l->property("moving").toBool());
        QVERIFY(contentY(2) > topY(2) + 100);  // still far from the top
        QCOMPARE(barTop(), 0.0);
    }

    void escapeAndBackButtonClose_data()
    {
        QTest::addColumn<int>("how");
        QTest::newRow("Escape") << 0;
        QTest::newRow("Alt+Left") << 1;
        QTest::newRow("mouse back button") << 2;
    }
    // All three ways must pop the reader off the stack and leave the start page alone at depth 1.
    void escapeAndBackButtonClose()
    {
        QFETCH(int, how);
        open(36);
        if (how == 0)
            app.key(Qt::Key_Escape);
        else if (how == 1)
            app.key(Qt::Key_Left, Qt::AltModifier);
        else
            app.click(view(36), Qt::BackButton);
        QTRY_COMPARE(stack()->property("depth").toInt(), 1);
    }

    void resizeReflowsTheText_data()
    {
        QTest::addColumn<int>("width");
        QTest::newRow("360") << 360;
        QTest::newRow("1920") << 1920;
    }
    void resizeReflowsTheText()
    {
        QFETCH(int, width);
        open(2, 0);
        auto *arabic = qobject_cast<ArabicTextItem *>(app.find("ayahArabic", ayah(2, 2)));
        // The line count before the resize is the reference for the reflow.
        const int lines = arabic->lineCount();
        app.window()->resize(width, 900);
        // On a wide window the text stands in the reading column.
        const qreal column = std::min(width, 720);
        // The text is 40 narrower than its column: 360 gives 320, while 1920 is capped at 720 and
        // gives 680. The view itself still takes the full window width.
        QTRY_COMPARE(arabic->width(), column - 40.0);
        QCOMPARE(view(2)->width(), qreal(width));
        // A narrower column cannot need fewer lines. A wider one must need fewer, unless the ayah
        // already fitted on one line.
        if (width < 430)
            QVERIFY(arabic->lineCount() >= lines);
        else
            QVERIFY(arabic->lineCount() < lines || lines == 1);
        // Nothing wider than the window.
        QVERIFY(arabic->textLayout().width() <= column - 40.0);
        QVERIFY(app.find("readerNavigationBar", view(2))->width() <= width);
        app.saveScreenshot("reader_width_" + QString::number(width));
    }

    // Builds the view on its own, outside the pager, to give it a number no page would have: 200,
    // where the surahs end at 114.
    void surahWithoutTextsShowsOnlyProgress()
    {
        // The running app's engine is reused, so the view is created in the same QML environment
        // as in the reader.
        QQmlEngine *engine = qmlEngine(app.find("mainActivity"));
        QQmlComponent component(engine, QUrl("qrc:/qt/qml/Lumora/reader/SurahContentView.qml"));
        // The caller owns the object returned here, so the unique_ptr destroys it at the end of
        // the test.
        std::unique_ptr<QObject> object(component.createWithInitialProperties({{"width", 400}, {"height", 700},
            {"surahNumber", 200}, {"recitations", QVariant::fromValue(app.services()->recitations())}}));
        QVERIFY2(object, qPrintable(component.errorString()));
        auto *empty = qobject_cast<QQuickItem *>(object.get());
        QVERIFY(app.find("loadingIndicator", empty)->isVisible());
        QVERIFY(!app.find("ayahList", empty)->isVisible());
        QVERIFY(app.find("readerNavigationBar", empty));
        SurahContentViewState *state = stateOf(empty);
        // A number outside the catalogue must give an empty meaning and no rows, not an entry read
        // past its end.
        QCOMPARE(state->meaning(), QString());
        QCOMPARE(state->ayahs()->count(), 0);
    }
};

// Creates the application object and runs the private slots as tests. The moc file is included
// below because the Q_OBJECT classes are defined in this source and not in a header.
QTEST_MAIN(SurahReaderTest)
#include "tst_surah_reader.moc"
