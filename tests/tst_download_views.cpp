// Downloading ahead through the real QML offscreen, from a loopback server with real MP3 files:
// the reader's download menu and the progress strip, the index's marks and its rows' menu (a right
// click, the menu key), deleting after a confirmation; and the screenshots of all three.
#include "support/reader_app.h"
#include "support/recitation_sandbox.h"
#include "support/test_support.h"

#include <QAccessible>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(LumoraPlugin)

class DownloadViewsTest : public QObject {
    Q_OBJECT

    RecitationSandbox m_sandbox;
    ReaderApp m_app;

    RecitationServer &server() { return m_sandbox.server; }
    RecitationDownloads *downloads() const { return m_app.services()->recitations()->downloads(); }
    // The shown one of the items of that name (the index's menu and the reader's have the same
    // entries), else the first.
    QQuickItem *overlay(const QString &name) const
    {
        QList<QQuickItem *> all;
        QuickApp::findAllIn(m_app.window()->contentItem(), name, all);
        for (QQuickItem *item : std::as_const(all)) {
            if (item->isVisible())
                return item;
        }
        return all.value(0);
    }
    static bool shown(QQuickItem *item) { return item && item->isVisible(); }
    QQuickItem *row(int number) const { return m_app.find("indexRow" + QString::number(number)); }
    QString rowMark(int number) const
    {
        QQuickItem *r = row(number);
        return r ? r->property("mark").toString() : QStringLiteral("<no row>");
    }
    QString description(QQuickItem *item) const
    {
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(item);
        return iface ? iface->text(QAccessible::Description) : QStringLiteral("<none>");
    }
    QString readerNotice() const
    {
        auto *host = m_app.reader()->property("notices").value<QObject *>();
        return host->property("text").toString();
    }
    // A menu entry's name and its note, as a screen reader has them.
    QString entry(const QString &name) const
    {
        QQuickItem *item = overlay(name);
        return item ? QAccessible::queryAccessibleInterface(item)->text(QAccessible::Name) + " | " + description(item)
                    : QStringLiteral("<none>");
    }
    void resize(QSize size)
    {
        m_app.window()->resize(size);
        QTRY_COMPARE(m_app.window()->contentItem()->width(), qreal(size.width()));
    }
    // The menu open, its enter transition over: the popup's own item (the one right under the
    // window's overlay) fully shown.
    bool menuOpen(const QString &item)
    {
        return QTest::qWaitFor(
            [&] {
                QQuickItem *popup = overlay(item);
                if (!shown(popup))
                    return false;
                while (popup->parentItem() && !popup->parentItem()->inherits("QQuickOverlay"))
                    popup = popup->parentItem();
                // Near 1: a transition that a slow frame cut short ends a hair below it.
                return popup->opacity() > 0.99 && popup->scale() > 0.99;
            },
            15000);  // the first menu of an engine compiles the controls it takes, on a busy machine
    }

private Q_SLOTS:
    void initTestCase()
    {
        QAccessible::setActive(true);
        QVERIFY(m_sandbox.setUp());
        QVERIFY(m_sandbox.serveSurah(1, 7, 300));
        QVERIFY(m_app.initialize(m_sandbox.documents()));
        downloads()->setRetryPause(20);
    }
    void init()
    {
        m_sandbox.clearDocuments();
        server().hold = false;
        server().resetHits();
        QVERIFY(m_app.loadHome());
        // What the last case left on the disk is gone from the marks too.
        downloads()->rescan();
        QTRY_COMPARE(downloads()->cachedBytes(), 0);
    }
    void cleanup()
    {
        server().hold = false;
        server().release();
        QTRY_VERIFY(!downloads()->busy() && downloads()->inFlight() == 0);
        m_app.unload();
    }

    // The app bar's button opens the menu; "Скачать суру" fetches what is missing, the strip shows
    // how far it is, and the end is told.
    void readerDownloadsTheSurah()
    {
        QVERIFY(writeFile(m_sandbox.cached(1, 3), m_sandbox.tone(1, 3)));
        QVERIFY(m_app.openReader(1));
        QVERIFY(m_app.click("downloadButton"));
        QVERIFY(menuOpen("downloadItem"));
        QCOMPARE(entry("downloadItem"), QStringLiteral("Скачать суру | 1 / 7"));
        QCOMPARE(entry("downloadJuzItem"), QStringLiteral("Скачать джуз 1 | 1 / 148"));
        QVERIFY(entry("downloadAllItem").startsWith("Весь Коран | 0,"));
        QVERIFY(overlay("removeItem")->property("enabled").toBool());

        server().hold = true;
        QVERIFY(m_app.click(overlay("downloadItem")));
        QQuickItem *strip = m_app.find("readerDownloadProgress");
        QTRY_VERIFY(shown(strip));
        QTRY_COMPARE(server().waiting(), 4);
        QCOMPARE(m_app.find("downloadTitle", strip)->property("text").toString(), QStringLiteral("Сура Аль-Фатиха"));
        QCOMPARE(m_app.find("downloadFigures", strip)->property("text").toString(), QStringLiteral("0 из 6 · 0,0 МБ"));
        server().hold = false;
        server().release();
        QTRY_VERIFY(!shown(strip));
        QTRY_COMPARE(readerNotice(), QStringLiteral("Скачано: Сура Аль-Фатиха"));
        for (int a = 1; a <= 7; ++a)
            QCOMPARE(readFile(m_sandbox.cached(1, a)), m_sandbox.tone(1, a));
        QCOMPARE(server().hits(RecitationSandbox::remotePath(1, 3)), 0);
        QCOMPARE(server().totalHits(), 6);
    }

