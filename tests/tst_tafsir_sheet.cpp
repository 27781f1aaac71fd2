#include "services/quran_database.h"
#include "support/reader_app.h"

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtQml/qqmlextensionplugin.h>

#include <sqlite3.h>

#include <optional>

Q_IMPORT_QML_PLUGIN(LumoraPlugin)

// The tafsir sheet through the real reader and the packaged database, offscreen.
class TafsirSheetTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_documents;
    ReaderApp m_app;

    // The supplied tafsir database, read here without the text store: the texts the sheet must
    // show. Nothing when the build had no data (it packaged an empty database).
    static std::optional<QString> supplied(int surah, int ayah)
    {
        const QString path = QStringLiteral(LUMORA_TAFSIR_SOURCE);
        if (!QFileInfo::exists(path))
            return std::nullopt;
        sqlite3 *db = nullptr;
        sqlite3_stmt *st = nullptr;
        int rc = sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
        if (rc == SQLITE_OK)
            rc = sqlite3_prepare_v2(db, "SELECT text FROM tafsir WHERE surah = ?1 AND ayah = ?2", -1, &st, nullptr);
        if (rc == SQLITE_OK) {
            sqlite3_bind_int(st, 1, surah);
            sqlite3_bind_int(st, 2, ayah);
            rc = sqlite3_step(st);
        }
        QString text = rc == SQLITE_ROW ? QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)))
            : rc == SQLITE_DONE         ? QuranDatabase::tafsirMissing
                                        : "(cannot read " + path + ": " + QString::fromUtf8(sqlite3_errmsg(db)) + ")";
        sqlite3_finalize(st);
        sqlite3_close(db);
        return text;
    }
    // What the sheet shows for the ayah: the supplied text, or the notice of a missing tafsir
    // when the build packaged an empty database.
    static QString expected(int surah, int ayah)
    {
        return supplied(surah, ayah).value_or(QuranDatabase::tafsirMissing);
    }
    QQuickItem *inSheet(int surah, const QString &name) const
    {
        auto *content = m_app.tafsirSheet(surah)->property("contentItem").value<QQuickItem *>();
        return m_app.find(name, content);
    }
    QString shownTitle(int surah) const { return inSheet(surah, "tafsirTitle")->property("text").toString(); }
    QString shownText(int surah) const { return inSheet(surah, "tafsirText")->property("text").toString(); }
    // The line under the title; empty when it is not shown.
    QString shownGroupNote(int surah) const
    {
        QQuickItem *note = inSheet(surah, "tafsirGroupNote");
        return note && note->isVisible() ? note->property("text").toString() : QString();
    }
    bool waitForSheet(int surah) const
    {
        return QTest::qWaitFor([&] { return ReaderApp::isOpen(m_app.tafsirSheet(surah)); });
    }
    // The sheet in place, the loading dialog gone and the sheet as wide as the window lets it be:
    // nothing over or in it is on its way.
    bool sheetAtRest(int surah) const
    {
        QObject *sheet = m_app.tafsirSheet(surah);
        const qreal width = std::min(m_app.window()->width(), 720);
        return ReaderApp::isOpen(sheet) && !ReaderApp::isShown(m_app.tafsirLoading(surah))
            && sheet->property("width").toReal() == width && inSheet(surah, "tafsirTitle")->width() == width - 40;
    }
    bool reinitializeStore()
    {
        return Startup::initializeTextStore(m_app.services()->textStore(), AssetBundle(builtAssetsRoot()),
            DocumentsFolder(m_documents.filePath("Documents")));
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_app.initialize(m_documents.filePath("Documents"))); }
    void init() { QVERIFY(m_app.load()); }
    void cleanup()
    {
        m_app.unload();
        if (!QuranDatabase::isDatabaseOpen())
            QVERIFY(reinitializeStore());
    }

    // The info button of an ayah: loading dialog, then the sheet with the ayah's own text.
    void showsTheAyahsText()
    {
        if (!supplied(2, 1))
            LUMORA_SKIP_WITHOUT_TAFSIR_DATA("built without the supplied tafsir database");
        QVERIFY(m_app.openReader(2));
        QSignalSpy loading(m_app.tafsirLoading(2), SIGNAL(aboutToShow()));
        QVERIFY(m_app.click(m_app.find("infoButton", m_app.find("ayahItem1", m_app.view(2)))));
        QCOMPARE(loading.count(), 1);
        QVERIFY(waitForSheet(2));
        QTRY_VERIFY(!ReaderApp::isShown(m_app.tafsirLoading(2)));
        QCOMPARE(shownTitle(2), QStringLiteral("Толкование Сорвина (Аят 1)"));
        QCOMPARE(shownText(2), expected(2, 1));
        QCOMPARE(m_app.tafsirSheet(2)->property("height").toReal(), m_app.window()->height() * 9.0 / 16);
    }

    // A long text scrolls under the title and the divider, which stay in place.
    void longTextScrollsUnderAFixedTitle()
    {
        if (!supplied(2, 255))
            LUMORA_SKIP_WITHOUT_TAFSIR_DATA("built without the supplied tafsir database");
        QVERIFY(m_app.openReader(2));
        m_app.state(2)->showTafsirDialog(255);
        QVERIFY(waitForSheet(2));
        QTRY_VERIFY(sheetAtRest(2));
        QCOMPARE(shownTitle(2), QStringLiteral("Толкование Сорвина (Аят 255)"));
        QCOMPARE(shownText(2), expected(2, 255));
        auto *scroll = inSheet(2, "tafsirScroll");
        QVERIFY(scroll->property("contentHeight").toReal() > scroll->height() * 2);
        m_app.saveScreenshot("tafsir_sheet_long");
        auto *title = inSheet(2, "tafsirTitle");
        auto *divider = inSheet(2, "tafsirDivider");
        const QPointF titleAt = title->mapToScene({0, 0});
        const QPointF dividerAt = divider->mapToScene({0, 0});
        const QPointF over = scroll->mapToScene({scroll->width() / 2, scroll->height() / 2});
        for (int i = 0; i < 5; ++i)
            m_app.wheel(over, -120);
        QTRY_VERIFY(scroll->property("contentY").toReal() > 50);
        QCOMPARE(title->mapToScene({0, 0}), titleAt);
        QCOMPARE(divider->mapToScene({0, 0}), dividerAt);
        // Each line 1.6 times the size.
        auto *text = inSheet(2, "tafsirText");
        const int lines = text->property("lineCount").toInt();
        QVERIFY(lines > 10);
        QVERIFY(qAbs(text->height() / lines - 14 * 1.6) < 0.5);
    }

    void shortText()
    {
        QVERIFY(m_app.openReader(90));
        m_app.state(90)->showTafsirDialog(3);
        QVERIFY(waitForSheet(90));
        QTRY_VERIFY(sheetAtRest(90));
        QCOMPARE(shownText(90), expected(90, 3));
        m_app.saveScreenshot("tafsir_sheet_short");
    }

    // No database: every ayah's sheet has its own title and the fixed notice as its text.
    void databaseNotOpen()
    {
        QVERIFY(m_app.openReader(2));
        QuranDatabase::reset();
        for (int ayah : {1, 2}) {
            QVERIFY(
                m_app.click(m_app.find("infoButton", m_app.find("ayahItem" + QString::number(ayah), m_app.view(2)))));
            QVERIFY(waitForSheet(2));
            QCOMPARE(shownTitle(2), QStringLiteral("Толкование Сорвина (Аят %1)").arg(ayah));
            QCOMPARE(shownText(2), QuranDatabase::tafsirNotInitialized);
            m_app.key(Qt::Key_Escape);
            QTRY_VERIFY(!ReaderApp::isShown(m_app.tafsirSheet(2)));
            QVERIFY(m_app.reader());
        }
    }

    // A tafsir that cannot be used says why, in a sentence after the fixed text: here a folder
    // has the copy's name (never removed to make room).
    void unusableDatabaseSaysWhy()
    {
        QTemporaryDir dir;
        const QString documents = dir.filePath("Documents");
        QVERIFY(QDir().mkpath(documents + "/quran.db"));
        const auto restore = qScopeGuard([this] {
            QuranDatabase::reset();
            QVERIFY(reinitializeStore());
        });
        QuranDatabase::reset();
        QStringList console;
        QVERIFY(!Startup::initializeTextStore(m_app.services()->textStore(), AssetBundle(builtAssetsRoot()),
            DocumentsFolder(documents), [&](const QString &line) { console << line; }));
        QCOMPARE(console.size(), 1);

        QVERIFY(m_app.openReader(2));
        m_app.state(2)->showTafsirDialog(255);
        QVERIFY(waitForSheet(2));
        QCOMPARE(shownTitle(2), QStringLiteral("Толкование Сорвина (Аят 255)"));
        QCOMPARE(shownText(2),
            QuranDatabase::tafsirNotInitialized + ". В папке документов на месте её файла quran.db находится папка.");
        QTRY_VERIFY(sheetAtRest(2));
        m_app.saveScreenshot("tafsir_sheet_unusable");
        m_app.window()->resize(1280, 1024);
        QTRY_VERIFY(sheetAtRest(2));
        m_app.saveScreenshot("tafsir_sheet_unusable_wide");
    }

    // A commentary shared by several ayahs says so under the unchanged title; one of its own, or
    // none at all, shows no such line. On a tafsir database of the test's own.
    void groupNote_data()
    {
        QTest::addColumn<int>("ayah");
        QTest::addColumn<bool>("databaseOpen");
        QTest::addColumn<QString>("note");
        QTest::addColumn<QString>("text");

        const QString shared = QStringLiteral("Общее толкование трёх аятов.");
        QTest::newRow("inside a group") << 3 << true << "Общее толкование аятов 2–4" << shared;
        QTest::newRow("a group's last ayah") << 4 << true << "Общее толкование аятов 2–4" << shared;
        QTest::newRow("an ayah of its own") << 1 << true << QString() << "Толкование первого аята.";
        QTest::newRow("an ayah of its own after a group") << 5 << true << QString() << "Толкование пятого аята.";
        QTest::newRow("no row for the ayah") << 6 << true << QString() << QuranDatabase::tafsirMissing;
        QTest::newRow("no database") << 3 << false << QString() << QuranDatabase::tafsirNotInitialized;
    }
    void groupNote()
    {
        QFETCH(int, ayah);
        QFETCH(bool, databaseOpen);
        QFETCH(QString, note);
        QFETCH(QString, text);

        QTemporaryDir dir;
        for (const QString &key : {QuranDatabase::arabicAsset, QuranDatabase::translationAsset})
            QVERIFY(writeFile(dir.filePath("app/" + key), readFile(builtAssetPath(key))));
        const QString database = dir.filePath("app/" + QuranDatabase::databaseAsset);
        QVERIFY(QDir().mkpath(QFileInfo(database).absolutePath()));
        sqlite3 *db = nullptr;
        QCOMPARE(sqlite3_open(database.toUtf8().constData(), &db), SQLITE_OK);
        const int rc = sqlite3_exec(db,
            "CREATE TABLE tafsir (surah INTEGER, ayah INTEGER, text TEXT, PRIMARY KEY (surah, ayah)) WITHOUT ROWID;"
            "INSERT INTO tafsir VALUES (2, 1, 'Толкование первого аята.'),"
            "  (2, 2, 'Общее толкование трёх аятов.'), (2, 3, 'Общее толкование трёх аятов.'),"
            "  (2, 4, 'Общее толкование трёх аятов.'), (2, 5, 'Толкование пятого аята.');",
            nullptr, nullptr, nullptr);
        sqlite3_close(db);
        QCOMPARE(rc, SQLITE_OK);
        // The store goes back to the packaged database afterwards, for the other tests.
        const auto restore = qScopeGuard([this] {
            QuranDatabase::reset();
            QVERIFY(reinitializeStore());
        });
        QuranDatabase::reset();
        QVERIFY(Startup::initializeTextStore(m_app.services()->textStore(), AssetBundle(dir.filePath("app")),
            DocumentsFolder(dir.filePath("Documents"))));
        if (!databaseOpen)
            QuranDatabase::reset();

        QVERIFY(m_app.openReader(2));
        m_app.state(2)->showTafsirDialog(ayah);
        QVERIFY(waitForSheet(2));
        QCOMPARE(shownTitle(2), QStringLiteral("Толкование Сорвина (Аят %1)").arg(ayah));
        QCOMPARE(shownGroupNote(2), note);
        QCOMPARE(shownText(2), text);
        // Between the title and the divider, which stays 10 below whatever is above it.
        auto *title = inSheet(2, "tafsirTitle");
        auto *divider = inSheet(2, "tafsirDivider");
        auto *line = inSheet(2, "tafsirGroupNote");
        const qreal titleBottom = title->mapToScene({0, title->height()}).y();
        const qreal dividerTop = divider->mapToScene({0, 0}).y();
        if (note.isEmpty()) {
            QCOMPARE(dividerTop - titleBottom, 10.0);
        } else {
            QCOMPARE(line->mapToScene({0, 0}).y(), titleBottom);
            QCOMPARE(dividerTop - line->mapToScene({0, line->height()}).y(), 10.0);
            if (ayah == 3) {
                QTRY_VERIFY(sheetAtRest(2));
                m_app.saveScreenshot("tafsir_sheet_group");
                m_app.window()->resize(1280, 1024);
                QTRY_COMPARE(inSheet(2, "tafsirTitle")->width(), 720.0 - 40);
                QTRY_VERIFY(sheetAtRest(2));
                m_app.saveScreenshot("tafsir_sheet_group_wide");
            }
        }
    }

    // Nothing is cached: a text that changes underneath is shown as it is now.
    void looksTheTextUpAgain()
    {
        QVERIFY(m_app.openReader(2));
        m_app.state(2)->showTafsirDialog(1);
        QVERIFY(waitForSheet(2));
        QCOMPARE(shownText(2), expected(2, 1));
        m_app.key(Qt::Key_Escape);
        QTRY_VERIFY(!ReaderApp::isShown(m_app.tafsirSheet(2)));
        QuranDatabase::reset();
        m_app.state(2)->showTafsirDialog(1);
        QVERIFY(waitForSheet(2));
        QCOMPARE(shownText(2), QuranDatabase::tafsirNotInitialized);
    }

    // The user dismisses the loading dialog before the text comes: the text still opens its
    // sheet, the dialog is not closed again and the reader stays.
    void dismissedLoadingDialog()
    {
        QVERIFY(m_app.openReader(2));
        QObject *loading = m_app.tafsirLoading(2);
        QSignalSpy hidden(loading, SIGNAL(aboutToHide()));
        m_app.state(2)->showTafsirDialog(7);
        QVERIFY(ReaderApp::isShown(loading));
        m_app.key(Qt::Key_Escape);  // before the lookup's completion reaches the event loop
        QCOMPARE(hidden.count(), 1);
        QVERIFY(waitForSheet(2));
        QCOMPARE(hidden.count(), 1);
        QCOMPARE(shownTitle(2), QStringLiteral("Толкование Сорвина (Аят 7)"));
        QVERIFY(m_app.reader());
        QVERIFY(m_app.view(2));
    }

    // A newer lookup owns the loading dialog: the older one's text does not close it early.
    void overlappingLookups()
    {
        QVERIFY(m_app.openReader(2));
        QObject *tafsir = m_app.tafsir(2);
        QObject *loading = m_app.tafsirLoading(2);
        QMetaObject::invokeMethod(tafsir, "showLoading", Q_ARG(QVariant, 1));
        QMetaObject::invokeMethod(tafsir, "showLoading", Q_ARG(QVariant, 2));
        QMetaObject::invokeMethod(tafsir, "showText", Q_ARG(QVariant, 1), Q_ARG(QVariant, QStringLiteral("A")),
            Q_ARG(QVariant, QStringLiteral("first")), Q_ARG(QVariant, QString()));
        QVERIFY(ReaderApp::isShown(loading));
        QMetaObject::invokeMethod(tafsir, "showText", Q_ARG(QVariant, 2), Q_ARG(QVariant, QStringLiteral("B")),
            Q_ARG(QVariant, QStringLiteral("second")), Q_ARG(QVariant, QString()));
        QTRY_VERIFY(!ReaderApp::isShown(loading));
        QVERIFY(waitForSheet(2));
        QCOMPARE(shownText(2), QStringLiteral("second"));
    }

    // The commentary can be selected with the mouse and copied with Ctrl+C.
    void selectAndCopy()
    {
        QVERIFY(m_app.openReader(2));
        m_app.state(2)->showTafsirDialog(1);
        QVERIFY(waitForSheet(2));
        QTRY_VERIFY(sheetAtRest(2));  // no dimmer of the loading dialog takes the mouse
        auto *text = inSheet(2, "tafsirText");
        const QPoint from = text->mapToScene({1, 5}).toPoint();
        const QPoint to = text->mapToScene({text->width() - 2, 60}).toPoint();
        QTest::mousePress(m_app.window(), Qt::LeftButton, {}, from);
        for (int i = 1; i <= 8; ++i)
            QTest::mouseMove(m_app.window(), from + (to - from) * i / 8);
        QTest::mouseRelease(m_app.window(), Qt::LeftButton, {}, to);
        const QString selected = text->property("selectedText").toString();
        QVERIFY(selected.size() > 20);
        QVERIFY(expected(2, 1).startsWith(selected));
        QGuiApplication::clipboard()->clear();
        m_app.key(Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QGuiApplication::clipboard()->text(), selected);
        QVERIFY(ReaderApp::isOpen(m_app.tafsirSheet(2)));
    }

    // Escape and the mouse's back button close the sheet first, then the reader.
    void closesBeforeTheReader_data()
    {
        QTest::addColumn<bool>("backButton");
        QTest::newRow("escape") << false;
        QTest::newRow("back button") << true;
    }
    void closesBeforeTheReader()
    {
        QFETCH(bool, backButton);
        QVERIFY(m_app.openReader(2));
        m_app.state(2)->showTafsirDialog(1);
        QVERIFY(waitForSheet(2));
        auto close = [&] {
            if (backButton)
                QTest::mouseClick(m_app.window(), Qt::BackButton, {}, QPoint(200, 40));
            else
                m_app.key(Qt::Key_Escape);
        };
        close();
        QTRY_VERIFY(!ReaderApp::isShown(m_app.tafsirSheet(2)));
        QVERIFY(m_app.reader());
        QTest::qWait(50);
        close();
        QTRY_VERIFY(!m_app.reader());
    }
};

QTEST_MAIN(TafsirSheetTest)
#include "tst_tafsir_sheet.moc"
