// What a desktop user expects of the reader and the home screen, through the real QML offscreen:
// a centred reading column on a wide window, tooltips on icon-only buttons, Tab and Shift+Tab
// through the controls with a visible mark, and names, roles and states for a screen reader.
// Also saves the screenshots of the reader on the scene graph it runs on.
#include "home/main_activity_state.h"
#include "reader/arabic_text_item.h"
#include "reader/reading_preferences.h"
#include "reader/surah_content_view_state.h"
#include "reader/surah_page_state.h"
#include "services/quran_database.h"
#include "services/quran_info.h"
#include "services/tajweed_parser.h"
#include "support/reader_app.h"
#include "support/recitation_sandbox.h"

#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QClipboard>
#include <QGuiApplication>
#include <QPointer>
#include <QQuickItem>
#include <QSGRendererInterface>
#include <QTextLayout>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(LumoraPlugin)

namespace {

// The longest line, in characters, of a text laid out as the item lays it out.
int longestLine(const QString &text, const QFont &font, qreal width)
{
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    int longest = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        longest = std::max(longest, line.textLength());
    }
    layout.endLayout();
    return longest;
}

// Where an item draws its text, in the scene; empty for an item that draws none (or is hidden).
QRectF inkOf(QQuickItem *item)
{
    qreal opacity = 1;
    for (QQuickItem *p = item; p; p = p->parentItem())
        opacity *= p->opacity();
    const QString text = item->property("text").toString();
    if (!item->isVisible() || opacity <= 0 || text.isEmpty())
        return {};
    const qreal w = std::min(item->property("contentWidth").toReal(), item->width());
    const qreal h = std::min(item->property("contentHeight").toReal(), item->height());
    if (item->inherits("GlowItem")) {  // its text centred in it, a margin for the glow around
        return item->mapRectToScene(QRectF((item->width() - w) / 2, (item->height() - h) / 2, w, h));
    }
    const int hAlign = item->property("effectiveHorizontalAlignment").toInt();
    const int vAlign = item->property("verticalAlignment").toInt();
    const qreal x = hAlign == Qt::AlignRight ? item->width() - w
        : hAlign == Qt::AlignHCenter         ? (item->width() - w) / 2
                                             : 0;
    const qreal y = vAlign == Qt::AlignBottom ? item->height() - h
        : vAlign == Qt::AlignVCenter          ? (item->height() - h) / 2
                                              : 0;
    return item->mapRectToScene(QRectF(x + item->property("leftPadding").toReal(), y, w, h));
}

// The texts and buttons under the root that overlap where they are seen (inside every clipping
// ancestor): two texts, or a text and a button it is not part of. One description per pair.
QStringList overlaps(QQuickItem *root)
{
    struct Ink {
        QQuickItem *item;
        QRectF rect;
    };
    QList<Ink> texts, buttons;
    std::function<void(QQuickItem *, QRectF)> walk = [&](QQuickItem *item, QRectF seen) {
        if (!item->isVisible())
            return;
        const QRectF area = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
        if (item->clip())
            seen &= area;
        if (item->inherits("QQuickText") || item->inherits("GlowItem")) {
            const QRectF ink = inkOf(item) & seen;
            if (!ink.isEmpty())
                texts << Ink {item, ink};
        } else if ((item->inherits("QQuickAbstractButton") || item->inherits("Pressable"))
            && !(area & seen).isEmpty()) {
            buttons << Ink {item, area & seen};
        }
        const auto children = item->childItems();
        for (QQuickItem *child : children)
            walk(child, seen);
    };
    QRectF window = root->window() ? QRectF(QPointF(), root->window()->size()) : QRectF();
    for (QQuickItem *p = root->parentItem(); p; p = p->parentItem()) {
        if (p->clip())
            window &= p->mapRectToScene(QRectF(0, 0, p->width(), p->height()));
    }
    walk(root, window);
    const auto name = [](QQuickItem *item) {
        for (; item; item = item->parentItem()) {
            if (!item->objectName().isEmpty())
                return item->objectName();
        }
        return QString();
    };
    QStringList found;
    for (int i = 0; i < texts.size(); ++i) {
        for (int j = i + 1; j < texts.size(); ++j) {
            if (texts[i].rect.intersects(texts[j].rect))
                found << name(texts[i].item) + " / " + name(texts[j].item);
        }
        for (const Ink &button : std::as_const(buttons)) {
            if (!button.item->isAncestorOf(texts[i].item) && texts[i].rect.intersects(button.rect))
                found << name(texts[i].item) + " / " + name(button.item);
        }
    }
    return found;
}

QString roleName(QAccessible::Role role)
{
    switch (role) {
    case QAccessible::Button:
        return "Button";
    case QAccessible::CheckBox:
        return "CheckBox";
    case QAccessible::RadioButton:
        return "RadioButton";
    case QAccessible::PageTab:
        return "PageTab";
    case QAccessible::Slider:
        return "Slider";
    case QAccessible::ComboBox:
        return "ComboBox";
    case QAccessible::ListItem:
        return "ListItem";
    case QAccessible::StaticText:
        return "StaticText";
    default:
        return QString::number(int(role));
    }
}

}  // namespace

class DesktopHabitsTest : public QObject {
    Q_OBJECT

    RecitationSandbox m_sandbox;
    ReaderApp m_app;

    QQuickItem *pages() const { return m_app.find("pages"); }
    int depth() const { return pages()->property("depth").toInt(); }
    bool settled() const { return !pages()->property("busy").toBool(); }
    QQuickItem *home() const { return m_app.find("mainActivity"); }
    MainActivityState *homeState() const { return home()->property("homeState").value<MainActivityState *>(); }
    QQuickItem *view(int surah) const { return m_app.view(surah); }
    QQuickItem *inView(int surah, const QString &name) const { return m_app.find(name, view(surah)); }
    QQuickItem *ayah(int surah, int n) const { return inView(surah, "ayahItem" + QString::number(n)); }
    QQuickItem *focused() const { return m_app.window()->activeFocusItem(); }
    QObject *settings(int surah) const { return m_app.settingsSheet(surah); }
    // The sheet's items live in the overlay, not under the view.
    QQuickItem *inSheet(int surah, const QString &name) const
    {
        return m_app.find(name, settings(surah)->property("contentItem").value<QQuickItem *>());
    }

