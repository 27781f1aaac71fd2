#include "home/main_activity_state.h"
#include "search/search_state.h"
#include "support/landing.h"
#include "support/reader_app.h"

#include <QAccessible>
#include <QFontMetricsF>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(LumoraPlugin)

// The search screen through the real application, offscreen: Ctrl+F, typing, opening a result
// with Enter and with a click, Escape, and the way back with the search as it was.
class SearchScreenTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_documents;
    ReaderApp m_app;

    QQuickItem *search() const { return m_app.find("searchScreen"); }
    SearchState *state() const { return search() ? search()->property("searchState").value<SearchState *>() : nullptr; }
    QQuickItem *field() const { return m_app.find("searchField"); }
    QQuickItem *results() const { return m_app.find("searchResults"); }
    QQuickItem *pages() const { return m_app.find("pages"); }
    int depth() const { return pages()->property("depth").toInt(); }
    QQuickItem *top() const { return pages()->property("currentItem").value<QQuickItem *>(); }
    bool settled() const { return !pages()->property("busy").toBool(); }
    // The results at rest and the screen's notice wholly shown or gone: nothing drawn is on its way.
    bool still() const
    {
        QQuickItem *notice = m_app.find("snackBar", search());
        return results() && !results()->property("moving").toBool() && (!notice || QuickApp::noticeAtRest(notice));
    }

    bool openSearch()
    {
        m_app.key(Qt::Key_F, Qt::ControlModifier);
        return QTest::qWaitFor([&] { return search() && top() == search() && settled() && field()->hasActiveFocus(); });
    }
    // Key by key, as typed on a keyboard of the text's script; then the search for the text runs.
    void type(const QString &text) const
    {
        for (const QChar c : text)
            QTest::sendKeyEvent(QTest::Click, m_app.window(), Qt::Key_unknown, QString(c), Qt::NoModifier);
        QVERIFY(QTest::qWaitFor([&] { return !state() || !state()->searching(); }));
    }
    bool closeTop()
    {
        const int before = depth();
        m_app.key(Qt::Key_Escape);
        return QTest::qWaitFor([&] { return depth() == before - 1 && settled(); });
    }
    // The reader on top of the stack (another may lie below the search), opened on that ayah.
    bool readerOn(int surah, int ayah) const
    {
        QQuickItem *reader = top();
        if (!reader || reader->objectName() != QStringLiteral("surahPage") || !settled())
            return false;
        auto *pager = reader->property("pageState").value<QObject *>();
        return pager && pager->property("surahNumber").toInt() == surah
            && pager->property("initialAyah").toInt() == ayah
            && m_app.find("surahContentView" + QString::number(surah), reader);
    }
    QString text(const QString &name) const
    {
        auto *item = m_app.find(name);
        return item ? item->property("text").toString() : QString();
    }
    QQuickItem *row(int i) const { return m_app.find("searchResult" + QString::number(i), results()); }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_documents.isValid());
        QVERIFY(m_app.initialize(m_documents.path()));
        QVERIFY(m_app.load());
        m_app.window()->requestActivate();
    }
    void init()
    {
        // A row cancelled by an index the new rows no longer have: rows were being made ahead
        // while a search replaced them.
        QTest::failOnWarning(QRegularExpression(u"DelegateModel::cancel"_qs));
        // Every case starts on the home screen.
        while (depth() > 1)
            QVERIFY(closeTop());
    }

    // The search button keeps its tooltip and its notice, and opens the search, where the notice
    // shows: a reader with a mouse finds the search.
    void searchButton()
    {
        auto *button = m_app.find("searchButton");
        auto *tips = m_app.find("toolTipLoader", button);
        QVERIFY(tips);
        QTest::mouseMove(m_app.window(), button->mapToScene(QPointF(24, 24)).toPoint());
        QVERIFY(QTest::qWaitFor([&] {
            auto *tip = tips->property("item").value<QObject *>();
            return tip && tip->property("opened").toBool();
        }));
        QCOMPARE(
            tips->property("item").value<QObject *>()->property("text").toString(), QStringLiteral("Поиск (Ctrl+F)"));
        m_app.saveScreenshot("search_tooltip");
        QVERIFY(m_app.click(button));
        QVERIFY(QTest::qWaitFor([&] { return search() && top() == search() && settled(); }));
        QCOMPARE(depth(), 2);
        QVERIFY(QTest::qWaitFor([&] { return field()->hasActiveFocus(); }));
        auto *notice = m_app.find("snackBarText", search());
        QVERIFY(notice);
        QCOMPARE(notice->property("text").toString(), u"Поиск работает оффлайн"_qs);
        QTRY_VERIFY(notice->isVisible() && notice->parentItem()->opacity() == 1.0);
        // Typed into at once, and seen on a phone-shaped and a desktop window.
        type(u"аят аль-курси"_qs);
        QVERIFY(QTest::qWaitFor([&] { return row(0) != nullptr; }));
        QCOMPARE(row(0)->property("reference").toString(), u"2:255"_qs);
        for (const QSize size : {QSize(430, 860), QSize(1280, 1024)}) {
            m_app.window()->resize(size);
            QVERIFY(QTest::qWaitFor([&] { return row(0) && row(0)->width() == size.width() && still(); }));
            m_app.saveScreenshot("search_by_click_" + QString::number(size.width()));
        }
        m_app.window()->resize(430, 860);
        QTest::mouseMove(m_app.window(), QPoint(200, 400));
    }

    // The screen's icon-only buttons say what they do: a tooltip, and a name for a screen reader.
    void iconButtonsNamed_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("label");
        QTest::newRow("back") << "searchBackButton" << u"Назад"_qs;
        QTest::newRow("clear") << "clearButton" << u"Очистить запрос"_qs;
    }
    void iconButtonsNamed()
    {
        QFETCH(QString, name);
        QFETCH(QString, label);
        QVERIFY(openSearch());
        type(u"аллах"_qs);
        auto *button = m_app.find(name, search());
        QVERIFY(button && button->isVisible());
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(button);
        QVERIFY(iface && iface->isValid());
        QCOMPARE(iface->role(), QAccessible::Button);
        QCOMPARE(iface->text(QAccessible::Name), label);
        auto *tips = m_app.find("toolTipLoader", button);
        QVERIFY(tips);
        QTest::mouseMove(
            m_app.window(), button->mapToScene(QPointF(button->width() / 2, button->height() / 2)).toPoint());
        QVERIFY(QTest::qWaitFor([&] {
            auto *tip = tips->property("item").value<QObject *>();
            return tip && tip->property("opened").toBool();
        }));
        QCOMPARE(tips->property("item").value<QObject *>()->property("text").toString(), label);
        QTest::mouseMove(m_app.window(), QPoint(200, 400));
    }

    void ctrlFTypingEnterEscape()
    {
        MainActivityState *home = m_app.home();
        home->selectTab(0);
        home->setSelectedListType(QuranIndexModel::JuzList);
        QVERIFY(openSearch());
        QCOMPARE(depth(), 2);
        QCOMPARE(text("messageText"), QStringLiteral("Поиск по Корану"));

        // Results as the user types, with no button to press.
        type(u"قل هو"_qs);
        QCOMPARE(state()->query(), u"قل هو"_qs);
        const int partial = state()->count();
        QVERIFY(partial > 0);
        type(u" الله احد"_qs);
        QVERIFY(state()->count() < partial);
        QVERIFY(QTest::qWaitFor([&] { return row(0) != nullptr; }));
        QCOMPARE(row(0)->property("reference").toString(), QStringLiteral("112:1"));
        QVERIFY(text("countText").startsWith(u"Найдено: "_qs));

        // Enter opens the first result in the reader at its ayah.
        m_app.key(Qt::Key_Return);
        QVERIFY(QTest::qWaitFor([&] { return readerOn(112, 1); }));
        QCOMPARE(depth(), 3);

        // Closing the reader comes back to the search as it was, its field focused.
        QVERIFY(closeTop());
        QCOMPARE(top(), search());
        QCOMPARE(state()->query(), u"قل هو الله احد"_qs);
        QCOMPARE(field()->property("text").toString(), u"قل هو الله احد"_qs);
        QVERIFY(QTest::qWaitFor([&] { return field()->hasActiveFocus(); }));

        // Escape closes the search: the home screen as it was.
        QVERIFY(closeTop());
        QCOMPARE(depth(), 1);
        QCOMPARE(home->currentTab(), 0);
        QCOMPARE(int(home->selectedListType()), 2);
        home->setSelectedListType(QuranIndexModel::SurahList);
    }

    void clickOpensTheAyahAndScrollIsKept()
    {
        QVERIFY(openSearch());
        type(u"милост"_qs);
        QVERIFY(state()->count() > 100);
        auto *list = results();
        // Down the list, to a row far from the top.
        QMetaObject::invokeMethod(list, "positionViewAtIndex", Q_ARG(int, 40), Q_ARG(int, 1 /* Beginning */));
        QVERIFY(QTest::qWaitFor([&] { return row(40) && row(40)->isVisible(); }));
        const qreal scrolled = list->property("contentY").toReal();
        QVERIFY(scrolled > 0);
        auto *target = row(41);
        QVERIFY(target);
        const int surah = target->property("surah").toInt();
        const int ayah = target->property("ayah").toInt();
        QVERIFY(m_app.click(target));
        QVERIFY(QTest::qWaitFor([&] { return readerOn(surah, ayah); }));

        QVERIFY(closeTop());
        QCOMPARE(top(), search());
        QCOMPARE(state()->query(), u"милост"_qs);
        QCOMPARE(list->property("contentY").toReal(), scrolled);
        QCOMPARE(list->property("currentIndex").toInt(), 41);

        // Alt+Left closes the search too.
        const int before = depth();
        m_app.key(Qt::Key_Left, Qt::AltModifier);
        QVERIFY(QTest::qWaitFor([&] { return depth() == before - 1 && settled(); }));
    }

    // Ctrl+F in the reader, and Escape back to the same reader.
    void fromTheReader()
    {
        QVERIFY(m_app.openReader(36));
        QVERIFY(openSearch());
        QCOMPARE(depth(), 3);
        type(u"2:255"_qs);
        QVERIFY(QTest::qWaitFor([&] { return row(0) != nullptr; }));
        QCOMPARE(row(0)->property("reference").toString(), QStringLiteral("2:255"));
        QVERIFY(closeTop());
        QCOMPARE(top(), m_app.reader());
        QCOMPARE(m_app.pager()->property("surahNumber").toInt(), 36);
        // Ctrl+F on the search itself keeps the one search and selects the query.
        QVERIFY(openSearch());
        type(u"бакара"_qs);
        QVERIFY(openSearch());
        QCOMPARE(depth(), 3);
        QCOMPARE(field()->property("selectedText").toString(), u"бакара"_qs);
        QCOMPARE(row(0)->property("kind").toString(), QStringLiteral("surah"));
        // A surah row opens the surah at its top.
        m_app.key(Qt::Key_Return);
        QVERIFY(QTest::qWaitFor([&] { return readerOn(2, 0); }));
    }

    // A result opens the reader on its ayah: whole below the shown app bar, and marked.
    void resultLandsOnItsAyah()
    {
        QVERIFY(openSearch());
        type(u"2:255"_qs);
        QVERIFY(QTest::qWaitFor([&] { return row(0) != nullptr; }));
        m_app.key(Qt::Key_Return);
        // Watched from the moment the list is made: the landing waits for its first frame.
        QVERIFY(QTest::qWaitFor([&] { return m_app.list(2) != nullptr; }));
        QQuickItem *list = m_app.list(2);
        LandingMarkWatch mark(list);
        QVERIFY(QTest::qWaitFor([&] { return readerOn(2, 255); }));
        QVERIFY(mark.found());
        QString why;
        QTRY_VERIFY2_WITH_TIMEOUT(
            landedBelowAppBar(list, m_app.find("ayahItem255", list), &why), qPrintable(why), 5000);
        QTRY_VERIFY(mark.strongest > 0.2);
        QTRY_VERIFY(!mark.showing());
        QQuickItem *item = m_app.find("ayahItem255", list);
        QCOMPARE(mark.where.top(), item->mapToItem(list->property("contentItem").value<QQuickItem *>(), QPointF()).y());
        QVERIFY(closeTop());
    }

    // The field's hint is read whole on a phone-sized window too.
    void placeholderFits_data()
    {
        QTest::addColumn<int>("width");
        QTest::newRow("360") << 360;
        QTest::newRow("430") << 430;
    }
    void placeholderFits()
    {
        QFETCH(int, width);
        m_app.window()->resize(width, 640);
        QTRY_COMPARE(m_app.window()->contentItem()->width(), qreal(width));
        QVERIFY(openSearch());
        QTRY_COMPARE(search()->width(), qreal(width));
        const QFont font = field()->property("font").value<QFont>();
        const qreal needed = QFontMetricsF(font).horizontalAdvance(field()->property("placeholderText").toString());
        const qreal room
            = field()->width() - field()->property("leftPadding").toReal() - field()->property("rightPadding").toReal();
        QVERIFY2(needed <= room, qPrintable(QStringLiteral("%1 px of hint in %2 px").arg(needed).arg(room)));
        if (width == 360)
            m_app.saveScreenshot("search_placeholder_360");
        QVERIFY(closeTop());
        m_app.window()->resize(430, 860);
    }

    // Each search on the stack keeps Ctrl+F to itself: search, a result, Ctrl+F in its reader
    // (a second search), back twice, and Ctrl+F on the first search selects its query.
    void everySearchOwnsCtrlF()
    {
        QVERIFY(openSearch());
        QQuickItem *first = search();
        type(u"Ясин"_qs);
        QVERIFY(QTest::qWaitFor([&] { return row(0) != nullptr; }));
        m_app.key(Qt::Key_Return);
        QVERIFY(QTest::qWaitFor([&] { return readerOn(36, 0); }));
        // The first search's helpers would find the first search: this one is the top.
        m_app.key(Qt::Key_F, Qt::ControlModifier);
        QVERIFY(QTest::qWaitFor([&] {
            QQuickItem *second = top();
            return depth() == 4 && settled() && second != first
                && second->objectName() == QStringLiteral("searchScreen")
                && m_app.find("searchField", second)->hasActiveFocus();
        }));
        QVERIFY(closeTop());
        QVERIFY(closeTop());
        QCOMPARE(top(), first);
        QVERIFY(QTest::qWaitFor([&] { return field()->hasActiveFocus(); }));
        m_app.key(Qt::Key_End);
        QCOMPARE(field()->property("selectedText").toString(), QString());
        QVERIFY(openSearch());
        QCOMPARE(depth(), 2);
        QCOMPARE(field()->property("selectedText").toString(), u"Ясин"_qs);
    }

    void keyboardMovesTheCurrentResult()
    {
        QVERIFY(openSearch());
        type(u"الرحمن الرحيم"_qs);
        QVERIFY(state()->count() > 3);
        m_app.key(Qt::Key_Down);
        m_app.key(Qt::Key_Down);
        m_app.key(Qt::Key_Up);
        QCOMPARE(results()->property("currentIndex").toInt(), 1);
        const SearchResult *second = state()->results()->at(1);
        m_app.key(Qt::Key_Enter);
        QVERIFY(QTest::qWaitFor([&] { return readerOn(second->surah, second->ayah); }));
    }

    void nothingFound()
    {
        QVERIFY(openSearch());
        type(u"\"*zzqxjv"_qs);
        QCOMPARE(state()->count(), 0);
        QCOMPARE(text("messageText"), SearchState::nothingFound);
        QVERIFY(m_app.find("searchMessage")->isVisible());
        // Enter on no results does nothing.
        m_app.key(Qt::Key_Return);
        QTest::qWait(50);
        QCOMPARE(top(), search());
    }

    // What a reader types, key by key into the real screen: the first row shown is the surah or
    // the ayah meant.
    void firstRowShown_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("reference");
        QTest::newRow("Ясин") << u"Ясин"_qs << u"Сура 36"_qs;
        QTest::newRow("Yasin") << u"Yasin"_qs << u"Сура 36"_qs;
        QTest::newRow("Мариам") << u"Мариам"_qs << u"Сура 19"_qs;
        QTest::newRow("Корова") << u"Корова"_qs << u"Сура 2"_qs;
        QTest::newRow("Каф") << u"Каф"_qs << u"Сура 50"_qs;
        QTest::newRow("al-hamdu lillah") << u"الحمد لله"_qs << u"1:2"_qs;
        QTest::newRow("translation phrase") << u"Хвала Аллаху, Господу миров"_qs << u"1:2"_qs;
        QTest::newRow("words in order") << u"верблюд игольное ушко"_qs << u"7:40"_qs;
        QTest::newRow("аят аль-курси") << u"аят аль-курси"_qs << u"2:255"_qs;
        QTest::newRow("Аманар-расулю") << u"Аманар-расулю"_qs << u"2:285–286"_qs;
        QTest::newRow("аят о свете") << u"аят о свете"_qs << u"24:35"_qs;
        QTest::newRow("Пчела") << u"Пчела"_qs << u"Сура 16"_qs;
        QTest::newRow("милостивого") << u"милостивого"_qs << u"1:1"_qs;
        QTest::newRow("last ayah") << u"2:286"_qs << u"2:286"_qs;
    }
    void firstRowShown()
    {
        QFETCH(QString, query);
        QFETCH(QString, reference);
        QVERIFY(openSearch());
        type(query);
        QCOMPARE(state()->query(), query);
        QVERIFY(QTest::qWaitFor([&] { return row(0) != nullptr; }));
        QCOMPARE(row(0)->property("reference").toString(), reference);
        QVERIFY(row(0)->isVisible());
    }

    // A passage's row opens the reader at its first ayah.
    void passageOpensItsFirstAyah()
    {
        QVERIFY(openSearch());
        type(u"Аманар-расулю"_qs);
        QVERIFY(QTest::qWaitFor([&] { return row(0) != nullptr; }));
        QCOMPARE(row(0)->property("title").toString(), u"Аманар-расулю"_qs);
        QVERIFY(m_app.click(row(0)));
        QVERIFY(QTest::qWaitFor([&] { return readerOn(2, 285); }));
    }

    // A reference to no ayah says why; the nearest that is one is offered, and Enter searches it.
    void referenceToNoAyah_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("offered");  // empty: nothing
        QTest::newRow("one past the end") << u"2:287"_qs << u"В суре Аль-Бакара 286 аятов"_qs << u"2:286"_qs;
        QTest::newRow("ayah 0") << u"2:0"_qs << u"Аяты нумеруются с 1"_qs << u"2:1"_qs;
        QTest::newRow("surah 115") << u"115:1"_qs << u"В Коране 114 сур"_qs << QString();
    }
    void referenceToNoAyah()
    {
        QFETCH(QString, query);
        QFETCH(QString, message);
        QFETCH(QString, offered);
        QVERIFY(openSearch());
        type(query);
        QCOMPARE(text("messageText"), message);
        QCOMPARE(results()->property("count").toInt(), 0);
        auto *link = m_app.find("suggestionLink");
        QCOMPARE(link->isVisible(), !offered.isEmpty());
        if (offered.isEmpty())
            return;
        QCOMPARE(link->property("text").toString(), u"Возможно, вы искали: "_qs + offered);
        if (query == u"2:287"_qs)
            m_app.saveScreenshot("search_past_the_end");
        m_app.key(Qt::Key_Return);
        QVERIFY(QTest::qWaitFor([&] { return state()->query() == offered && row(0); }));
        QCOMPARE(row(0)->property("reference").toString(), offered);
        m_app.key(Qt::Key_Return);
        const QStringList numbers = offered.split(u':');
        QVERIFY(QTest::qWaitFor([&] { return readerOn(numbers[0].toInt(), numbers[1].toInt()); }));
    }

    // Escape leaves the search wherever the keyboard is: after typing, on the suggestion Tab
    // reached, after that suggestion went away under the focus, and after a burst of 1,000 keys.
    void escapeAlwaysCloses_data()
    {
        QTest::addColumn<QList<int>>("keys");  // key codes; a code above 0xFFFF is none
        QTest::addColumn<QString>("typed");  // typed first
        QTest::addColumn<int>("burst");  // random keys after that (fixed seed)
        QTest::newRow("typing") << QList<int> {} << u"милость"_qs << 0;
        QTest::newRow("on the suggestion") << QList<int> {Qt::Key_Tab} << u"Ясинум"_qs << 0;
        QTest::newRow("suggestion taken from under the focus")
            << QList<int> {Qt::Key_Tab, Qt::Key_Return} << u"Ясинум"_qs << 0;
        QTest::newRow("burst of 1000 keys") << QList<int> {} << QString() << 1000;
    }
    void escapeAlwaysCloses()
    {
        QFETCH(QList<int>, keys);
        QFETCH(QString, typed);
        QFETCH(int, burst);
        QVERIFY(openSearch());
        type(typed);
        for (int key : keys)
            m_app.key(Qt::Key(key));
        // Letters, digits, marks and the keys of a desktop, as a cat on the keyboard would type
        // them; never Enter (which would open the reader) nor a way out.
        QRandomGenerator random(34);
        const QString letters = u"аятбвгдеёжзиклмнопрстуфхцчшщъыьэюя ALH اللهقرنيبت :٢٥0123456789-\"*ّ"_qs;
        const int keysOfTheDesktop[] = {Qt::Key_Tab, Qt::Key_Backtab, Qt::Key_Backspace, Qt::Key_Delete, Qt::Key_Up,
            Qt::Key_Down, Qt::Key_PageUp, Qt::Key_PageDown, Qt::Key_Home, Qt::Key_End, Qt::Key_Left, Qt::Key_Right};
        for (int i = 0; i < burst; ++i) {
            if (random.bounded(4) == 0) {
                const int key = keysOfTheDesktop[random.bounded(int(std::size(keysOfTheDesktop)))];
                m_app.key(Qt::Key(key), key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
            } else {
                type(QString(letters.at(random.bounded(int(letters.size())))));
            }
        }
        QCOMPARE(top(), search());
        QVERIFY(closeTop());
        QCOMPARE(depth(), 1);
    }

    // Keys already queued when the first is handled (a key held down, a stuck key) cost one
    // search, for the text they leave; an Escape queued after them closes the search as soon as
    // they are handled. Enter queued right after typing opens what was typed, not the rows before.
    void queuedKeysSearchOnce_data()
    {
        QTest::addColumn<int>("last");
        QTest::newRow("Escape") << int(Qt::Key_Escape);
        QTest::newRow("Enter") << int(Qt::Key_Return);
    }
    void queuedKeysSearchOnce()
    {
        QFETCH(int, last);
        QVERIFY(openSearch());
        type(u"ясин"_qs);
        QSignalSpy searches(state()->results(), &QAbstractItemModel::modelReset);
        const auto post = [&](int key, const QString &text) {
            for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease})
                QCoreApplication::postEvent(m_app.window(), new QKeyEvent(type, key, Qt::NoModifier, text));
        };
        // A thousand keys that leave "112:1" in the field.
        const QString letters = u"аллах"_qs.repeated(100);
        for (const QChar c : letters)
            post(Qt::Key_unknown, QString(c));
        for (int i = 0; i < 500 + 4; ++i)
            post(Qt::Key_Backspace, {});
        const QString reference = u"112:1"_qs;
        for (const QChar c : reference)
            post(Qt::Key_unknown, QString(c));
        post(last, {});
        if (last == Qt::Key_Escape) {
            QVERIFY(QTest::qWaitFor([&] { return depth() == 1 && settled(); }));
        } else {
            QVERIFY(QTest::qWaitFor([&] { return readerOn(112, 1); }));
            QVERIFY(closeTop());
            QVERIFY(closeTop());
        }
        QVERIFY2(searches.count() <= 1, qPrintable(QString::number(searches.count())));
    }

    // Nothing found: the nearest name is offered; a click or Enter searches it.
    void suggestionClickedOrEntered_data()
    {
        QTest::addColumn<bool>("click");
        QTest::newRow("click") << true;
        QTest::newRow("enter") << false;
    }
    void suggestionClickedOrEntered()
    {
        QFETCH(bool, click);
        QVERIFY(openSearch());
        type(u"Ясинум"_qs);
        QCOMPARE(text("messageText"), SearchState::nothingFound);
        auto *link = m_app.find("suggestionLink");
        QVERIFY(link && link->isVisible());
        QCOMPARE(link->property("text").toString(), u"Возможно, вы искали: Йа Син"_qs);
        if (click)
            m_app.saveScreenshot("search_suggestion");
        if (click)
            QVERIFY(m_app.click(link));
        else
            m_app.key(Qt::Key_Return);
        QVERIFY(QTest::qWaitFor([&] { return state()->query() == u"Йа Син"_qs && row(0); }));
        QCOMPARE(row(0)->property("reference").toString(), u"Сура 36"_qs);
        QCOMPARE(top(), search());  // the suggestion searched; nothing was opened
        QVERIFY(!link->isVisible());
    }

    // Screenshots of a Russian and an Arabic search, phone-shaped and on a desktop-sized window.
    void screenshots_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("name");
        QTest::newRow("russian") << u"милост"_qs << "search_russian";
        QTest::newRow("arabic") << u"الرحمن الرحيم"_qs << "search_arabic";
    }
    void screenshots()
    {
        QFETCH(QString, query);
        QFETCH(QString, name);
        QVERIFY(openSearch());
        type(query);
        for (const QSize size : {QSize(430, 860), QSize(1280, 1024)}) {
            m_app.window()->resize(size);
            QVERIFY(QTest::qWaitFor([&] {
                return results()->width() == size.width() && row(0) && row(0)->width() == size.width() && still();
            }));
            const QImage shot = m_app.grab();
            QVERIFY(!shot.isNull());
            m_app.saveScreenshot(name + "_" + QString::number(size.width()));
            // The first ayah row is drawn inside the reading column, its matched words in the
            // highlight colour.
            int first = 0;
            while (row(first) && row(first)->property("kind").toString() != QStringLiteral("ayah"))
                ++first;
            QQuickItem *shown = row(first);
            QVERIFY(shown);
            const QRectF area = shown->mapRectToScene(QRectF(0, 0, shown->width(), shown->height()));
            const qreal column = shown->property("contentWidth").toReal();
            // A column of reading width on a wide window, the whole width on a narrow one.
            QVERIFY2(column > 0 && column <= size.width(), qPrintable(QString::number(column)));
            if (size.width() > 1000)
                QVERIFY2(column < size.width() * 0.7, qPrintable(QString::number(column)));
            const qreal dpr = shot.devicePixelRatio();
            int highlight = 0, ink = 0;
            for (int y = int(area.top() * dpr); y < int(area.bottom() * dpr) && y < shot.height(); ++y) {
                for (int x = int(area.left() * dpr); x < int(area.right() * dpr) && x < shot.width(); ++x) {
                    const QColor c = shot.pixelColor(x, y);
                    highlight += std::abs(c.red() - 0x8A) + std::abs(c.green() - 0xB4) + std::abs(c.blue() - 0xF8) < 40;
                    ink += c.lightness() > 128;
                    // Nothing of the row is drawn outside the column and its paddings.
                    if (c.lightness() > 128)
                        QVERIFY2(std::abs(x / dpr - area.center().x()) <= column / 2 + 1,
                            qPrintable(QStringLiteral("ink at x=%1").arg(x / dpr)));
                }
            }
            QVERIFY2(highlight > 20, qPrintable(QString::number(highlight)));
            QVERIFY(ink > 200);
        }
        m_app.window()->resize(430, 860);
    }

    // The app made with a damaged index: the screen says so and why; the rest of the app works.
    void unavailableIndex()
    {
        QTemporaryDir dir;
        const QString broken = dir.filePath("search.db");
        QVERIFY(writeFile(broken, QByteArray(4096, 'x')));
        AppServices::Parts parts = Startup::standardParts(AssetBundle(builtAssetsRoot()));
        parts.searchIndexPath = broken;
        m_app.unload();
        // The usual services go on serving the text store, and come back for the cases after this one.
        std::unique_ptr<AppServices> usual = m_app.replaceServices(std::make_unique<AppServices>(parts));
        const auto restore = qScopeGuard([&] {
            m_app.unload();
            m_app.replaceServices(std::move(usual));
            if (m_app.load())
                m_app.window()->requestActivate();
        });
        QVERIFY(m_app.load());
        QVERIFY(openSearch());
        type(u"аллах"_qs);
        QCOMPARE(text("messageText"), SearchState::searchUnavailable);
        QCOMPARE(text("messageDetail"), u"Файл поискового индекса повреждён."_qs);
        m_app.saveScreenshot("search_unavailable");
        QVERIFY(closeTop());
        QVERIFY(m_app.openReader(1));
        QVERIFY(closeTop());
        QCOMPARE(depth(), 1);
    }
};

QTEST_MAIN(SearchScreenTest)
#include "tst_search_screen.moc"
