/*
 * Loads the home screen's QML into a window for each test, works it with clicks and keys through
 * QuickApp, and checks the outcome in the state objects, in the properties of items looked up by
 * object name, and in grabbed pixels. The app is initialized once on a temporary directory; init
 * then loads the window anew and takes the tab state and the notice host from the screen's own
 * properties, so a test sees the same objects as the QML. The object names and property names used
 * here must match those in the QML.
 */
#include "home/main_activity_state.h"
#include "support/quick_app.h"
#include "ui/glow_item.h"
#include "ui/snack_bar_host.h"

#include <QElapsedTimer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

// A statically linked QML plugin must be referenced from the program, or the linker may drop it
// and the module's import fails at load.
Q_IMPORT_QML_PLUGIN(LumoraPlugin)

// The home frame driven through the real QML, offscreen.
class MainActivityTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_documents;
    // Declared after m_documents and so destroyed before it: the directory outlives the app that
    // was given a path inside it.
    QuickApp m_app;
    QQuickWindow *m_window = nullptr;
    MainActivityState *m_state = nullptr;
    SnackBarHost *m_notices = nullptr;

    // Gives null for a missing item. Several callers dereference the result at once, so the
    // warning is what tells which name was wrong.
    template<typename T = QQuickItem> T *find(const QString &name) const
    {
        T *item = m_app.find<T>(name);
        if (!item)
            qWarning() << "no item named" << name;
        return item;
    }
    // A failed QVERIFY returns from this helper alone: the test is marked as failed, but its
    // function runs on.
    void click(const QString &name) { QVERIFY(m_app.click(find(name))); }

    QString title() const { return find("title")->property("text").toString(); }
    int shownBody() const { return find("tabBodies")->property("currentIndex").toInt(); }
    void saveScreenshot(const QString &name) const { m_app.saveScreenshot(name); }

    // Brightness around an item: the glow lights up the black bar around the selected icon.
    int haloBrightness(const QImage &image, const QString &name) const
    {
        const auto *icon = find<GlowItem>(name);
        const qreal m = icon->margin();
        // The item is larger than its content by the margin on each side, for the glow. Scene
        // coordinates serve as pixel coordinates below, which needs a device pixel ratio of 1.
        const QRectF content(icon->mapToScene(QPointF(m, m)), QSizeF(icon->contentWidth(), icon->contentHeight()));
        int total = 0;
        // Sample a ring just outside the icon's own square.
        for (int dx = -6; dx <= int(content.width()) + 6; ++dx) {
            // Two rows, 5 pixels above the content and 5 below it, each reaching 6 beyond its
            // sides. Content 24 wide gives dx from -6 to 30, 37 columns, so 74 samples.
            for (int y : {int(content.top()) - 5, int(content.bottom()) + 5}) {
                const QPoint p(int(content.left()) + dx, y);
                if (image.rect().contains(p))
                    total += qGray(image.pixel(p));
            }
        }
        // A sum, not a mean: totals compare fairly only between icons of the same size.
        return total;
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_app.initialize(m_documents.filePath("Documents"))); }

    // Qt Test runs this before each data row too, so each row of tabs() starts from a fresh load.
    // A check that fails here skips the test function.
    void init()
    {
        QVERIFY(m_app.load());
        m_window = m_app.window();
        QQuickItem *screen = find("mainActivity");
        QVERIFY(screen);
        // A property that is absent or of another type converts to a null pointer, which the last
        // check catches.
        m_state = screen->property("homeState").value<MainActivityState *>();
        m_notices = screen->property("notices").value<SnackBarHost *>();
        QVERIFY(m_state && m_notices);
    }

    void cleanup()
    {
        m_app.unload();
        m_window = nullptr;
    }

    void window()
    {
        QCOMPARE(m_window->title(), QStringLiteral("Lumora"));
        QVERIFY(m_window->height() > m_window->width());  // portrait
        QCOMPARE(m_window->color(), QColor(Qt::black));
    }

    void startsOnHome()
    {
        QCOMPARE(m_state->currentTab(), 0);
        QCOMPARE(int(m_state->selectedListType()), 0);
        QCOMPARE(title(), QStringLiteral("Люмора"));
        QCOMPARE(shownBody(), 0);
        for (int i = 0; i < 5; ++i)
            QCOMPARE(find<GlowItem>("navIcon" + QString::number(i))->isGlowing(), i == 0);

        saveScreenshot("home_tab_0");
    }

    void tabs_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("expectedTitle");
        QTest::newRow("Planner") << 1 << "Planner";
        QTest::newRow("Library") << 2 << "Library";
        QTest::newRow("Profile") << 3 << "Profile";
        QTest::newRow("More") << 4 << "More";
        QTest::newRow("back to Home") << 0 << "Люмора";
        // An index without a tab gets the fallback title, spelled in Latin letters unlike the home
        // tab's.
        QTest::newRow("outside the tabs") << 7 << "Lumora";
    }

    void tabs()
    {
        QFETCH(int, index);
        QFETCH(QString, expectedTitle);
        if (index >= MainActivityState::tabLabels().size()) {  // no item of the bar selects it
            m_state->selectTab(index);
            QCOMPARE(title(), expectedTitle);
            m_state->selectTab(0);
            return;
        }
        // Makes the second click a real switch: a fresh load is already on tab 0, so index 0 is
        // reached by way of 2 and the others by way of 0. The same tab later supplies the
        // unselected icon for the glow comparison.
        const int other = index == 0 ? 2 : 0;
        click("navItem" + QString::number(other));
        click("navItem" + QString::number(index));

        QCOMPARE(title(), expectedTitle);
        QCOMPARE(shownBody(), index);
        if (index > 0) {
            QQuickItem *body = find("placeholderTab" + QString::number(index));
            QVERIFY(body->isVisible());
            // Relies on the label being the placeholder's first child.
            auto *label = body->childItems().constFirst();
            QCOMPARE(label->property("text").toString(), QStringLiteral("В разработке (к осени)"));
            QCOMPARE(label->property("color").value<QColor>(), QColor(Qt::white));
            QCOMPARE(label->property("font").value<QFont>().pixelSize(), 16);
            // Both centres in the body's coordinates. The length is |dx| + |dy|, so half a pixel
            // off in both directions gives 1.0 and still passes.
            const QPointF offCentre
                = label->mapToItem(body, label->boundingRect().center()) - body->boundingRect().center();
            QVERIFY(offCentre.manhattanLength() <= 1.0);  // centred, up to pixel snapping
        }
        for (int i = 0; i < 5; ++i) {
            const auto *icon = find<GlowItem>("navIcon" + QString::number(i));
            const auto *label = find<GlowItem>("navLabel" + QString::number(i));
            QCOMPARE(icon->isGlowing(), i == index);
            QCOMPARE(label->isGlowing(), i == index);
            const QColor expected = i == index ? QColor(Qt::white) : QColor::fromRgba(0xFF8A8F9C);
            QCOMPARE(icon->color(), expected);
            QCOMPARE(label->color(), expected);
            QCOMPARE(label->font().pixelSize(), 11);
        }
        // The glow is really drawn: the black bar around the selected icon lights up, not elsewhere.
        const QImage image = m_window->grabWindow();
        const int glowing = haloBrightness(image, "navIcon" + QString::number(index));
        const int plain = haloBrightness(image, "navIcon" + QString::number(other));
        // The constant matters when the plain surroundings are black: with plain 0 the glow must
        // exceed 200, with plain 100 it must exceed 600.
        QVERIFY2(glowing > 4 * plain + 200, qPrintable(QString("%1 vs %2").arg(glowing).arg(plain)));
        saveScreenshot("home_tab_" + QString::number(index));

        // Tapping the selected item again changes nothing.
        click("navItem" + QString::number(index));
        QCOMPARE(title(), expectedTitle);
        QCOMPARE(shownBody(), index);
    }

    void tabBodiesStayAlive()
    {
        QQuickItem *bodies = find("tabBodies");
        // Collects the children afresh at each call, leaving out those that are not tab bodies by
        // name.
        auto tabBodies = [&] {
            QList<QQuickItem *> list;
            for (QQuickItem *child : bodies->childItems()) {
                if (child->objectName().endsWith("Tab") || child->objectName().startsWith("placeholderTab"))
                    list << child;
            }
            return list;
        };
        const QList<QQuickItem *> before = tabBodies();
        QCOMPARE(before.size(), 5);
        // Stays with this very object: a body created anew would lack the marker, even at the same
        // address.
        before.first()->setProperty("marker", 42);
        for (int i : {3, 1, 4, 0})
            click("navItem" + QString::number(i));
        QCOMPARE(tabBodies(), before);
        QCOMPARE(before.first()->property("marker").toInt(), 42);
    }

    void menuDoesNothing()
    {
        // Not the starting tab, so that a jump back to Home would show.
        click("navItem" + QString::number(2));
        const QImage before = m_window->grabWindow();
        QQuickItem *menu = find("menuButton");
        click("menuButton");
        // Away from the button, whose tooltip is not the menu's effect.
        QTest::mouseMove(m_window, QPoint(215, 400));
        // The press's ripple has faded and the tooltip is gone: what is left is the menu's doing.
        QTRY_VERIFY(menu->property("ink").toReal() == 0.0 && !menu->property("hovered").toBool());
        QCOMPARE(m_state->currentTab(), 2);
        QCOMPARE(title(), QStringLiteral("Library"));
        QVERIFY(!m_notices->isActive());
        QCOMPARE(find("pages")->property("depth").toInt(), 1);
        QCOMPARE(m_window->grabWindow(), before);
    }

    // The search button shows its notice and opens the search, over which the notice shows; a
    // second press while the notice is up queues a second, identical one.
    void searchNotices()
    {
        const QString text = QStringLiteral("Поиск работает оффлайн");
        QQuickItem *pages = find("pages");
        // Waits out the page transition too: the depth alone can change while the pages are still
        // moving.
        const auto searchShown = [&] {
            auto *top = pages->property("currentItem").value<QQuickItem *>();
            return pages->property("depth").toInt() == 2 && !pages->property("busy").toBool() && top
                && top->objectName() == QStringLiteral("searchScreen");
        };
        // Returns the outcome instead of checking it, so that the QVERIFY at the call ends the
        // test itself.
        const auto closeSearch = [&] {
            m_app.key(Qt::Key_Escape);
            return QTest::qWaitFor(
                [&] { return pages->property("depth").toInt() == 1 && !pages->property("busy").toBool(); });
        };
        click("navItem3");
        // Started before the click, so it never reads less than the notice's age. If 1200 ms have
        // gone by at the later wait, that wait lasts 2100 and ends at about 3300, short of the
        // notice's 4000.
        QElapsedTimer sinceFirst;
        sinceFirst.start();
        click("searchButton");
        QVERIFY(m_notices->isActive());
        QCOMPARE(m_notices->text(), text);
        QCOMPARE(m_notices->duration(), 4000);
        QTRY_VERIFY(searchShown());
        // Looked up under the search page, because the home page has an item of the same name,
        // checked once the search is closed.
        QQuickItem *shown = m_app.find("snackBarText", pages->property("currentItem").value<QQuickItem *>());
        QVERIFY(shown);
        QCOMPARE(shown->property("text").toString(), text);
        QTRY_VERIFY(shown->parentItem()->isVisible());
        saveScreenshot("home_search_notice");
        QVERIFY(closeSearch());
        QCOMPARE(m_state->currentTab(), 3);  // the home screen as it was
        QCOMPARE(find("snackBarText")->property("text").toString(), text);
        QVERIFY(find("snackBar")->isVisible());

        click("searchButton");  // a second press queues a second notice
        // Counts the notices waiting, without the one on show.
        QCOMPARE(m_notices->pending(), 1);
        QTRY_VERIFY(searchShown());
        QVERIFY(closeSearch());
        // Most of the first notice's 4 s: the second press must not cut it short in that time.
        QTest::qWait(std::max<int>(0, 3300 - int(sinceFirst.elapsed())));
        QVERIFY(m_notices->isActive());
        QCOMPARE(m_notices->pending(), 1);  // the first is still up
        // Falls to 0 when the waiting notice takes its turn, not when it ends.
        QTRY_COMPARE_WITH_TIMEOUT(m_notices->pending(), 0, 3000);
        QVERIFY(m_notices->isActive());  // the second follows
        QCOMPARE(m_notices->text(), text);
        // The second notice runs its own time, hence a limit longer than the default.
        QTRY_VERIFY_WITH_TIMEOUT(!m_notices->isActive(), 6000);
        QTRY_VERIFY(!find("snackBar")->isVisible());
    }
};

// The moc output is included below because the Q_OBJECT class is defined in this source file, not
// in a header.
QTEST_MAIN(MainActivityTest)
#include "tst_main_activity.moc"