    void openReader(int surah)
    {
        QVERIFY(m_app.openReader(surah));
        QTRY_VERIFY(ayah(surah, 1));
        QTRY_COMPARE(view(surah)->mapToScene(QPointF(0, 0)), QPointF(0, 0));
    }
    // Escape until the top screen closes (a sheet over it closes first).
    bool closeTop()
    {
        const int before = depth();
        for (int i = 0; i < 3; ++i) {
            m_app.key(Qt::Key_Escape);
            if (QTest::qWaitFor([&] { return depth() == before - 1 && settled(); }, 1000))
                return true;
        }
        return false;
    }
    // The item a popup draws itself with.
    static QQuickItem *popupItem(QObject *popup)
    {
        auto *content = popup->property("contentItem").value<QQuickItem *>();
        return content ? content->parentItem() : nullptr;
    }
    void resize(QSize size)
    {
        m_app.window()->resize(size);
        QTRY_COMPARE(m_app.window()->contentItem()->width(), qreal(size.width()));
        QTest::qWait(50);
    }
    // The object name of the focused item, or of its nearest named ancestor.
    QString focusedName() const
    {
        for (QQuickItem *item = focused(); item; item = item->parentItem()) {
            if (!item->objectName().isEmpty())
                return item->objectName();
        }
        return QString();
    }
    // The names Tab (or Shift+Tab) reaches, one key at a time.
    QStringList tabThrough(int steps, bool backwards = false)
    {
        QStringList names;
        for (int i = 0; i < steps; ++i) {
            m_app.key(backwards ? Qt::Key_Backtab : Qt::Key_Tab, backwards ? Qt::ShiftModifier : Qt::NoModifier);
            QTest::qWait(10);
            names << focusedName();
        }
        return names;
    }
    // Moves the keyboard focus to the named item by Tab, at most `limit` keys.
    bool tabTo(const QString &name, int limit = 60)
    {
        for (int i = 0; i < limit; ++i) {
            m_app.key(Qt::Key_Tab);
            if (focusedName() == name)
                return true;
        }
        return false;
    }
    QAccessibleInterface *accessible(QQuickItem *item) const
    {
        return item ? QAccessible::queryAccessibleInterface(item) : nullptr;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_sandbox.setUp());
        // Every recitation fails: the failure notice is the notice of the screenshots.
        m_sandbox.server.behaviour = RecitationServer::Behaviour::Status;
        m_sandbox.server.status = 404;
        QVERIFY(m_app.initialize(m_sandbox.documents()));
        // A screen reader's presence, as Orca or NVDA would make it known.
        QAccessible::setActive(true);
        QVERIFY(m_app.load());
        m_app.window()->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(m_app.window()));
    }
    void init()
    {
        while (depth() > 1)
            QVERIFY(closeTop());
        resize(QSize(430, 860));
        QMetaObject::invokeMethod(m_app.find("homeTab", home()), "positionViewAtBeginning");
    }

    // On a wide window the reader's card and ayahs and the index's rows stand in a centred column
    // whose translation lines stay readable; bars and band keep the whole width. Below the
    // column's width nothing moves from the narrow layout.
    void readingColumn_data()
    {
        QTest::addColumn<int>("width");
        QTest::newRow("430") << 430;
        QTest::newRow("720") << 720;
        QTest::newRow("1280") << 1280;
        QTest::newRow("1920") << 1920;
    }
    void readingColumn()
    {
        QFETCH(int, width);
        const qreal column = std::min(width, 720);
        const qreal left = (width - column) / 2;
        resize(QSize(width, 1000));

        // The index: rows, heading and pills in the column; the list (and its scroll bar) wide.
        QQuickItem *row = m_app.find("indexRow2", home());
        QTRY_VERIFY(row);
        QCOMPARE(m_app.find("homeTab", home())->width(), qreal(width));
        QCOMPARE(m_app.find("rowNumber", row)->mapToScene(QPointF()).x(), left + 16);
        QQuickItem *image = m_app.find("rowImage", row);
        QTRY_VERIFY(image->width() > 0);
        QCOMPARE(image->mapToScene(QPointF(image->width(), 0)).x(), left + column - 16);
        QCOMPARE(m_app.find("quickLinksHeading", home())->mapToScene(QPointF()).x(), left + 16);
        QCOMPARE(m_app.find("selectorRow", home())->mapToScene(QPointF()).x(), left);

        openReader(2);
        QQuickItem *item = ayah(2, 2);
        QCOMPARE(item->width(), column);
        QCOMPARE(item->mapToScene(QPointF()).x(), left);
        // The Arabic ends at the column's right edge, the translation starts at its left.
        auto *arabic = qobject_cast<ArabicTextItem *>(m_app.find("ayahArabic", item));
        QCOMPARE(arabic->mapToScene(QPointF(arabic->width(), 0)).x(), left + column - 20);
        QVERIFY(arabic->textLayout().width() <= column - 40);
        QQuickItem *translation = m_app.find("ayahTranslation", item);
        QCOMPARE(translation->mapToScene(QPointF()).x(), left + 20);
        const int longest = longestLine(translation->property("text").toString(),
            translation->property("font").value<QFont>(), translation->width());
        QVERIFY2(longest <= 78, qPrintable(QString::number(longest)));
        if (width >= 1280)
            QVERIFY2(longest >= 55, qPrintable(QString::number(longest)));  // still a full line
        QCOMPARE(m_app.find("cardName", view(2))->mapToScene(QPointF()).x(), left + 16 + 64 + 16);
        // Bars and band: the whole width.
        QCOMPARE(m_app.find("band", view(2))->width(), qreal(width));
        QCOMPARE(m_app.find("readerAppBar", view(2))->width(), qreal(width));
        QCOMPARE(m_app.find("readerNavigationBar", view(2))->width(), qreal(width));

        // The settings sheet: centred, no wider than the column.
        QVERIFY(m_app.click(inView(2, "tuneButton")));
        QTRY_VERIFY(ReaderApp::isOpen(settings(2)));
        auto *sheet = popupItem(settings(2));
        QVERIFY(sheet);
        QCOMPARE(sheet->width(), column);
        QCOMPARE(sheet->mapToScene(QPointF()).x(), left);
        m_app.saveScreenshot("column_settings_" + QString::number(width));
        m_app.key(Qt::Key_Escape);
        QTRY_VERIFY(!ReaderApp::isShown(settings(2)));

        // The tafsir sheet too.
        QVERIFY(m_app.click(m_app.find("infoButton", ayah(2, 1))));
        QObject *tafsir = m_app.tafsirSheet(2);
        QTRY_VERIFY(ReaderApp::isOpen(tafsir));
        auto *tafsirItem = popupItem(tafsir);
        QCOMPARE(tafsirItem->width(), column);
        QCOMPARE(tafsirItem->mapToScene(QPointF()).x(), left);
        m_app.key(Qt::Key_Escape);
        QTRY_VERIFY(!ReaderApp::isShown(tafsir));
        m_app.saveScreenshot("column_reader_" + QString::number(width));
    }

    // On a wide window the bottom navigation's items, the audio bar's controls and a notice's
    // text keep together in the reading column; the bars' backgrounds span the window.
    void barsKeepToTheColumn_data()
    {
        QTest::addColumn<int>("width");
        QTest::newRow("430") << 430;
        QTest::newRow("1280") << 1280;
        QTest::newRow("1920") << 1920;
    }
    void barsKeepToTheColumn()
    {
        QFETCH(int, width);
        const qreal column = std::min(width, 720);
        const qreal left = (width - column) / 2;
        resize(QSize(width, 1000));
        // Within the column: the first item starts at its left edge or after, the last ends at its
        // right edge or before, and together they take most of it.
        // An empty string when they do, else what is wrong.
        const auto spans = [&](QQuickItem *first, QQuickItem *last) {
            if (!first || !last)
                return QStringLiteral("not found");
            const qreal from = first->mapToScene(QPointF()).x();
            const qreal to = last->mapToScene(QPointF(last->width(), 0)).x();
            if (from >= left && to <= left + column && to - from >= column * 0.75)
                return QString();
            return QStringLiteral("from %1 to %2; the column from %3 to %4")
                .arg(from)
                .arg(to)
                .arg(left)
                .arg(left + column);
        };
        QString wrong = spans(m_app.find("navItem0", home()), m_app.find("navItem4", home()));
        QVERIFY2(wrong.isEmpty(), qPrintable("home navigation " + wrong));
        QCOMPARE(m_app.find("bottomBar", home())->width(), qreal(width));

        openReader(2);
        wrong = spans(inView(2, "readerNavItem0"), inView(2, "readerNavItem3"));
        QVERIFY2(wrong.isEmpty(), qPrintable("reader navigation " + wrong));
        QCOMPARE(inView(2, "readerNavigationBar")->width(), qreal(width));
        // The audio bar, with the notice of its failed fetch above it.
        QVERIFY(m_app.click(inView(2, "readerNavItem2")));
        QTRY_VERIFY(inView(2, "audioControlBar"));
        QQuickItem *notice = m_app.find("snackBar", m_app.reader());
        QTRY_VERIFY(notice->isVisible() && notice->opacity() == 1.0);
        wrong = spans(inView(2, "closeAudioButton"), inView(2, "repeatButton"));
        QVERIFY2(wrong.isEmpty(), qPrintable("audio controls " + wrong));
        QCOMPARE(inView(2, "audioControlBar")->width(), qreal(width));
        QQuickItem *text = m_app.find("snackBarText", notice);
        QVERIFY(text->mapToScene(QPointF()).x() >= left);
        QVERIFY(text->mapToScene(QPointF(text->width(), 0)).x() <= left + column);
        QCOMPARE(notice->width(), qreal(width));
        m_app.saveScreenshot("bars_in_the_column_" + QString::number(width));
    }

    // The window goes no smaller than 360 x 560, and there no text overlaps another text or a
    // button: home screen, reader with either bottom bar and a notice, settings sheet, search.
    void smallestWindow()
    {
        const QSize smallest(m_app.window()->minimumWidth(), m_app.window()->minimumHeight());
        QVERIFY2(smallest.width() >= 360 && smallest.height() >= 560,
            qPrintable(QStringLiteral("%1 x %2").arg(smallest.width()).arg(smallest.height())));
        resize(smallest);
        QStringList found = overlaps(home());
        QVERIFY2(found.isEmpty(), qPrintable("home: " + found.join(", ")));
        m_app.saveScreenshot("smallest_home");

        openReader(2);
        found = overlaps(view(2));
        QVERIFY2(found.isEmpty(), qPrintable("reader: " + found.join(", ")));
        QVERIFY(m_app.click(inView(2, "readerNavItem2")));
        QTRY_VERIFY(inView(2, "audioControlBar"));
        QQuickItem *notice = m_app.find("snackBar", m_app.reader());
        QTRY_VERIFY(notice->isVisible() && notice->opacity() == 1.0);
        found = overlaps(inView(2, "bottomArea")) + overlaps(notice);
        QVERIFY2(found.isEmpty(), qPrintable("audio bar: " + found.join(", ")));
        m_app.saveScreenshot("smallest_reader_audio");

        QMetaObject::invokeMethod(view(2), "showSettingsBottomSheet");
        QTRY_VERIFY(ReaderApp::isOpen(settings(2)));
        QTRY_VERIFY2((found = overlaps(settings(2)->property("contentItem").value<QQuickItem *>())).isEmpty(),
            qPrintable("settings: " + found.join(", ")));
        m_app.saveScreenshot("smallest_settings");
        m_app.key(Qt::Key_Escape);
        QTRY_VERIFY(!ReaderApp::isShown(settings(2)));

        m_app.key(Qt::Key_F, Qt::ControlModifier);
        QQuickItem *search = nullptr;
        QTRY_VERIFY((search = m_app.find("searchScreen")) && settled());
        found = overlaps(search);
        QVERIFY2(found.isEmpty(), qPrintable("search: " + found.join(", ")));
        m_app.saveScreenshot("smallest_search");
    }

    // Every icon-only button names itself in Russian after the hover delay, and only then.
    void toolTips_data()
    {
        QTest::addColumn<QString>("where");  // home, reader, audio
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("text");
        QTest::newRow("menu") << "home"
                              << "menuButton" << u"Меню"_qs;
        QTest::newRow("search") << "home"
                                << "searchButton" << u"Поиск (Ctrl+F)"_qs;
        QTest::newRow("home tab") << "home"
                                  << "navItem0" << u"Главная"_qs;
        QTest::newRow("more tab") << "home"
                                  << "navItem4" << u"Ещё"_qs;
        QTest::newRow("back") << "reader"
                              << "backButton" << u"Назад"_qs;
        QTest::newRow("download") << "reader"
                                  << "downloadButton" << u"Скачать"_qs;
        QTest::newRow("open book") << "reader"
                                   << "openBookButton" << u"К списку сур"_qs;
        QTest::newRow("tune") << "reader"
                              << "tuneButton" << u"Настройки чтения"_qs;
        QTest::newRow("ayah play") << "reader"
                                   << "playButton" << u"Слушать аят 1"_qs;
        QTest::newRow("ayah tafsir") << "reader"
                                     << "infoButton" << u"Толкование аята 1"_qs;
        QTest::newRow("contents item") << "reader"
                                       << "readerNavItem0" << u"К списку сур"_qs;
        QTest::newRow("auto-scroll item") << "reader"
                                          << "readerNavItem1" << u"Прокручивать текст автоматически"_qs;
        QTest::newRow("audio item") << "reader"
                                    << "readerNavItem2" << u"Слушать с текущего аята"_qs;
        QTest::newRow("planner item") << "reader"
                                      << "readerNavItem3" << u"Плановик (в разработке)"_qs;
        QTest::newRow("close audio") << "audio"
                                     << "closeAudioButton" << u"Закрыть аудио"_qs;
        QTest::newRow("skip back") << "audio"
                                   << "skipBackButton" << u"Предыдущий аят"_qs;
        QTest::newRow("play/pause") << "audio"
                                    << "playPauseButton" << u"Слушать"_qs;
        QTest::newRow("skip forward") << "audio"
                                      << "skipForwardButton" << u"Следующий аят"_qs;
        QTest::newRow("repeat") << "audio"
                                << "repeatButton" << u"Повтор аята: выкл."_qs;
    }
    void toolTips()
    {
        QFETCH(QString, where);
        QFETCH(QString, name);
        QFETCH(QString, text);
        QQuickItem *button = nullptr;
        if (where == "home") {
            button = m_app.find(name, home());
        } else {
            openReader(1);
            if (where == "audio") {
                QVERIFY(m_app.click(inView(1, "readerNavItem2")));
                QTRY_VERIFY(inView(1, "audioControlBar"));
                QTRY_VERIFY(
                    !view(1)->property("viewState").value<SurahContentViewState *>()->recitation()->isDownloading());
            }
            button = name == "playButton" || name == "infoButton" ? m_app.find(name, ayah(1, 1)) : inView(1, name);
        }
        QVERIFY(button);
        QTest::mouseMove(m_app.window(), QPoint(215, 430));
        QQuickItem *loader = m_app.find("toolTipLoader", button);
        QVERIFY(loader);
        auto tip = [&] { return loader->property("item").value<QObject *>(); };
        QVERIFY(!tip());
        const QPointF centre = button->mapToScene(QPointF(button->width() / 2, button->height() / 2));
        QTest::mouseMove(m_app.window(), centre.toPoint());
        // Made at once, shown after the delay.
        QTRY_VERIFY(tip());
        QVERIFY(!tip()->property("opened").toBool());
        QTRY_VERIFY(tip()->property("opened").toBool());
        QCOMPARE(tip()->property("text").toString(), text);
        // Whole inside the window, and not over the button it explains.
        auto *popup = popupItem(tip());
        const QRectF shown = popup->mapRectToScene(QRectF(0, 0, popup->width(), popup->height()));
        QVERIFY(QRectF(0, 0, m_app.window()->width(), m_app.window()->height()).contains(shown));
        QVERIFY(!shown.contains(centre));
        if (name == "searchButton" || name == "readerNavItem1" || name == "skipForwardButton")
            m_app.saveScreenshot("tooltip_" + name);
        // Gone as the pointer leaves.
        QTest::mouseMove(m_app.window(), QPoint(215, 430));
        QTRY_VERIFY(!tip());
    }

    // Tab and Shift+Tab walk the home screen in reading order, the list one stop of it (its
    // current row); Enter and Space act as a click.
    void homeFocusOrder()
    {
        home()->forceActiveFocus();
        const QStringList expected = {"menuButton", "searchButton", "quickLink0", "quickLink1", "quickLink2",
            "quickLink3", "selector0", "selector1", "selector2", "selector3", "selector4", "indexRow1", "navItem0"};
        QCOMPARE(tabThrough(expected.size()), expected);
        // And back.
        QStringList back = expected.mid(0, expected.size() - 1);
        std::reverse(back.begin(), back.end());
        QCOMPARE(tabThrough(back.size(), true), back);
        // Space on a selector chooses its list; the focus stays on it.
        QVERIFY(tabTo("selector2"));
        m_app.key(Qt::Key_Space);
        QCOMPARE(int(homeState()->selectedListType()), 2);
        QCOMPARE(focusedName(), QStringLiteral("selector2"));
        m_app.key(Qt::Key_Backtab, Qt::ShiftModifier);
        m_app.key(Qt::Key_Return);
        QCOMPARE(int(homeState()->selectedListType()), 1);
        m_app.key(Qt::Key_Tab);
        m_app.key(Qt::Key_Tab);  // past the selected "Джуз" to the next
        m_app.key(Qt::Key_Backtab, Qt::ShiftModifier);
        m_app.key(Qt::Key_Backtab, Qt::ShiftModifier);
        m_app.key(Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(focusedName(), QStringLiteral("selector0"));
        m_app.key(Qt::Key_Space);
        QCOMPARE(int(homeState()->selectedListType()), 0);
        // Deep into the list by the arrows: the current row is scrolled into sight.
        QVERIFY(tabTo("indexRow1", 10));
        for (int i = 1; i < 20; ++i)
            m_app.key(Qt::Key_Down);
        QCOMPARE(focusedName(), QStringLiteral("indexRow20"));
        QQuickItem *row = m_app.find("indexRow20", home());
        const qreal y = row->mapToItem(m_app.find("homeTab", home()), QPointF()).y();
        QVERIFY(y >= 0 && y + row->height() <= m_app.find("homeTab", home())->height());
        // Enter opens it.
        m_app.key(Qt::Key_Enter);
        QTRY_VERIFY(m_app.view(20) && settled());
        QVERIFY(closeTop());
    }

    // The reader: app bar, card, then each ayah and its two buttons; the bottom bar after the
    // ayahs built; Shift+Tab from the first control reaches the bottom bar. Enter opens the sheet,
    // whose controls Tab walks without leaving it; Escape closes it.
    void readerFocusOrder()
    {
        openReader(1);
        QCOMPARE(focused(), m_app.reader());
        const QStringList expected = {"backButton", "downloadButton", "openBookButton", "tuneButton", "surahInfoButton",
            "ayahItem1", "playButton", "infoButton", "ayahItem2", "playButton", "infoButton", "ayahItem3"};
        QCOMPARE(tabThrough(expected.size()), expected);
        QStringList back = expected.mid(0, expected.size() - 1);
        std::reverse(back.begin(), back.end());
        QCOMPARE(tabThrough(back.size(), true), back);
        // The last ayah (7) before the bar, then the bar's four items, then round again.
        QVERIFY(tabTo("ayahItem7"));
        QCOMPARE(tabThrough(7),
            QStringList({"playButton", "infoButton", "readerNavItem0", "readerNavItem1", "readerNavItem2",
                "readerNavItem3", "backButton"}));
        QCOMPARE(tabThrough(1, true), QStringList({"readerNavItem3"}));

        // Space on an ayah makes it current, as a tap does.
        QVERIFY(tabTo("ayahItem2"));
        m_app.key(Qt::Key_Space);
        QCOMPARE(view(1)->property("viewState").value<SurahContentViewState *>()->recitation()->currentAyah(), 2);

        // Enter on the tuning button opens the sheet; Tab stays inside it.
        QVERIFY(tabTo("tuneButton"));
        m_app.key(Qt::Key_Return);
        QTRY_VERIFY(ReaderApp::isOpen(settings(1)));
        const QStringList inSheet = {"showArabicCheck", "showTranslationCheck", "showTajweedCheck",
            "tajweedLegendButton", "fontDropdown", "arabicSizeSlider", "translationSizeSlider", "showArabicCheck"};
        QCOMPARE(tabThrough(inSheet.size()), inSheet);
        // Space ticks a box; Right moves a slider and the text follows.
        ReadingPreferences *prefs = m_app.pager()->preferences();
        QVERIFY(tabTo("showTajweedCheck", 6));
        m_app.key(Qt::Key_Space);
        QVERIFY(prefs->showTajweed());
        m_app.key(Qt::Key_Return);
        QVERIFY(!prefs->showTajweed());
        QVERIFY(tabTo("arabicSizeSlider", 6));
        const qreal before = prefs->arabicFontSize();
        m_app.key(Qt::Key_Right);
        QCOMPARE(prefs->arabicFontSize(), before + 1);
        m_app.key(Qt::Key_Left);
        QCOMPARE(prefs->arabicFontSize(), before);
        m_app.key(Qt::Key_Escape);
        QTRY_VERIFY(!ReaderApp::isShown(settings(1)));
        QCOMPARE(depth(), 2);  // the sheet closed, not the reader
    }

    // What Tab reaches inside a scrolled list or sheet is scrolled into sight: the index's quick
    // links above its rows, the reader's floating app bar, a slider below the sheet's fold.
    void tabRevealsWhatItReaches_data()
    {
        QTest::addColumn<QString>("where");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QSize>("size");
        QTest::newRow("index, a quick link") << "index"
                                             << "quickLink0" << QSize(430, 860);
        QTest::newRow("reader, the app bar") << "reader"
                                             << "backButton" << QSize(430, 860);
        QTest::newRow("settings sheet, the last slider") << "sheet"
                                                         << "translationSizeSlider" << QSize(360, 560);
    }
    void tabRevealsWhatItReaches()
    {
        QFETCH(QString, where);
        QFETCH(QString, target);
        QFETCH(QSize, size);
        resize(size);
        QQuickItem *viewport = nullptr;
        if (where == "index") {
            viewport = m_app.find("homeTab", home());
            m_app.wheel(viewport->mapToScene(QPointF(200, 400)), -720);
            QTRY_VERIFY(viewport->property("contentY").toReal() > 400);
            QTRY_VERIFY(!viewport->property("moving").toBool());
            m_app.find("menuButton", home())->forceActiveFocus(Qt::TabFocusReason);
        } else {
            openReader(2);
            viewport = m_app.list(2);
            m_app.wheel(viewport->mapToScene(QPointF(200, 300)), -720);
            QTRY_VERIFY(viewport->property("contentY").toReal() > 400);
            QTRY_VERIFY(!viewport->property("moving").toBool());
            if (where == "reader") {
                // Hidden with the text scrolled; Tab from the last control of the bottom bar.
                QVERIFY(m_app.find("readerAppBar", view(2))->mapToItem(viewport, QPointF()).y() <= -56);
                inView(2, "readerNavItem3")->forceActiveFocus(Qt::TabFocusReason);
            } else {
                QMetaObject::invokeMethod(view(2), "showSettingsBottomSheet");
                QTRY_VERIFY(ReaderApp::isOpen(settings(2)));
                viewport = inSheet(2, "settingsSheetBody");
            }
        }
        QVERIFY(tabTo(target, 12));
        QQuickItem *item = focused();
        QTRY_VERIFY(!viewport->property("moving").toBool());
        const QRectF shown = viewport->mapRectToScene(QRectF(0, 0, viewport->width(), viewport->height()));
        QRectF rect;
        // A bar brought back slides in.
        QTRY_VERIFY2(shown.contains(rect = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()))),
            qPrintable(QStringLiteral("%1 at %2..%3 of %4..%5")
                           .arg(target)
                           .arg(rect.top())
                           .arg(rect.bottom())
                           .arg(shown.top())
                           .arg(shown.bottom())));
        if (where == "sheet")
            m_app.saveScreenshot("tab_reveals_settings_360");
    }

    // With a control focused, the arrows and Page Down still scroll the text, Left turns the page,
    // and Escape still closes the reader.
    void arrowsScrollWithAControlFocused()
    {
        openReader(2);
        QQuickItem *list = m_app.list(2);
        QVERIFY(tabTo("playButton"));
        const qreal y0 = list->property("contentY").toReal();
        m_app.key(Qt::Key_Down);
        QTRY_VERIFY(list->property("contentY").toReal() > y0);
        const qreal y1 = list->property("contentY").toReal();
        m_app.key(Qt::Key_PageDown);
        QTRY_VERIFY(list->property("contentY").toReal() > y1 + 200);
        const qreal y2 = list->property("contentY").toReal();
        m_app.key(Qt::Key_Up);
        QTRY_VERIFY(list->property("contentY").toReal() < y2);
        // Left turns to surah 1 and the keys keep working there.
        m_app.key(Qt::Key_Left);
        QTRY_VERIFY(view(1) && m_app.find("surahPager")->property("currentIndex").toInt() == 0);
        QTRY_VERIFY(!view(2));
        QVERIFY(focused());
        m_app.key(Qt::Key_Escape);
        QTRY_COMPARE(depth(), 1);
    }

    // The mark is drawn around what Tab reached, in the focus colour, and not after a click; it is
    // the only change Tab makes outside what it reached. The home screen's marks are made when
    // first shown.
    void focusMarkIsVisible_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("where");  // home, reader, dialog (the memorising dialog)
        QTest::newRow("tune button") << "tuneButton"
                                     << "reader";
        QTest::newRow("ayah") << "ayahItem1"
                              << "reader";
        QTest::newRow("ayah play") << "playButton"
                                   << "reader";
        QTest::newRow("navigation item") << "readerNavItem1"
                                         << "reader";
        QTest::newRow("home app-bar button") << "menuButton"
                                             << "home";
        QTest::newRow("quick link") << "quickLink1"
                                    << "home";
        QTest::newRow("index row") << "indexRow1"
                                   << "home";
        QTest::newRow("home tab") << "navItem2"
                                  << "home";
        // Opened by keys, then a click in its first field.
        QTest::newRow("memorising dialog, Отмена") << "memorisingCancel"
                                                   << "dialog";
        QTest::newRow("memorising dialog, Начать") << "memorisingStart"
                                                   << "dialog";
    }
    void focusMarkIsVisible()
    {
        QFETCH(QString, name);
        QFETCH(QString, where);
        const bool inReader = where != "home";
        QRectF dialogArea;
        QPointer<QQuickItem> dialogItem;
        if (where == "reader") {
            openReader(1);
            QVERIFY(m_app.click(ayah(1, 3)));  // a click marks nothing
        } else if (where == "dialog") {
            openReader(1);
            // The ayah's menu by Shift+F10 on the current ayah, its second entry by Down and Enter.
            m_app.state(1)->recitation()->tapAyah(3);
            m_app.reader()->forceActiveFocus();
            m_app.key(Qt::Key_F10, Qt::ShiftModifier);
            QTRY_COMPARE(focusedName(), QStringLiteral("listenFromItem"));
            m_app.key(Qt::Key_Down);
            m_app.key(Qt::Key_Return);
            QTRY_COMPARE(focusedName(), QStringLiteral("memoriseFromField"));
            // The dialog's own item holds its content item, which holds the fields.
            dialogItem = m_app.find("memorisingFields")->parentItem()->parentItem();
            QTRY_COMPARE(dialogItem->opacity(), 1.0);  // its enter transition is over
            QVERIFY(m_app.click(m_app.find("memoriseToField")));  // a click marks nothing
            QCOMPARE(focusedName(), QStringLiteral("memoriseToField"));
            dialogArea = dialogItem->mapRectToScene(QRectF(0, 0, dialogItem->width(), dialogItem->height()));
        } else {
            // Tab enters the index at its current row.
            m_app.find("homeTab", home())->setProperty("currentIndex", 0);
        }
        QImage shot = m_app.grab();
        const QImage beforeTab = shot;
        const QColor mark = QColor::fromRgba(0xFF8AB4F8);
        auto markPixels = [&](const QImage &image, QRectF area) {
            int n = 0;
            const QRect r = area.toAlignedRect().intersected(image.rect());
            for (int y = r.top(); y <= r.bottom(); ++y) {
                for (int x = r.left(); x <= r.right(); ++x) {
                    const QColor c = image.pixelColor(x, y);
                    n += std::abs(c.red() - mark.red()) < 24 && std::abs(c.green() - mark.green()) < 24
                        && std::abs(c.blue() - mark.blue()) < 24;
                }
            }
            return n;
        };
        if (inReader)
            QCOMPARE(markPixels(shot, shot.rect()), 0);
        // On the home screen the last case's mark may still stand: it must go with the focus.
        QVERIFY(tabTo(name));
        QQuickItem *item = focused();
        QTest::qWait(50);
        shot = m_app.grab();
        const qreal dpr = m_app.window()->devicePixelRatio();
        const QRectF area = item->mapRectToScene(QRectF(-8, -8, item->width() + 16, item->height() + 16));
        const QRectF scaled(area.topLeft() * dpr, area.size() * dpr);
        // A ring: at least the item's perimeter in marked pixels, none elsewhere.
        const int around = markPixels(shot, scaled);
        QVERIFY2(around >= (item->width() + item->height()), qPrintable(QString::number(around)));
        QCOMPARE(markPixels(shot, shot.rect()), around);
        if (where == "dialog") {
            // Nothing changes behind the dialog (no ink of the style drawn at the window's corner).
            const QRect inside = QRectF(dialogArea.topLeft() * dpr, dialogArea.size() * dpr).toAlignedRect();
            int changed = 0;
            for (int y = 0; y < shot.height(); ++y) {
                for (int x = 0; x < shot.width(); ++x)
                    changed += !inside.contains(x, y) && shot.pixel(x, y) != beforeTab.pixel(x, y);
            }
            QCOMPARE(changed, 0);
            m_app.saveScreenshot("focus_mark_" + name);
            m_app.key(Qt::Key_Escape);
            QTRY_VERIFY(!dialogItem || !dialogItem->isVisible());
        }
        if (name == "ayahItem1" || name == "quickLink1")
            m_app.saveScreenshot("focus_mark_" + name);
    }

    // Every control a screen reader meets has a role, a Russian name and its state.
    void accessibleControls_data()
    {
        QTest::addColumn<QString>("where");  // home, reader, audio, sheet
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("role");
        QTest::addColumn<QString>("accessibleName");
        QTest::addColumn<int>("checked");  // -1: not checkable, else 0 or 1
        QTest::newRow("menu") << "home"
                              << "menuButton"
                              << "Button" << u"Меню"_qs << -1;
        QTest::newRow("search") << "home"
                                << "searchButton"
                                << "Button" << u"Поиск (Ctrl+F)"_qs << -1;
        QTest::newRow("quick link") << "home"
                                    << "quickLink0"
                                    << "Button" << u"Йа Син"_qs << -1;
        QTest::newRow("selected selector") << "home"
                                           << "selector0"
                                           << "RadioButton" << u"Сура"_qs << 1;
        QTest::newRow("other selector") << "home"
                                        << "selector4"
                                        << "RadioButton" << u"Руку"_qs << 0;
        QTest::newRow("index row") << "home"
                                   << "indexRow2"
                                   << "Button" << u"Аль-Бакара, Корова"_qs << -1;
        QTest::newRow("home tab") << "home"
                                  << "navItem0"
                                  << "PageTab" << u"Главная"_qs << 1;
        QTest::newRow("planner tab") << "home"
                                     << "navItem1"
                                     << "PageTab" << u"Планировщик"_qs << 0;
        QTest::newRow("back") << "reader"
                              << "backButton"
                              << "Button" << u"Назад"_qs << -1;
        QTest::newRow("download") << "reader"
                                  << "downloadButton"
                                  << "Button" << u"Скачать"_qs << -1;
        QTest::newRow("open book") << "reader"
                                   << "openBookButton"
                                   << "Button" << u"К списку сур"_qs << -1;
        QTest::newRow("tune") << "reader"
                              << "tuneButton"
                              << "Button" << u"Настройки чтения"_qs << -1;
        QTest::newRow("surah info") << "reader"
                                    << "surahInfoButton"
                                    << "Button" << u"Сведения о суре"_qs << -1;
        QTest::newRow("ayah play") << "reader"
                                   << "playButton"
                                   << "Button" << u"Слушать аят 1"_qs << -1;
        QTest::newRow("ayah tafsir") << "reader"
                                     << "infoButton"
                                     << "Button" << u"Толкование аята 1"_qs << -1;
        QTest::newRow("contents") << "reader"
                                  << "readerNavItem0"
                                  << "Button" << u"Содержание"_qs << -1;
        QTest::newRow("auto-scroll") << "reader"
                                     << "readerNavItem1"
                                     << "Button" << u"Автопрокрутка"_qs << -1;
        QTest::newRow("audio") << "reader"
                               << "readerNavItem2"
                               << "Button" << u"Начать Аудио"_qs << -1;
        QTest::newRow("close audio") << "audio"
                                     << "closeAudioButton"
                                     << "Button" << u"Закрыть аудио"_qs << -1;
        QTest::newRow("play/pause") << "audio"
                                    << "playPauseButton"
                                    << "Button" << u"Слушать"_qs << -1;
        QTest::newRow("repeat") << "audio"
                                << "repeatButton"
                                << "Button" << u"Повтор аята"_qs << 0;
        QTest::newRow("arabic box") << "sheet"
                                    << "showArabicCheck"
                                    << "CheckBox" << u"Арабский"_qs << 1;
        QTest::newRow("tajweed box") << "sheet"
                                     << "showTajweedCheck"
                                     << "CheckBox" << u"Таджвид"_qs << 0;
        QTest::newRow("font") << "sheet"
                              << "fontDropdown"
                              << "ComboBox" << u"Арабский шрифт"_qs << -1;
        QTest::newRow("arabic size") << "sheet"
                                     << "arabicSizeSlider"
                                     << "Slider" << u"Размер арабского шрифта"_qs << -1;
        QTest::newRow("translation size") << "sheet"
                                          << "translationSizeSlider"
                                          << "Slider" << u"Размер шрифта перевода"_qs << -1;
    }
    void accessibleControls()
    {
        QFETCH(QString, where);
        QFETCH(QString, name);
        QFETCH(QString, role);
        QFETCH(QString, accessibleName);
        QFETCH(int, checked);
        QQuickItem *item = nullptr;
        if (where == "home") {
            item = m_app.find(name, home());
        } else {
            openReader(2);
            if (where == "audio") {
                QVERIFY(m_app.click(inView(2, "readerNavItem2")));
                QTRY_VERIFY(inView(2, "audioControlBar"));
            } else if (where == "sheet") {
                QVERIFY(m_app.click(inView(2, "tuneButton")));
                QTRY_VERIFY(ReaderApp::isOpen(settings(2)));
            }
            item = where == "sheet"                            ? inSheet(2, name)
                : name == "playButton" || name == "infoButton" ? m_app.find(name, ayah(2, 1))
                                                               : inView(2, name);
        }
        QVERIFY(item);
        QAccessibleInterface *iface = accessible(item);
        QVERIFY(iface && iface->isValid());
        QCOMPARE(roleName(iface->role()), role);
        QCOMPARE(iface->text(QAccessible::Name), accessibleName);
        QCOMPARE(iface->state().focusable, true);
        if (checked >= 0) {
            QVERIFY(iface->state().checkable);
            QCOMPARE(int(iface->state().checked), checked);
        } else {
            QVERIFY(!iface->state().checked);
        }
        if (role == "Slider") {
            QAccessibleValueInterface *value = iface->valueInterface();
            QVERIFY(value);
            const qreal expected = name == "arabicSizeSlider" ? 33.0 : 18.0;
            QCOMPARE(value->currentValue().toReal(), expected);
        }
        if (where == "sheet") {
            m_app.key(Qt::Key_Escape);
            QTRY_VERIFY(!ReaderApp::isShown(settings(2)));
        }
    }

    // States follow the app, and a screen reader can act: a selector, the tajweed box, the
    // repeat button, and a slider set and stepped through the value and action interfaces.
    void accessibleStatesFollowAndAct()
    {
        QAccessibleInterface *juz = accessible(m_app.find("selector2", home()));
        QVERIFY(!juz->state().checked);
        juz->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QTRY_COMPARE(int(homeState()->selectedListType()), 2);
        QVERIFY(juz->state().checked);
        QVERIFY(!accessible(m_app.find("selector0", home()))->state().checked);
        homeState()->setSelectedListType(QuranIndexModel::SurahList);

        openReader(2);
        QVERIFY(m_app.click(inView(2, "readerNavItem2")));
        QTRY_VERIFY(inView(2, "repeatButton"));
        QAccessibleInterface *repeat = accessible(inView(2, "repeatButton"));
        QVERIFY(!repeat->state().checked);
        repeat->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QTRY_VERIFY(view(2)->property("viewState").value<SurahContentViewState *>()->recitation()->repeatAyah());
        QVERIFY(repeat->state().checked);

        QVERIFY(m_app.click(inView(2, "tuneButton")));
        QTRY_VERIFY(ReaderApp::isOpen(settings(2)));
        ReadingPreferences *prefs = m_app.pager()->preferences();
        QAccessibleInterface *tajweed = accessible(inSheet(2, "showTajweedCheck"));
        const QStringList actions = tajweed->actionInterface()->actionNames();
        QVERIFY(actions.contains(QAccessibleActionInterface::toggleAction())
            || actions.contains(QAccessibleActionInterface::pressAction()));
        tajweed->actionInterface()->doAction(actions.contains(QAccessibleActionInterface::toggleAction())
                ? QAccessibleActionInterface::toggleAction()
                : QAccessibleActionInterface::pressAction());
        QTRY_VERIFY(prefs->showTajweed());
        QVERIFY(tajweed->state().checked);
        QAccessibleInterface *size = accessible(inSheet(2, "translationSizeSlider"));
        QCOMPARE(size->valueInterface()->minimumValue().toReal(), 12.0);
        QCOMPARE(size->valueInterface()->maximumValue().toReal(), 28.0);
        // Set, then stepped up and down, as a screen reader does; the text follows each time.
        size->valueInterface()->setCurrentValue(20.0);
        QCOMPARE(prefs->translationFontSize(), 20.0);
        size->actionInterface()->doAction(QAccessibleActionInterface::increaseAction());
        QCOMPARE(prefs->translationFontSize(), 21.0);
        QCOMPARE(size->valueInterface()->currentValue().toReal(), 21.0);
        size->actionInterface()->doAction(QAccessibleActionInterface::decreaseAction());
        size->actionInterface()->doAction(QAccessibleActionInterface::decreaseAction());
        QCOMPARE(prefs->translationFontSize(), 19.0);
        // Set elsewhere, the slider shows it: setting it did not cut it off from the preference.
        prefs->setTranslationFontSize(16);
        QCOMPARE(size->valueInterface()->currentValue().toReal(), 16.0);
        m_app.key(Qt::Key_Escape);
        QTRY_VERIFY(!ReaderApp::isShown(settings(2)));
    }

    // Ctrl+C on the current ayah puts plain text on the clipboard, the way the store has it:
    // an ayah that tajweed colours (112:1) comes without a trace of its colours.
    void copyingAColouredAyah()
    {
        constexpr int surah = 112;
        const QList<AyahRecord> records = QuranDatabase::getAyahsForSurah(surah);
        QVERIFY(!records.isEmpty());
        const AyahRecord &first = records.first();
        const QList<TajweedSpan> spans = TajweedParser::spans(first.arabic, true);
        QVERIFY(std::any_of(spans.cbegin(), spans.cend(), [](const TajweedSpan &s) { return s.coloured; }));
        openReader(surah);
        m_app.pager()->preferences()->setShowTajweed(true);
        QGuiApplication::clipboard()->clear();
        m_app.state(surah)->recitation()->tapAyah(1);
        m_app.reader()->forceActiveFocus();
        m_app.key(Qt::Key_C, Qt::ControlModifier);
        QTRY_VERIFY(!QGuiApplication::clipboard()->text().isEmpty());
        const QString copied = QGuiApplication::clipboard()->text();
        QCOMPARE(copied,
            first.arabic + "\n" + first.russian + "\n— " + QuranInfo::surahCatalogue[surah - 1].name.toString()
                + ", 112:1");
        QVERIFY2(!copied.contains('<') && !copied.contains("color") && !copied.contains('#'), qPrintable(copied));
        m_app.pager()->preferences()->setShowTajweed(false);
    }

    // Each ayah item reads as a list item named after its number, holding its Arabic text and
    // its translation; the current one is selected.
    void ayahItemsReadTheirText()
    {
        openReader(2);
        SurahContentViewState *state = view(2)->property("viewState").value<SurahContentViewState *>();
        QQuickItem *item = ayah(2, 2);
        QAccessibleInterface *iface = accessible(item);
        QCOMPARE(roleName(iface->role()), QStringLiteral("ListItem"));
        QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("Аят 2"));
        QStringList texts;
        QStringList roles;
        for (int i = 0; i < iface->childCount(); ++i) {
            texts << iface->child(i)->text(QAccessible::Name);
            roles << roleName(iface->child(i)->role());
        }
        const QString arabic = m_app.find("ayahArabic", item)->property("text").toString();
        const QString russian = m_app.find("ayahTranslation", item)->property("text").toString();
        QVERIFY(!arabic.isEmpty() && !russian.isEmpty());
        QVERIFY2(texts.contains(arabic), qPrintable(texts.join(" | ")));
        QVERIFY2(texts.contains(russian), qPrintable(texts.join(" | ")));
        QVERIFY(roles.count("StaticText") >= 2);
        QCOMPARE(roles.count("Button"), 2);
        QVERIFY(!iface->state().selected);
        iface->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QTRY_COMPARE(state->recitation()->currentAyah(), 2);
        QVERIFY(iface->state().selected);
    }

    // The reader on surah 2 with tajweed: with the audio bar and a notice up, then with the
    // settings sheet open; phone-shaped and desktop-sized. The suite runs this on both scene
    // graphs (the software one and OpenGL).
    void screenshots()
    {
        const auto api = m_app.window()->rendererInterface()->graphicsApi();
        const QString graph = api == QSGRendererInterface::Software ? "software"
            : api == QSGRendererInterface::OpenGL                   ? "opengl"
                                                                    : QString::number(int(api));
        if (qEnvironmentVariableIsSet("LUMORA_EXPECT_SCENE_GRAPH"))
            QCOMPARE(graph, qEnvironmentVariable("LUMORA_EXPECT_SCENE_GRAPH"));
        for (const QSize size : {QSize(430, 860), QSize(1280, 1024)}) {
            init();
            resize(size);
            openReader(2);
            // Tajweed on, through the sheet.
            QVERIFY(m_app.click(inView(2, "tuneButton")));
            QTRY_VERIFY(ReaderApp::isOpen(settings(2)));
            QVERIFY(m_app.click(inSheet(2, "showTajweedCheck")));
            QVERIFY(m_app.pager()->preferences()->showTajweed());
            m_app.key(Qt::Key_Escape);
            QTRY_VERIFY(!ReaderApp::isShown(settings(2)));
            // The audio bar, and the failure's notice above it.
            QVERIFY(m_app.click(inView(2, "readerNavItem2")));
            QTRY_VERIFY(inView(2, "audioControlBar"));
            QQuickItem *notice = m_app.find("snackBar", m_app.reader());
            QTRY_VERIFY(notice->isVisible() && notice->opacity() == 1.0);
            const QString suffix = "_" + graph + "_" + QString::number(size.width());
            const QImage shot = m_app.grab();
            QCOMPARE(shot.size(), size * m_app.window()->devicePixelRatio());
            m_app.saveScreenshot("reader_audio_notice" + suffix);
            // The recitation landed on ayah 1, below the app bar: the sheet as its button opens it.
            QMetaObject::invokeMethod(view(2), "showSettingsBottomSheet");
            QTRY_VERIFY(ReaderApp::isOpen(settings(2)));
            m_app.saveScreenshot("reader_settings" + suffix);
            m_app.key(Qt::Key_Escape);
            QTRY_VERIFY(!ReaderApp::isShown(settings(2)));
            m_app.pager()->preferences()->setShowTajweed(false);  // the default
        }
    }
};

QTEST_MAIN(DesktopHabitsTest)
#include "tst_desktop_habits.moc"