    void progressStripCancels()
    {
        QVERIFY(m_app.openReader(1));
        server().hold = true;
        downloads()->download(RecitationDownloads::Surah, 1);
        QQuickItem *strip = m_app.find("readerDownloadProgress");
        QTRY_VERIFY(shown(strip));
        QTRY_COMPARE(server().waiting(), 4);
        QVERIFY(m_app.click(m_app.find("cancelDownloadButton", strip)));
        QTRY_VERIFY(!shown(strip));
        QTRY_COMPARE(readerNotice(), QStringLiteral("Загрузка отменена: Сура Аль-Фатиха. Скачано 0 из 7"));
        server().hold = false;
        server().release();
        QTRY_COMPARE(downloads()->inFlight(), 0);
        QCOMPARE(server().totalHits(), 4);
    }

    // Surah and juz rows say what of them is on the disk, to the eye and to a screen reader, and
    // follow the folder: a download, a file deleted by hand.
    void indexMarks()
    {
        for (int a = 1; a <= 7; ++a)
            QVERIFY(writeFile(m_sandbox.cached(1, a), m_sandbox.tone(1, a)));
        for (int a = 1; a <= 12; ++a)
            QVERIFY(writeFile(m_sandbox.cached(2, a), "x"));
        downloads()->rescan();
        QTRY_COMPARE(rowMark(1), QStringLiteral("скачана"));
        QCOMPARE(rowMark(2), QStringLiteral("12 / 286"));
        QCOMPARE(rowMark(3), QString());
        QCOMPARE(description(row(1)), QStringLiteral("скачана"));
        QCOMPARE(description(row(2)), QStringLiteral("12 / 286"));
        QVERIFY(shown(m_app.find("rowMark", row(2))));
        QVERIFY(!shown(m_app.find("rowMark", row(3))));

        QVERIFY(QFile::remove(m_sandbox.cached(1, 4)));
        QTRY_COMPARE(rowMark(1), QStringLiteral("6 / 7"));

        m_app.home()->setSelectedListType(QuranIndexModel::JuzList);
        QTRY_COMPARE(rowMark(1), QStringLiteral("18 / 148"));
        QCOMPARE(description(row(1)), QStringLiteral("18 / 148"));
        QCOMPARE(rowMark(2), QString());
    }

    // A right click on a row, or the menu key on the current one, offers its download; the
    // download runs from the home screen and the mark follows.
    void rowMenuDownloads()
    {
        QVERIFY(m_app.click(row(1), Qt::RightButton));
        QVERIFY(menuOpen("downloadItem"));
        // The right click only opens the menu, never the reader as a click would.
        QVERIFY(!m_app.reader());
        QCOMPARE(entry("downloadItem"), QStringLiteral("Скачать суру | "));
        QVERIFY(!shown(overlay("downloadJuzItem")));
        QVERIFY(!overlay("removeItem")->property("enabled").toBool());
        QVERIFY(m_app.click(overlay("downloadItem")));
        QTRY_COMPARE(rowMark(1), QStringLiteral("скачана"));
        QTRY_COMPARE(m_app.find("mainActivity")->property("notices").value<QObject *>()->property("text").toString(),
            QStringLiteral("Скачано: Сура Аль-Фатиха"));
        QCOMPARE(server().totalHits(), 7);

        // The menu key, on the row that has the keyboard.
        row(2)->forceActiveFocus(Qt::TabFocusReason);
        m_app.key(Qt::Key_Menu);
        QVERIFY(menuOpen("downloadItem"));
        QCOMPARE(entry("downloadItem"), QStringLiteral("Скачать суру | "));
        m_app.key(Qt::Key_Escape);
        QTRY_VERIFY(!shown(overlay("downloadItem")));
        // Shift+F10 on the juz list.
        m_app.home()->setSelectedListType(QuranIndexModel::JuzList);
        QTRY_VERIFY(row(1));
        row(1)->forceActiveFocus(Qt::TabFocusReason);
        m_app.key(Qt::Key_F10, Qt::ShiftModifier);
        QVERIFY(menuOpen("downloadItem"));
        QCOMPARE(entry("downloadItem"), QStringLiteral("Скачать джуз 1 | 7 / 148"));
        m_app.key(Qt::Key_Escape);
    }

