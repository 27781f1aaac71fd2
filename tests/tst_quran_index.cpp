// The Home tab's index driven through the real QML, offscreen: lists, selectors, row taps that
// open the reader, and the home screen coming back unchanged when the reader closes.
#include "home/quran_index_model.h"
#include "support/home_app.h"
#include "support/landing.h"

#include <QImageReader>
#include <QImageWriter>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtQml/qqmlextensionplugin.h>

// Drives the Home tab's index through the loaded QML and checks what a user would see and reach.
// The QML module's static plugin is linked in here. Each test gets a freshly loaded home screen
// from init(), finds items by object name through the HomeApp helper, sends clicks, keys, drags or
// wheel turns, and reads the results back as QML properties. Opening a row or link pushes a second
// page on the stack, and expectReader() checks that page and pops it again. A few tests skip the
// screen and question a bare QuranIndexModel instead.
Q_IMPORT_QML_PLUGIN(LumoraPlugin)

class QuranIndexTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_documents;
    // Declared after m_documents so that it is destroyed first, while the temporary directory it
    // was initialized with still exists.
    HomeApp app;
    // Fetched again by init() after every loadHome(); a pointer kept from an earlier test must not
    // be used.
    MainActivityState *m_state = nullptr;

    QQuickItem *index() const { return app.index(); }
    // Null if the view's model is not a QuranIndexModel.
    QuranIndexModel *model() const { return index()->property("model").value<QuranIndexModel *>(); }
    QQuickItem *stack() const { return app.find("pages"); }
    // 1 while only the home screen is on the stack, 2 once a reader has been pushed over it.
    int depth() const { return stack()->property("depth").toInt(); }
    // Whatever page is on top, so it is the reader only after depth() has reached 2.
    QQuickItem *reader() const { return stack()->property("currentItem").value<QQuickItem *>(); }

    // The built row k (1-based), scrolled into view first.
    QQuickItem *row(int k)
    {
        // The Contain mode scrolls just as far as needed to show the whole row, so a row already
        // in sight does not move the list. Tests that compare scroll positions depend on this.
        constexpr int contain = 4;  // ListView.Contain
        QMetaObject::invokeMethod(index(), "positionViewAtIndex", Q_ARG(int, k - 1), Q_ARG(int, contain));
        return app.find("indexRow" + QString::number(k), index());
    }
    // Gives the label's text as the user sees it: a missing or hidden label reads as an empty
    // string. That lets the tables write "" for a row without a subtitle, whether its label is
    // hidden or merely blank.
    static QString text(QQuickItem *row, const char *name)
    {
        QQuickItem *label = QuickApp::findIn(row, QString::fromLatin1(name));
        return label && label->isVisible() ? label->property("text").toString() : QString();
    }
    // Switches lists by clicking the selector, as a user would, then waits for the state object to
    // report the new type, so callers can go straight on to the rows.
    void select(int listType)
    {
        QVERIFY(app.click("selector" + QString::number(listType)));
        QTRY_COMPARE(int(m_state->selectedListType()), listType);
    }
    // Waits for the pushed reader; pops it again.
    void expectReader(int surah, int initialAyah)
    {
        // The push is only waited for here, so call this directly after the click or key that
        // opens the reader. The home screen must be the only page before that.
        QTRY_COMPARE(depth(), 2);
        QQuickItem *page = reader();
        QCOMPARE(page->objectName(), QStringLiteral("surahPage"));
        QCOMPARE(page->property("surahNumber").toInt(), surah);
        QCOMPARE(page->property("initialAyah").toInt(), initialAyah);
        // The pager counts from 0 and surahs from 1: surah 114 is at index 113.
        QTRY_COMPARE(app.find("surahPager", page)->property("currentIndex").toInt(), surah - 1);
        QMetaObject::invokeMethod(page, "close");
        QTRY_COMPARE(depth(), 1);
        // The depth drops before the closing transition has necessarily ended. Waiting for the
        // stack to be idle keeps later input and position checks out of the animation.
        QTRY_VERIFY(!stack()->property("busy").toBool());
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(app.initialize(m_documents.filePath("Documents"))); }

    // QTest calls init() and cleanup() around each row of a data table too, so a list type chosen
    // or a scroll made in one row is not carried into the next.
    void init()
    {
        QVERIFY(app.loadHome());
        m_state = app.home();
    }
    void cleanup() { app.unload(); }

    void startsOnTheSurahList()
    {
        QCOMPARE(int(m_state->selectedListType()), 0);
        QCOMPARE(app.find("quickLinksHeading")->property("text").toString(), QStringLiteral("БЫСТРЫЕ ССЫЛКИ"));
        for (int i = 0; i < 5; ++i) {
            QQuickItem *selector = app.find("selector" + QString::number(i));
            QCOMPARE(selector->property("selected").toBool(), i == 0);
            // Exactly one selector is filled, with an opaque dark colour; the other four must be
            // fully transparent, not merely a different shade.
            QCOMPARE(selector->property("color").value<QColor>(),
                i == 0 ? QColor::fromRgba(0xFF0F1012) : QColor(Qt::transparent));
        }
        const QStringList links = {"ЙА СИН", "АЛЬ-МУЛЬК", "АЯТ АЛЬ-КУРСИ", "АЛЬ-ВАКИА"};
        for (int i = 0; i < 4; ++i)
            QCOMPARE(app.find("quickLink" + QString::number(i))->property("text").toString(), links[i]);
        // The list opens at its very top, heading included.
        QCOMPARE(index()->property("contentY").toReal(), index()->property("originY").toReal());
        app.saveScreenshot("index_surahs");
    }

    // Each row gives a list type, its row count, and the texts of its first and last rows.
    // lastNumber is also the 1-based position handed to row(), so it must not exceed the count.
    void lists_data()
    {
        QTest::addColumn<int>("listType");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QStringList>("first");  // number, title, subtitle
        QTest::addColumn<int>("lastNumber");
        QTest::addColumn<QStringList>("last");
        QTest::newRow("surahs") << 0 << 114 << QStringList {"1", "Аль-Фатиха", "Открывающая Книгу"} << 114
                                << QStringList {"114", "Ан-Нас", "Люди"};
        QTest::newRow("pages") << 1 << 604 << QStringList {"1", "Страница 1", ""} << 604
                               << QStringList {"604", "Страница 604", ""};
        // The subtitle's page is the start page that juzAndHizbStartPages() checks on the model
        // alone; a change to one table's values needs the same change in the other.
        QTest::newRow("juz") << 2 << 30 << QStringList {"1", "Джуз 1", "Начинается со страницы 1"} << 30
                             << QStringList {"30", "Джуз 30", "Начинается со страницы 582"};
        QTest::newRow("hizb") << 3 << 60 << QStringList {"1", "Хизб 1", "Начинается со страницы 1"} << 60
                              << QStringList {"60", "Хизб 60", "Начинается со страницы 596"};
        QTest::newRow("ruku") << 4 << 558 << QStringList {"1", "Руку 1", "Сура Аль-Фатиха (1), аят 1"} << 558
                              << QStringList {"558", "Руку 558", "Сура Ан-Нас (114), аят 1"};
    }

    void lists()
    {
        QFETCH(int, listType);
        QFETCH(int, rows);
        QFETCH(QStringList, first);
        QFETCH(int, lastNumber);
        QFETCH(QStringList, last);

        select(listType);
        for (int i = 0; i < 5; ++i) {
            QQuickItem *selector = app.find("selector" + QString::number(i));
            QCOMPARE(selector->property("selected").toBool(), i == listType);
            // 0.5 wide, but never below one device pixel.
            const qreal border = qMax(0.5, 1.0 / app.window()->effectiveDevicePixelRatio());
            QCOMPARE(selector->property("border").value<QObject *>()->property("width").toReal(),
                i == listType ? border : 0.0);
        }
        QCOMPARE(index()->property("count").toInt(), rows);
        // Each end is fetched only when its turn comes, since scrolling to the last row may
        // destroy the delegate of the first.
        for (const auto &[k, expected] : {std::pair {1, first}, std::pair {lastNumber, last}}) {
            QQuickItem *r = row(k);
            QVERIFY(r);
            QCOMPARE(text(r, "rowNumber"), expected[0]);
            QCOMPARE(text(r, "rowTitle"), expected[1]);
            QCOMPARE(text(r, "rowSubtitle"), expected[2]);
            QQuickItem *image = QuickApp::findIn(r, "rowImage");
            if (listType == 0) {
                // Retried because the picture may arrive after the row itself has been built. The
                // height is fixed at 32 and only the width depends on the file.
                QTRY_VERIFY(image->isVisible());
                QCOMPARE(image->height(), 32.0);
                QVERIFY(image->width() > 0);
            } else {
                // The image item exists in the rows of every list type but shows only for surahs.
                QVERIFY(!image->isVisible());
            }
        }
        // Rows are built lazily: never all 604 at once.
        QList<QQuickItem *> built;
        // Looks up every possible row by name; those without a delegate come back null and are not
        // counted. The list stands at its end here, after the scroll to the last row.
        for (int k = 1; k <= rows; ++k) {
            if (QQuickItem *r = app.find("indexRow" + QString::number(k), index()))
                built << r;
        }
        QVERIFY2(built.size() < 40, qPrintable(QString::number(built.size())));
        // The checks above left the list at its last row; this returns to the top so that the
        // screenshot shows the heading and the first rows.
        QMetaObject::invokeMethod(index(), "positionViewAtBeginning");
        app.saveScreenshot("index_list_" + QString::number(listType));
    }

    void juzAndHizbStartPages_data()
    {
        QTest::addColumn<int>("listType");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("page");
        QTest::newRow("juz 1") << 2 << 1 << 1;
        // The juz 2, 3 and 30 rows fit 20 * (n - 1) + 2, which gives 22, 42 and 582. Juz 1 does
        // not: it starts on page 1, not 2.
        QTest::newRow("juz 2") << 2 << 2 << 22;
        QTest::newRow("juz 3") << 2 << 3 << 42;
        QTest::newRow("juz 30") << 2 << 30 << 582;
        QTest::newRow("hizb 1") << 3 << 1 << 1;
        QTest::newRow("hizb 2") << 3 << 2 << 11;
        QTest::newRow("hizb 60") << 3 << 60 << 596;
    }

    void juzAndHizbStartPages()
    {
        QFETCH(int, listType);
        QFETCH(int, row);
        QFETCH(int, page);
        // A model by itself is enough here, because the subtitle is plain data that needs no view
        // or window.
        QuranIndexModel m;
        m.setListType(QuranIndexModel::ListType(listType));
        QCOMPARE(m.data(m.index(row - 1), QuranIndexModel::SubtitleRole).toString(),
            "Начинается со страницы " + QString::number(page));
    }

    // A row's image width comes from the file's header; every WebP encoding and any other format
    // give the decoded size scaled to a height of 32.
    void imageWidthFromTheHeader_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<qreal>("expected");
        // 123 * 32.0 / 45 is about 87.47. Writing 32.0 keeps the division in floating point; with
        // integers the result would be cut to 87.
        const qreal synthetic = 123 * 32.0 / 45;
        QTest::newRow("lossy") << "lossy" << synthetic;
        QTest::newRow("lossless") << "lossless" << synthetic;
        QTest::newRow("lossy with alpha (extended header)") << "alpha" << synthetic;
        QTest::newRow("PNG, through the image reader") << "png" << synthetic;
        // A file whose size cannot be read counts as width 0, the same as a file that is not
        // there.
        QTest::newRow("truncated") << "truncated" << 0.0;
        QTest::newRow("missing") << "missing" << 0.0;
    }

    void imageWidthFromTheHeader()
    {
        QFETCH(QString, kind);
        QFETCH(qreal, expected);
        QTemporaryDir dir;
        // The model builds a file's address from the prefix, the surah number and ".webp", so with
        // the prefix "img_" its first row looks for exactly this name.
        const QString file = dir.filePath("img_1.webp");
        QImage image(123, 45, kind == "alpha" ? QImage::Format_ARGB32 : QImage::Format_RGB32);
        // The half-transparent fill gives the encoder real alpha to store. The extended header
        // checked below depends on that.
        image.fill(kind == "alpha" ? QColor(255, 255, 255, 128) : QColor(Qt::white));
        if (kind == "truncated") {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("RIFF\x10\0\0\0WEBPVP8 ");
        } else if (kind != "missing") {
            // The format is passed explicitly because the name always ends in ".webp". In the PNG
            // case the extension is therefore wrong, and the size has to be found from the
            // contents.
            QImageWriter writer(file, kind == "png" ? "png" : "webp");
            // Quality 100 makes Qt's WebP writer encode losslessly, and 75 gives the lossy form.
            writer.setQuality(kind == "lossless" ? 100 : 75);
            QVERIFY2(writer.write(image), qPrintable(writer.errorString()));
            if (kind != "png") {
                QFile f(file);
                QVERIFY(f.open(QIODevice::ReadOnly));
                // A WebP file starts with 12 bytes: "RIFF", a four-byte size and "WEBP". The next
                // four name the first chunk, which tells the encoding.
                const QByteArray chunk = f.read(16).mid(12);
                // Makes sure the writer produced the encoding this row is named after; otherwise
                // the width check could pass without ever reaching that header layout.
                QCOMPARE(chunk,
                    kind == "lossless"    ? QByteArray("VP8L")
                        : kind == "alpha" ? QByteArray("VP8X")
                                          : QByteArray("VP8 "));
            }
        }
        QuranIndexModel m;
        // The prefix is a URL string, not a path, and ends in the middle of the file name.
        m.setImagePrefix(QUrl::fromLocalFile(dir.filePath("img_")).toString());
        QCOMPARE(m.data(m.index(0), QuranIndexModel::ImageWidthRole).toReal(), expected);
        // Read once: the file is not opened again for the next read.
        QFile::remove(file);
        QCOMPARE(m.data(m.index(0), QuranIndexModel::ImageWidthRole).toReal(), expected);
        // Another place for the images is read afresh.
        QTemporaryDir other;
        // 64 by 32 is already 32 high, so the expected width is exactly 64. It differs from every
        // earlier result, so a width kept from the old prefix would show.
        QImage wide(64, 32, QImage::Format_RGB32);
        wide.fill(Qt::white);
        QVERIFY(QImageWriter(other.filePath("img_1.webp"), "png").write(wide));
        m.setImagePrefix(QUrl::fromLocalFile(other.filePath("img_")).toString());
        QCOMPARE(m.data(m.index(0), QuranIndexModel::ImageWidthRole).toReal(), 64.0);
    }

    void packagedImageWidths()
    {
        QuranIndexModel m;
        for (int k = 1; k <= 114; ++k) {
            // Qt's own reader serves as the independent reference for the model's header parsing.
            // An absent image cannot slip through: the invalid size of -1 by -1 works out to 32
            // here, while the model reports 0 for a file it cannot read.
            const QSize size = QImageReader(QStringLiteral(":/assets/images/surah/sname_%1.webp").arg(k)).size();
            QCOMPARE(
                m.data(m.index(k - 1), QuranIndexModel::ImageWidthRole).toReal(), size.width() * 32.0 / size.height());
        }
    }

    void surahNamesWaitForTheFirstFrame()
    {
        // A second home screen of its own, looked at before its window has drawn anything.
        QQmlApplicationEngine engine;
        // Loads a separate engine and window on the services the test app already has. The window
        // init() loaded has no part in these checks.
        QVERIFY(Startup::loadRoot(engine, *app.services()));
        auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().value(0));
        QVERIFY(window);
        // Must be connected before anything runs the event loop, or the first frame could pass
        // uncounted.
        QSignalSpy frames(window, &QQuickWindow::frameSwapped);
        QQuickItem *first = QuickApp::findIn(window->contentItem(), "indexRow1");
        QVERIFY(first);
        QQuickItem *image = QuickApp::findIn(first, "rowImage");
        QQuickItem *title = QuickApp::findIn(first, "rowTitle");
        // Keep the checks from loadRoot() to here free of waits: once events are processed a frame
        // can be drawn, and the source may then already be set.
        QCOMPARE(image->property("source").toUrl(), QUrl());
        // Remembered before the image loads, to be compared once it is ready.
        const qreal titleWidth = title->width();
        QVERIFY(image->width() > 0);  // the slot is kept from the start

        constexpr int ready = 1;  // Image.Ready
        // This wait runs the event loop, which lets the window draw and the image load.
        QTRY_COMPARE(image->property("status").toInt(), ready);
        QVERIFY(frames.count() > 0);
        QVERIFY(image->isVisible());
        QCOMPARE(title->width(), titleWidth);  // nothing moves when the name comes
    }

    void missingImageLeavesAnEmptySlot()
    {
        // Only surah 2's image is there.
        QTemporaryDir images;
        QFile::copy(":/assets/images/surah/sname_2.webp", images.filePath("sname_2.webp"));
        model()->setImagePrefix(QUrl::fromLocalFile(images.filePath("sname_")).toString());
        QQuickItem *missing = row(1);
        QQuickItem *present = row(2);
        // Surah 2's picture showing proves that images from the new place have loaded, so the
        // empty slot checked next in row 1 is a final result and not one still pending.
        QTRY_VERIFY(QuickApp::findIn(present, "rowImage")->isVisible());
        QQuickItem *slot = QuickApp::findIn(missing, "rowImage");
        QVERIFY(!slot->isVisible());
        QCOMPARE(slot->width(), 0.0);
        QCOMPARE(slot->height(), 0.0);
        QCOMPARE(text(missing, "rowTitle"), QStringLiteral("Аль-Фатиха"));
        // A row without its picture must still react to a tap like any other.
        QVERIFY(app.click(missing));
        expectReader(1, 0);
    }

    // Surah rows pass ayah 0, meaning no particular ayah. The other lists always name one, even
    // when it is the first: page 1 gives surah 1, ayah 1, while surah 2 gives ayah 0. Juz 2 starts
    // on page 22, inside surah 2, and so opens at ayah 142.
    void rowsOpenTheReader_data()
    {
        QTest::addColumn<int>("listType");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("surah");
        QTest::addColumn<int>("initialAyah");
        QTest::newRow("surah 2") << 0 << 2 << 2 << 0;
        QTest::newRow("surah 114") << 0 << 114 << 114 << 0;
        QTest::newRow("page 1") << 1 << 1 << 1 << 1;
        QTest::newRow("page 50") << 1 << 50 << 3 << 1;
        QTest::newRow("page 604") << 1 << 604 << 112 << 1;
        QTest::newRow("juz 2 (page 22)") << 2 << 2 << 2 << 142;
        QTest::newRow("juz 30 (page 582)") << 2 << 30 << 78 << 1;
        QTest::newRow("hizb 2 (page 11)") << 3 << 2 << 2 << 70;
        QTest::newRow("ruku 1") << 4 << 1 << 1 << 1;
        QTest::newRow("ruku 558") << 4 << 558 << 114 << 1;
    }

    void rowsOpenTheReader()
    {
        QFETCH(int, listType);
        QFETCH(int, row);
        QFETCH(int, surah);
        QFETCH(int, initialAyah);
        select(listType);
        // The signal is named by its string form because find() returns a plain QQuickItem, whose
        // C++ type does not declare it.
        QSignalSpy opened(app.find("mainActivity"), SIGNAL(surahRequested(int, int)));
        // The data column row hides the member function of the same name, hence this->.
        QQuickItem *r = this->row(row);
        QVERIFY(r);
        QTRY_VERIFY(r->isVisible());
        // Gives the list some event processing after the jump, before the click is aimed at the
        // row's position.
        QTest::qWait(50);
        QVERIFY(app.click(r));
        // Compared without retrying: the request must have been emitted once, and only once, by
        // the time the click returns.
        QCOMPARE(opened.size(), 1);
        QCOMPARE(opened.first().at(0).toInt(), surah);
        QCOMPARE(opened.first().at(1).toInt(), initialAyah);
        expectReader(surah, initialAyah);
    }

    // A link opens its surah at the top, and "Аят аль-Курси" at the ayah it names, shown.
    void quickLinksOpenWhereTheyName_data()
    {
        QTest::addColumn<int>("link");
        QTest::addColumn<int>("surah");
        QTest::addColumn<int>("ayah");
        QTest::newRow("Йа Син") << 0 << 36 << 0;
        QTest::newRow("Аль-Мульк") << 1 << 67 << 0;
        QTest::newRow("Аят аль-Курси") << 2 << 2 << 255;
        QTest::newRow("Аль-Вакиа") << 3 << 56 << 0;
    }

    void quickLinksOpenWhereTheyName()
    {
        QFETCH(int, link);
        QFETCH(int, surah);
        QFETCH(int, ayah);
        QVERIFY(app.click("quickLink" + QString::number(link)));
        // Only a link that names an ayah needs the landing check. The other three pass 0, and
        // expectReader() covers them.
        if (ayah > 0) {
            QTRY_COMPARE(depth(), 2);
            QQuickItem *item = nullptr;
            // The lookup is repeated inside the retried condition because the ayah's item may not
            // be built until the reader has scrolled to it.
            QTRY_VERIFY((item = app.find("ayahItem" + QString::number(ayah), reader())) && item->isVisible());
            // Whole below the app bar, which shows the surah's name.
            QQuickItem *list = app.find("ayahList", app.find("surahContentView" + QString::number(surah)));
            QString why;
            QTRY_VERIFY2(landedBelowAppBar(list, item, &why), qPrintable(why));
        }
        expectReader(surah, ayah);
    }

    // The index answers the reader's keys: Up/Down move the current row, Page Up/Page Down a
    // screenful, Home/End to the ends; the current row stays wholly in sight, marked, and Enter
    // opens it.
    void keysMoveTheCurrentRow_data()
    {
        QTest::addColumn<int>("listType");
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<int>("expected");  // 1-based; 0: one screenful on from row 1
        QTest::newRow("Down, Down") << 0 << QList<int> {Qt::Key_Down, Qt::Key_Down} << 3;
        QTest::newRow("Down thrice, Up") << 0 << QList<int> {Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Up} << 3;
        QTest::newRow("Up at the first row") << 0 << QList<int> {Qt::Key_Up} << 1;
        QTest::newRow("End") << 0 << QList<int> {Qt::Key_End} << 114;
        QTest::newRow("End, Down stays") << 0 << QList<int> {Qt::Key_End, Qt::Key_Down} << 114;
        QTest::newRow("End, Home") << 4 << QList<int> {Qt::Key_End, Qt::Key_Home} << 1;
        // Starting from the last of 558 rukus, one step up is row 557.
        QTest::newRow("ruku: End, Up") << 4 << QList<int> {Qt::Key_End, Qt::Key_Up} << 557;
        QTest::newRow("Page Down") << 0 << QList<int> {Qt::Key_PageDown} << 0;
        // Two screens forward and one back leave the current row one screen on, the same place as
        // a single Page Down.
        QTest::newRow("pages: Page Down twice, Page Up")
            << 1 << QList<int> {Qt::Key_PageDown, Qt::Key_PageDown, Qt::Key_PageUp} << 0;
    }
    void keysMoveTheCurrentRow()
    {
        QFETCH(int, listType);
        QFETCH(QList<int>, keys);
        QFETCH(int, expected);
        select(listType);
        app.window()->requestActivate();
        // Keys reach the focused item only while its window is active, so nothing may be typed
        // before this.
        QVERIFY(QTest::qWaitForWindowActive(app.window()));
        // Tab from the last selector reaches the list's first row.
        app.find("selector4")->forceActiveFocus(Qt::TabFocusReason);
        app.key(Qt::Key_Tab);
        QQuickItem *first = app.find("indexRow1", index());
        QTRY_VERIFY(first->hasActiveFocus());
        const auto whollyShown = [&](QQuickItem *r) {
            // Mapped into the view itself, so 0 is the top edge of what is visible, however far
            // the content has been scrolled.
            const qreal top = r->mapToItem(index(), QPointF()).y();
            return top >= 0 && top + r->height() <= index()->height();
        };
        for (int key : keys)
            app.key(key);
        QQuickItem *focused = app.window()->activeFocusItem();
        QVERIFY(focused);
        QVERIFY2(focused->objectName().startsWith("indexRow"), qPrintable(focused->objectName()));
        // Cuts off the 8 letters of "indexRow": "indexRow557" gives 557.
        const int current = QStringView(focused->objectName()).mid(8).toInt();
        QCOMPARE(index()->property("currentIndex").toInt(), current - 1);
        if (expected > 0) {
            QCOMPARE(current, expected);
        } else {
            // A screenful on: past every row that was in sight.
            // A screenful on: as many rows as the list shows whole, less one kept in sight.
            const int page = int(index()->height() / focused->height()) - 1;
            QCOMPARE(current, 1 + page);
        }
        // Positions are compared only once the scroll has come to rest; halfway through, the row
        // could still be partly outside.
        QTRY_VERIFY(!index()->property("moving").toBool());
        QVERIFY(whollyShown(focused));
        QQuickItem *mark = QuickApp::findIn(focused, "focusMark");
        QVERIFY(mark && mark->isVisible());
        if (current == 1)  // the header comes with the first row
            QCOMPARE(index()->property("contentY").toReal(), index()->property("originY").toReal());
        // The row's targets are read before Enter is pressed, while the index is still the page on
        // top, and are then compared with what the reader was given.
        const int surah = focused->property("targetSurah").toInt();
        const int ayah = focused->property("targetAyah").toInt();
        app.key(Qt::Key_Return);
        expectReader(surah, ayah);
    }

    // With nothing else holding the keyboard, the index answers its keys without a Tab first, as
    // the reader does: from its current row, which a click sets.
    void keysWithoutTab_data()
    {
        QTest::addColumn<int>("clicked");  // row clicked first (its reader closed again); 0: none
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<int>("expected");  // 1-based current row after the keys
        QTest::newRow("Down") << 0 << QList<int> {Qt::Key_Down} << 2;
        QTest::newRow("Down, Down, Up") << 0 << QList<int> {Qt::Key_Down, Qt::Key_Down, Qt::Key_Up} << 2;
        QTest::newRow("End") << 0 << QList<int> {Qt::Key_End} << 114;
        QTest::newRow("End, Home") << 0 << QList<int> {Qt::Key_End, Qt::Key_Home} << 1;
        QTest::newRow("Page Down, Page Up") << 0 << QList<int> {Qt::Key_PageDown, Qt::Key_PageUp} << 1;
        // No keys are sent before the final Enter, which must open row 1, current from the start.
        QTest::newRow("Enter") << 0 << QList<int> {} << 1;
        QTest::newRow("after a click on row 5") << 5 << QList<int> {Qt::Key_Down} << 6;
        // From row 5 two steps up lead to row 3, which shows that the click moved the starting
        // point.
        QTest::newRow("after a click on row 5, Up") << 5 << QList<int> {Qt::Key_Up, Qt::Key_Up} << 3;
    }
    void keysWithoutTab()
    {
        QFETCH(int, clicked);
        QFETCH(QList<int>, keys);
        QFETCH(int, expected);
        app.window()->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(app.window()));
        if (clicked > 0) {
            QVERIFY(app.click(row(clicked)));
            QTRY_COMPARE(depth(), 2);
            // The back arrow is clicked only after the opening transition, when it has reached its
            // final place.
            QTRY_VERIFY(!stack()->property("busy").toBool());
            // Closed with the mouse, too: the app bar's back arrow.
            QVERIFY(app.click(app.find("backButton", reader())));
            QTRY_COMPARE(depth(), 1);
            QTRY_VERIFY(!stack()->property("busy").toBool());
            // The clicked row stays current after the reader has gone, so the keys below count
            // from it.
            QCOMPARE(index()->property("currentIndex").toInt(), clicked - 1);
        }
        for (int key : keys)
            app.key(key);
        QCOMPARE(index()->property("currentIndex").toInt(), expected - 1);
        QQuickItem *current = app.find("indexRow" + QString::number(expected), index());
        QVERIFY(current);
        // Without keys nothing has given the row the focus, so the focus and the mark are checked
        // only when some were sent.
        if (!keys.isEmpty()) {
            // The row has the keyboard, with its mark, wholly in sight.
            QTRY_VERIFY(!index()->property("moving").toBool());
            QCOMPARE(app.window()->activeFocusItem(), current);
            QQuickItem *mark = QuickApp::findIn(current, "focusMark");
            QVERIFY(mark && mark->isVisible());
            const qreal top = current->mapToItem(index(), QPointF()).y();
            QVERIFY(top >= 0 && top + current->height() <= index()->height());
        }
        // Enter opens the current row.
        app.key(Qt::Key_Return);
        expectReader(current->property("targetSurah").toInt(), current->property("targetAyah").toInt());
    }

    // The mark shows for the keyboard's focus only: a click on the control that had it hides it,
    // the next key shows it again.
    void markOnlyForTheKeyboard()
    {
        app.window()->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(app.window()));
        QQuickItem *menu = app.find("menuButton");
        // Puts the focus on the screen as a whole, so that the next Tab goes to the first control,
        // the menu button.
        app.find("mainActivity")->forceActiveFocus();
        app.key(Qt::Key_Tab);
        QTRY_COMPARE(app.window()->activeFocusItem(), menu);
        QQuickItem *mark = QuickApp::findIn(menu, "focusMark");
        QVERIFY(mark && mark->isVisible());
        QVERIFY(app.click(menu));  // the menu button does nothing else
        QVERIFY(!mark->isVisible());
        // The click hides the mark but does not take the focus away, which is why the next Tab
        // goes on to the search button.
        QCOMPARE(app.window()->activeFocusItem(), menu);
        app.key(Qt::Key_Tab);
        QQuickItem *search = app.find("searchButton");
        QTRY_COMPARE(app.window()->activeFocusItem(), search);
        QVERIFY(QuickApp::findIn(search, "focusMark")->isVisible());
        // A row made current by the keys, then clicked past: the row's mark goes with the click.
        app.key(Qt::Key_Down);
        QQuickItem *second = app.find("indexRow2", index());
        QTRY_COMPARE(app.window()->activeFocusItem(), second);
        QVERIFY(QuickApp::findIn(second, "focusMark")->isVisible());
        // A point in the window's corner, away from the row, so the mark has to vanish without the
        // row itself being clicked.
        QTest::mouseClick(app.window(), Qt::LeftButton, {}, QPoint(5, 5));
        QVERIFY(!QuickApp::findIn(second, "focusMark")->isVisible());
        app.saveScreenshot("index_mark_after_click");
    }

    // Scrolled by the wheel, the list's Tab stop is a row in sight, not the first row far above.
    void tabReachesARowInSight()
    {
        app.window()->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(app.window()));
        app.wheel(index()->mapToScene(QPointF(200, 400)), -720);
        // The position is awaited before the end of the movement: straight after the wheel event
        // the list may not have started moving, and "not moving" alone would pass too early.
        QTRY_VERIFY(index()->property("contentY").toReal() > index()->property("originY").toReal() + 600);
        QTRY_VERIFY(!index()->property("moving").toBool());
        const qreal y = index()->property("contentY").toReal();
        // Shift+Tab from the bottom navigation: into the list at a row in sight; nothing scrolls.
        app.find("navItem0")->forceActiveFocus(Qt::TabFocusReason);
        app.key(Qt::Key_Backtab, Qt::ShiftModifier);
        QQuickItem *focused = app.window()->activeFocusItem();
        QVERIFY(focused && focused->objectName().startsWith("indexRow"));
        QVERIFY2(focused->objectName() != "indexRow1", qPrintable(focused->objectName()));
        const qreal top = focused->mapToItem(index(), QPointF()).y();
        QVERIFY2(top >= 0 && top + focused->height() <= index()->height(), qPrintable(QString::number(top)));
        // The row that took the focus was already wholly visible, so taking it must not shift the
        // list at all.
        QCOMPARE(index()->property("contentY").toReal(), y);
    }

    // At the app's own width the four quick links show whole, the last one too.
    void quickLinksFitTheAppsWidth()
    {
        app.window()->resize(430, 860);
        QMetaObject::invokeMethod(index(), "positionViewAtBeginning");
        QQuickItem *links = app.find("quickLinkRow");
        // The resize takes effect through events; the geometry below is valid only after the row
        // has its new width.
        QTRY_COMPARE(links->width(), 430.0);
        QQuickItem *last = app.find("quickLink3");
        // Both rectangles are taken in scene coordinates, so the pill can be tested against the
        // part of the row that is on screen.
        const QRectF shown = links->mapRectToScene(QRectF(0, 0, links->width(), links->height()));
        const QRectF pill = last->mapRectToScene(QRectF(0, 0, last->width(), last->height()));
        QVERIFY2(shown.contains(pill), qPrintable(QStringLiteral("%1..%2").arg(pill.left()).arg(pill.right())));
        // With content no wider than the row there is nothing to scroll sideways.
        QVERIFY(links->property("contentWidth").toReal() <= links->width());
        app.saveScreenshot("index_quick_links_430");
    }

    void narrowWindowScrollsLinksSideways()
    {
        app.window()->resize(360, 800);
        QMetaObject::invokeMethod(index(), "positionViewAtBeginning");
        QQuickItem *links = app.find("quickLinkRow");
        QQuickItem *selectors = app.find("selectorRow");
        QTRY_COMPARE(links->width(), 360.0);
        // The opposite of the 430-wide case: here the links must overflow, or the drag below would
        // have nothing to move.
        QVERIFY(links->property("contentWidth").toReal() > links->width());
        const qreal rowY = row(1)->mapToScene(QPointF()).x();
        const QPointF from = links->mapToScene(QPointF(300, 26));
        // Drags 200 to the left from a point inside the links, which should bring later links into
        // view.
        app.drag(from, from - QPointF(200, 0));
        QTRY_VERIFY(links->property("contentX").toReal() > 20);
        QCOMPARE(row(1)->mapToScene(QPointF()).x(), rowY);  // the rows stay put
        // The selector row scrolls on its own and must not follow the links.
        QCOMPARE(selectors->property("contentX").toReal(), 0.0);
        app.saveScreenshot("index_narrow");
    }

    // The reader's three ways out bring back the same tab, list and scroll position.
    void closingTheReaderKeepsTheIndex_data()
    {
        QTest::addColumn<QString>("control");
        QTest::newRow("back arrow") << "backButton";
        QTest::newRow("open book") << "openBookButton";
        QTest::newRow("Содержание") << "readerNavItem0";
        QTest::newRow("Escape") << "";
    }

    void closingTheReaderKeepsTheIndex()
    {
        QFETCH(QString, control);
        // A list other than the default one, so that a home screen rebuilt on return would be
        // noticed by falling back to type 0.
        select(3);
        app.wheel(index()->mapToScene(QPointF(200, 400)), -360);
        QTRY_VERIFY(index()->property("contentY").toReal() > index()->property("originY").toReal() + 100);
        QTRY_VERIFY(!index()->property("moving").toBool());
        QQuickItem *tapped = row(20);
        QTRY_VERIFY(!index()->property("moving").toBool());
        // Taken after row(20), because bringing that row into view may itself scroll the list; the
        // position before it would be the wrong one to compare.
        const qreal y = index()->property("contentY").toReal();
        QVERIFY(app.click(tapped));
        QTRY_COMPARE(depth(), 2);
        QTRY_VERIFY(!stack()->property("busy").toBool());
        // The control is looked for inside the view of the surah being shown, not in the whole
        // window.
        QQuickItem *view = app.find("surahContentView" + QString::number(reader()->property("surahNumber").toInt()));
        QVERIFY(view);
        if (control.isEmpty())
            app.key(Qt::Key_Escape);
        else
            QVERIFY(app.click(app.find(control, view)));
        QTRY_COMPARE(depth(), 1);
        QTRY_VERIFY(!stack()->property("busy").toBool());
        QVERIFY(index()->isVisible());
        QCOMPARE(m_state->currentTab(), 0);
        QCOMPARE(int(m_state->selectedListType()), 3);
        // The exact offset must return, not just the same row in sight.
        QCOMPARE(index()->property("contentY").toReal(), y);
    }
};

// The generated main() creates the application object before the test object, and so before its
// HomeApp member is constructed.
QTEST_MAIN(QuranIndexTest)
#include "tst_quran_index.moc"