    // Deleting asks first; only the recitation files of the division go.
    void deleteAfterConfirmation()
    {
        for (int a = 1; a <= 7; ++a)
            QVERIFY(writeFile(m_sandbox.cached(1, a), m_sandbox.tone(1, a)));
        QVERIFY(writeFile(m_sandbox.cached(2, 1), "keep"));
        QVERIFY(writeFile(m_sandbox.documents() + "/verdani_001_001.mp3.bak", "keep"));
        const QByteArray tafsir = readFile(m_sandbox.documents() + "/quran.db");
        downloads()->rescan();
        QTRY_COMPARE(rowMark(1), QStringLiteral("скачана"));

        QVERIFY(m_app.click(row(1), Qt::RightButton));
        QVERIFY(menuOpen("removeItem"));
        QVERIFY(m_app.click(overlay("removeItem")));
        QTRY_VERIFY(shown(overlay("confirmRemoveButton")));
        QVERIFY(overlay("removeDialogText")->property("text").toString().startsWith("Файлы чтения: Сура Аль-Фатиха, "));
        // Cancelled: nothing goes.
        QVERIFY(m_app.click(overlay("cancelRemoveButton")));
        QTRY_VERIFY(!shown(overlay("cancelRemoveButton")));
        QVERIFY(QFile::exists(m_sandbox.cached(1, 1)));

        QVERIFY(m_app.click(row(1), Qt::RightButton));
        QVERIFY(menuOpen("removeItem"));
        QVERIFY(m_app.click(overlay("removeItem")));
        QTRY_VERIFY(shown(overlay("confirmRemoveButton")));
        QVERIFY(m_app.click(overlay("confirmRemoveButton")));
        QTRY_COMPARE(rowMark(1), QString());
        for (int a = 1; a <= 7; ++a)
            QVERIFY(!QFile::exists(m_sandbox.cached(1, a)));
        QCOMPARE(readFile(m_sandbox.cached(2, 1)), QByteArray("keep"));
        QCOMPARE(readFile(m_sandbox.documents() + "/verdani_001_001.mp3.bak"), QByteArray("keep"));
        QCOMPARE(readFile(m_sandbox.documents() + "/quran.db"), tafsir);
    }

    void screenshots_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("430") << QSize(430, 860);
        QTest::newRow("1280") << QSize(1280, 1024);
    }
    void screenshots()
    {
        QFETCH(QSize, size);
        const QString suffix = QString::number(size.width());
        resize(size);
        for (int a = 1; a <= 7; ++a)
            QVERIFY(writeFile(m_sandbox.cached(1, a), m_sandbox.tone(1, a)));
        for (int a = 1; a <= 12; ++a)
            QVERIFY(writeFile(m_sandbox.cached(2, a), "x"));
        downloads()->rescan();
        QTRY_COMPARE(rowMark(2), QStringLiteral("12 / 286"));
        QVERIFY(m_app.click(row(2), Qt::RightButton));
        QVERIFY(menuOpen("downloadItem"));
        m_app.saveScreenshot("download_index_marks_" + suffix);
        m_app.key(Qt::Key_Escape);
        QTRY_VERIFY(!shown(overlay("downloadItem")));

        m_sandbox.clearDocuments();
        QVERIFY(m_app.openReader(1));
        QVERIFY(m_app.click("downloadButton"));
        // The reader's own menu, opened: its enter transition over.
        QTRY_VERIFY(m_app.view(1)->property("downloadMenu").value<QQuickItem *>());
        QObject *menu
            = m_app.view(1)->property("downloadMenu").value<QQuickItem *>()->property("menu").value<QObject *>();
        QTRY_VERIFY(menu->property("opened").toBool());
        QVERIFY(menuOpen("downloadItem"));
        m_app.saveScreenshot("download_menu_" + suffix);
        server().hold = true;
        QVERIFY(m_app.click(overlay("downloadItem")));
        QTRY_COMPARE(server().waiting(), 4);
        server().release();
        QTRY_COMPARE(downloads()->filesDone(), 4);
        QTRY_COMPARE(server().waiting(), 3);
        QTRY_VERIFY(!shown(overlay("downloadItem")));
        m_app.saveScreenshot("download_progress_" + suffix);
    }
};

QTEST_MAIN(DownloadViewsTest)
#include "tst_download_views.moc"
