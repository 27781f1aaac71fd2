#include "app/startup.h"
#include "platform/asset_bundle.h"
#include "platform/crc32c.h"
#include "platform/documents_folder.h"
#include "services/quran_database.h"
#include "services/quran_text_assets.h"
#include "services/tafsir_database.h"
#include "services/text_asset.h"
#include "support/pipe_watch.h"
#include "support/test_support.h"
#include "support/write_faults.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>
#include <QtQml/qqmlextensionplugin.h>

#include <sqlite3.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QProcess>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <memory>
#include <optional>
#include <stdexcept>
#include <thread>
#include <utility>
#ifdef Q_OS_UNIX
#include <sys/resource.h>
#include <sys/stat.h>
#endif

Q_IMPORT_QML_PLUGIN(LumoraPlugin)

namespace {

const QString kArabic = QuranDatabase::arabicAsset;
const QString kRussian = QuranDatabase::translationAsset;
const QString kDatabase = QuranDatabase::databaseAsset;

// A copy of the packaged assets in a temporary folder, which a test may then break.
// QuranDatabase serves its own text store while it exists.
struct Fixture {
    QTemporaryDir dir;
    TextStore store;
    QString assets() const { return dir.filePath("app"); }
    QString documents() const { return dir.filePath("Documents"); }
    QString copyPath() const { return documents() + "/quran.db"; }

    // With `indexed`, the build's index of each text asset beside it, as packaged.
    explicit Fixture(bool indexed = false)
    {
        for (const QString &key : {kArabic, kRussian, kDatabase})
            writeFile(assets() + "/" + key, readFile(builtAssetPath(key)));
        if (indexed) {
            for (const QString &key : {kArabic, kRussian})
                writeFile(assets() + "/" + key + TextAsset::indexSuffix,
                    readFile(builtAssetPath(key + TextAsset::indexSuffix)));
        }
        QuranDatabase::serve(&store);
    }
    void put(const QString &key, const QByteArray &bytes) { writeFile(assets() + "/" + key, bytes); }
    void remove(const QString &key) { QFile::remove(assets() + "/" + key); }

    QStringList start(const QString &documentsPath = {})
    {
        QuranDatabase::reset();
        QStringList console;
        Startup::initializeTextStore(store, AssetBundle(assets()),
            DocumentsFolder(documentsPath.isNull() ? documents() : documentsPath),
            [&](const QString &line) { console << line; });
        return console;
    }
};

QString tafsirOf(int surah, int ayah)
{
    QString result;
    bool done = false;
    QObject context;
    QuranDatabase::getTafsir(surah, ayah, &context, [&](const QString &text) {
        result = text;
        done = true;
    });
    // Completes later on the event loop, never inside the call.
    if (done)
        return QStringLiteral("<completed synchronously>");
    if (!QTest::qWaitFor([&] { return done; }, 5000))
        return QStringLiteral("<never completed>");
    return result;
}

QString sqliteText(const QString &path, int surah, int ayah)
{
    sqlite3 *db = nullptr;
    QString text;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt *st = nullptr;
        sqlite3_prepare_v2(db, "SELECT text FROM tafsir WHERE surah = ?1 AND ayah = ?2", -1, &st, nullptr);
        sqlite3_bind_int(st, 1, surah);
        sqlite3_bind_int(st, 2, ayah);
        if (sqlite3_step(st) == SQLITE_ROW)
            text = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)));
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return text;
}

QByteArray json(const char *text)
{
    return QByteArray(text);
}

// Header, schema and tables read fine; a page in the middle is garbage. Empty when the database
// has too few pages for that.
QByteArray withDamagedPage(QByteArray bytes)
{
    const int field = quint8(bytes.at(16)) << 8 | quint8(bytes.at(17));
    const int pageSize = field == 1 ? 65536 : field;
    const int pages = int(bytes.size() / pageSize);
    if (pages < 2)
        return {};
    const int page = pages / 2;  // 0-based, never the first
    std::fill(bytes.begin() + qsizetype(page) * pageSize, bytes.begin() + qsizetype(page + 1) * pageSize, char(0x5A));
    return bytes;
}

// Runs SQL on a database file, creating it when missing.
bool runSql(const QString &path, const char *sql)
{
    sqlite3 *db = nullptr;
    bool ok = sqlite3_open(path.toUtf8().constData(), &db) == SQLITE_OK
        && sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
}

// A copy of a version-2 tafsir database as version 1 laid it out: meta.version 1, and the
// leading ayahs of a few groups carrying the commentary of the group before theirs, across a
// surah's start (36:1, 112:1–3) and inside one (2:19).
bool makeVersion1Copy(const QString &packaged, const QString &copy)
{
    QFile::remove(copy);
    QDir().mkpath(QFileInfo(copy).absolutePath());
    return QFile::copy(packaged, copy) && QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner)
        && runSql(copy,
            "UPDATE meta SET value = '1' WHERE key = 'version';"
            "UPDATE tafsir SET text = (SELECT text FROM tafsir WHERE surah = 35 AND ayah = 45)"
            "  WHERE surah = 36 AND ayah = 1;"
            "UPDATE tafsir SET text = (SELECT text FROM tafsir WHERE surah = 111 AND ayah = 5)"
            "  WHERE surah = 112 AND ayah BETWEEN 1 AND 3;"
            "UPDATE tafsir SET text = (SELECT text FROM tafsir WHERE surah = 2 AND ayah = 18)"
            "  WHERE surah = 2 AND ayah = 19;");
}

// The guard on the tafsir data the build packages: what would make it wrong to ship, empty when
// nothing. Version 1 had both faults: its version, and surahs whose first ayah carried the
// previous surah's last commentary.
QStringList tafsirDataFaults(const QString &path)
{
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return {"cannot open " + path};
    }
    QStringList faults;
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT value FROM meta WHERE key = 'version'", -1, &st, nullptr) == SQLITE_OK
        && sqlite3_step(st) == SQLITE_ROW) {
        const QString version = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)));
        bool number = false;
        if (version.trimmed().toLongLong(&number) < 2 || !number)
            faults << "meta.version is " + version + ", below 2";
    } else {
        faults << "no meta.version";
    }
    sqlite3_finalize(st);
    st = nullptr;
    const char *boundaries = "SELECT t.surah, p.ayah FROM tafsir t"
                             " JOIN tafsir p ON p.surah = t.surah - 1"
                             "  AND p.ayah = (SELECT max(ayah) FROM tafsir WHERE surah = t.surah - 1)"
                             " WHERE t.ayah = 1 AND t.text = p.text ORDER BY t.surah";
    if (sqlite3_prepare_v2(db, boundaries, -1, &st, nullptr) != SQLITE_OK) {
        faults << "cannot read the tafsir table: " + QString::fromUtf8(sqlite3_errmsg(db));
    } else {
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            const int surah = sqlite3_column_int(st, 0);
            faults << QStringLiteral("%1:1 carries the commentary of %2:%3")
                          .arg(surah)
                          .arg(surah - 1)
                          .arg(sqlite3_column_int(st, 1));
        }
        if (rc != SQLITE_DONE)
            faults << "cannot read the tafsir table: " + QString::fromUtf8(sqlite3_errmsg(db));
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    return faults;
}

int tafsirRows(const QString &path)
{
    sqlite3 *db = nullptr;
    int rows = 0;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt *st = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT count(*) FROM tafsir", -1, &st, nullptr) == SQLITE_OK
            && sqlite3_step(st) == SQLITE_ROW)
            rows = sqlite3_column_int(st, 0);
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return rows;
}

// Another program's lock on a database: a connection of its own in an exclusive transaction,
// which readers wait for and then find "database is locked".
struct DatabaseLock {
    sqlite3 *db = nullptr;
    bool held = false;
    explicit DatabaseLock(const QString &path)
    {
        held = sqlite3_open(path.toUtf8().constData(), &db) == SQLITE_OK
            && sqlite3_exec(db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    ~DatabaseLock() { release(); }
    void release()
    {
        if (held)
            sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(db);
        db = nullptr;
        held = false;
    }
};

// The lines logged under the text store's category while it lives.
struct TextStoreLog {
    static inline QStringList *lines = nullptr;
    static inline QtMessageHandler previous = nullptr;
    QStringList captured;
    TextStoreLog()
    {
        // What shows by default: nothing is turned on.
        lines = &captured;
        previous
            = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &context, const QString &message) {
                  if (lines && context.category && QByteArray(context.category) == "lumora.textstore")
                      lines->append(message);
                  else if (previous)
                      previous(type, context, message);
              });
    }
    ~TextStoreLog()
    {
        qInstallMessageHandler(previous);
        lines = nullptr;
    }
};

}  // namespace

class TextStoreTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void cleanup()
    {
        QuranDatabase::reset();
        QuranDatabase::setPageCheckStarter({});
    }

    void failingStep_data();
    void failingStep();
    void firstStartCopiesDatabaseOnce();
    void interruptedCopyLeavesNothing();
    void unusableCopyIsReplaced_data();
    void unusableCopyIsReplaced();
    void usableCopyIsKept_data();
    void usableCopyIsKept();
    void busyCopyIsLeftAlone_data();
    void busyCopyIsLeftAlone();
    void olderCopyThatCannotBeReplacedServes();
    void pageCheckOverBeforeItsContinuation_data();
    void pageCheckOverBeforeItsContinuation();
    void fullDiskNamesTheReason();
    void badAssetStopsInitialization_data();
    void badAssetStopsInitialization();
    void tafsir();
    void storeGoneLeavesTheFaceEmpty();
    void tafsirLookups_data();
    void tafsirLookups();
    void tafsirGroups_data();
    void tafsirGroups();
    void packagedTafsirData();
    void version1CopyIsReplaced();
    void tafsirDatabaseGoneBeforeItsPageCheck_data();
    void tafsirDatabaseGoneBeforeItsPageCheck();
    void ayahLookups_data();
    void ayahLookups();
    void malformedSurahLeavesOthersIntact();
    void packagedTextsAsQtReadsThem_data();
    void packagedTextsAsQtReadsThem();
    void packagedIndexMatchesItsAsset();
    void indexNotTrusted_data();
    void indexNotTrusted();
    void checksum_data();
    void checksum();
};

// Each failing step prints exactly one line, leaves what the earlier steps loaded, and the app starts.
void TextStoreTest::failingStep_data()
{
    QTest::addColumn<QString>("breakKey");
    QTest::addColumn<QByteArray>("content");  // empty: the asset is removed
    QTest::addColumn<QString>("documents");  // what is wrong with the documents folder, if anything
    QTest::addColumn<bool>("arabicLoaded");
    QTest::addColumn<bool>("translationLoaded");
    QTest::addColumn<bool>("copyPresent");
    QTest::addColumn<QString>("messagePart");
    QTest::addColumn<QString>("tafsir");  // what the tafsir says after the fixed text

    QTest::newRow("arabic missing") << kArabic << QByteArray() << QString() << false << false << false
                                    << "quran_kfgqpc.json" << QString();
    QTest::newRow("arabic not JSON") << kArabic << json("{\"1\": [") << QString() << false << false << false
                                     << "quran_kfgqpc.json" << QString();
    QTest::newRow("arabic not an object")
        << kArabic << json("[[\"a\"]]") << QString() << false << false << false << "not a JSON object" << QString();
    QTest::newRow("translation missing") << kRussian << QByteArray() << QString() << true << false << false
                                         << "ru_tarsen.json" << QString();
    QTest::newRow("translation not JSON")
        << kRussian << json("nope") << QString() << true << false << false << "ru_tarsen.json" << QString();
    QTest::newRow("translation not an object")
        << kRussian << json("[]") << QString() << true << false << false << "not a JSON object" << QString();
    // The tafsir's own step: the reader is told why, in a sentence of its own.
    QTest::newRow("no documents folder") << QString() << QByteArray() << "unavailable" << true << true << false
                                         << "Documents"
                                         << ". Папка документов недоступна.";
    QTest::newRow("database asset missing")
        << kDatabase << QByteArray() << QString() << true << true << false << "quran.db"
        << ". Её нет среди файлов программы.";
    QTest::newRow("a folder named quran.db")
        << QString() << QByteArray() << "folder" << true << true << false << "quran.db"
        << ". В папке документов на месте её файла quran.db находится папка.";
    QTest::newRow("read-only documents folder")
        << QString() << QByteArray() << "read-only" << true << true << false << "quran.db"
        << ". Папка документов закрыта для записи, и скопировать её туда не удалось.";
}

void TextStoreTest::failingStep()
{
    QFETCH(QString, breakKey);
    QFETCH(QByteArray, content);
    QFETCH(QString, documents);
    QFETCH(bool, arabicLoaded);
    QFETCH(bool, translationLoaded);
    QFETCH(bool, copyPresent);
    QFETCH(QString, messagePart);
    QFETCH(QString, tafsir);

    Fixture f;
    if (!breakKey.isEmpty())
        content.isEmpty() ? f.remove(breakKey) : f.put(breakKey, content);
    QString folder = f.documents();
    if (documents == "unavailable") {
        // A path below a plain file can never become a folder, not even for root.
        writeFile(f.dir.filePath("blocker"), "x");
        folder = f.dir.filePath("blocker/Documents");
    } else if (documents == "folder") {
        QVERIFY(QDir().mkpath(f.copyPath()));
        QVERIFY(writeFile(f.copyPath() + "/mine.txt", "mine"));
    }
#ifdef Q_OS_UNIX
    std::optional<ReadOnlyFolder> readOnly;
    if (documents == "read-only") {
        readOnly.emplace(f.documents());
        if (!readOnly->made())
            QSKIP(qPrintable("no read-only folder here: " + readOnly->problem()));
    }
#else
    if (documents == "read-only")
        QSKIP("a read-only folder is made the POSIX way");
#endif

    // As the app starts: the root's QML compiles meanwhile, and none of it is made until the
    // store has finished, however it finished.
    AppServices services(Startup::standardParts(AssetBundle(f.assets())));
    QQmlApplicationEngine engine;
    Startup::compileRoot(engine);
    const QStringList console = f.start(folder);
    QVERIFY(engine.rootObjects().isEmpty());
    QVERIFY(QGuiApplication::topLevelWindows().isEmpty());
    QCOMPARE(console.size(), 1);
    QVERIFY2(console.first().startsWith("Database init error: "), qPrintable(console.first()));
    QVERIFY2(console.first().contains(messagePart, Qt::CaseInsensitive), qPrintable(console.first()));

    const QList<AyahRecord> fatiha = QuranDatabase::getAyahsForSurah(1);
    QCOMPARE(fatiha.size(), arabicLoaded ? 7 : 0);
    if (arabicLoaded)
        QCOMPARE(fatiha.first().russian == QuranDatabase::missingTranslation, !translationLoaded);
    QCOMPARE(QFileInfo(f.copyPath()).isFile(), copyPresent);
    QVERIFY(!QuranDatabase::isDatabaseOpen());
    QCOMPARE(tafsirOf(1, 1), QuranDatabase::tafsirNotInitialized + tafsir);
    if (documents == "folder")
        QCOMPARE(readFile(f.copyPath() + "/mine.txt"), QByteArray("mine"));

    // The application still starts on top of whatever was left.
    QVERIFY(Startup::loadRoot(engine, services));
    auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().constFirst());
    QVERIFY(window);
    QCOMPARE(window->title(), QStringLiteral("Lumora"));
}

void TextStoreTest::firstStartCopiesDatabaseOnce()
{
    Fixture f;
    QVERIFY(!QFileInfo::exists(f.documents()));  // a new account may have no documents folder
    QCOMPARE(f.start(), QStringList());
    QVERIFY(QuranDatabase::isDatabaseOpen());
    QCOMPARE(readFile(f.copyPath()), readFile(builtAssetPath(kDatabase)));
    // Written through a temporary file that is gone afterwards.
    QCOMPARE(QDir(f.documents()).entryList(QDir::Files), QStringList {"quran.db"});

    const QDateTime old = QDateTime::currentDateTimeUtc().addDays(-30);
    {
        QFile copy(f.copyPath());
        QVERIFY(copy.open(QIODevice::ReadWrite));
        QVERIFY(copy.setFileTime(old, QFileDevice::FileModificationTime));
    }
    QCOMPARE(f.start(), QStringList());
    QCOMPARE(QFileInfo(f.copyPath()).lastModified().toUTC(), old);
    QVERIFY(QuranDatabase::isDatabaseOpen());
}

// A write that fails half-way (here: a file-size limit, as on a full disk) must not leave a
// truncated quran.db, which every later start would open and never replace.
void TextStoreTest::interruptedCopyLeavesNothing()
{
#ifndef Q_OS_UNIX
    QSKIP("the write is cut short with a POSIX file-size limit");
#else
    Fixture f;
    QVERIFY(QDir().mkpath(f.documents()));
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit previous {};
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &previous), 0);
    rlimit limited = previous;
    // Half the database: the write stops in the middle, whatever the packaged file's size.
    limited.rlim_cur = rlim_t(std::max<qint64>(1, QFileInfo(builtAssetPath(kDatabase)).size() / 2));
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &limited), 0);
    const QStringList console = f.start();
    setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, previousHandler);

    QCOMPARE(console.size(), 1);
    QVERIFY2(console.first().startsWith("Database init error: Cannot write"), qPrintable(console.first()));
    QVERIFY2(console.first().endsWith(QString::fromLocal8Bit(std::strerror(EFBIG))), qPrintable(console.first()));
    QCOMPARE(QuranDatabase::getAyahsForSurah(1).size(), 7);
    QVERIFY(!QuranDatabase::isDatabaseOpen());
    QCOMPARE(QDir(f.documents()).entryList(QDir::Files | QDir::Hidden), QStringList());

    // The next start copies it whole.
    QCOMPARE(f.start(), QStringList());
    QCOMPARE(readFile(f.copyPath()), readFile(builtAssetPath(kDatabase)));
#endif
}

// A copy that cannot serve is replaced from the packaged database at the next start: one line
// in the log, nothing on the console, and the tafsir works again.
void TextStoreTest::unusableCopyIsReplaced_data()
{
    QTest::addColumn<QString>("damage");
    QTest::newRow("random bytes") << "random";
    QTest::newRow("empty file") << "empty";
    QTest::newRow("foreign text") << "text";
    QTest::newRow("truncated copy") << "truncated";
    QTest::newRow("no tafsir table") << "no table";
    QTest::newRow("tafsir table without its columns") << "no columns";
    QTest::newRow("older version") << "older";
    QTest::newRow("damaged pages, found in the background") << "pages";
    // Not a file of its own: replaced, never written through, and a pipe is never opened.
    QTest::newRow("a link to a database outside the folder") << "link";
    QTest::newRow("a link to a usable copy outside the folder") << "usable link";
    QTest::newRow("a link to nothing") << "dangling link";
    QTest::newRow("a pipe") << "pipe";
}

void TextStoreTest::unusableCopyIsReplaced()
{
    QFETCH(QString, damage);
    Fixture f;
    QVERIFY(QDir().mkpath(f.documents()));
    const QByteArray packaged = readFile(builtAssetPath(kDatabase));
    if (damage == "random") {
        QByteArray bytes(64 * 1024, Qt::Uninitialized);
        QRandomGenerator(7).fillRange(reinterpret_cast<quint32 *>(bytes.data()), bytes.size() / 4);
        QVERIFY(writeFile(f.copyPath(), bytes));
    } else if (damage == "empty") {
        QVERIFY(writeFile(f.copyPath(), {}));
    } else if (damage == "text") {
        QVERIFY(writeFile(f.copyPath(), QByteArray("this is not a database, just some text\n").repeated(200)));
    } else if (damage == "truncated") {
        QVERIFY(writeFile(f.copyPath(), packaged.left(packaged.size() / 2)));
    } else if (damage == "no table") {
        QVERIFY(runSql(f.copyPath(), "CREATE TABLE notes (x TEXT); INSERT INTO notes VALUES ('mine');"));
    } else if (damage == "no columns") {
        QVERIFY(runSql(f.copyPath(),
            "CREATE TABLE tafsir (sura INTEGER, aya INTEGER, body TEXT);"
            "INSERT INTO tafsir VALUES (2, 255, 'x');"));
    } else if (damage == "pages") {
        const QByteArray bytes = withDamagedPage(packaged);
        QVERIFY(!bytes.isEmpty());
        QVERIFY(writeFile(f.copyPath(), bytes));
    } else if (damage == "older") {
        // Both carry a version; the packaged one is newer.
        QVERIFY(runSql(f.assets() + "/" + kDatabase, "INSERT OR REPLACE INTO meta VALUES ('version', '3')"));
        QVERIFY(QFile::copy(f.assets() + "/" + kDatabase, f.copyPath()));
        QVERIFY(runSql(f.copyPath(), "INSERT OR REPLACE INTO meta VALUES ('version', '2')"));
    }
    // Someone's own database elsewhere, which the link would have let the copy overwrite.
    const QString outside = f.dir.filePath("elsewhere/notes.db");
    QVERIFY(QDir().mkpath(QFileInfo(outside).path()));
    if (damage == "link")
        QVERIFY(runSql(outside, "CREATE TABLE notes (x TEXT); INSERT INTO notes VALUES ('mine');"));
    if (damage == "usable link")
        QVERIFY(QFile::copy(f.assets() + "/" + kDatabase, outside));
    if (damage.contains("link"))
        QVERIFY(QFile::link(outside, f.copyPath()));
    const QByteArray outsideBefore = readFile(outside);
#ifdef Q_OS_UNIX
    std::optional<PipeWatch> pipe;
    if (damage == "pipe") {
        pipe.emplace(f.copyPath());
        QVERIFY(pipe->made());
    }
#else
    if (damage == "pipe")
        QSKIP("named pipes are POSIX");
#endif
    const QByteArray expected = readFile(f.assets() + "/" + kDatabase);

    const QByteArray damaged = damage == "pipe" ? QByteArray() : readFile(f.copyPath());
    bool checkStarted = false;
    QuranDatabase::setPageCheckStarter([&](std::function<QString()> check) {
        checkStarted = true;
        return QtConcurrent::run(std::move(check));
    });

    TextStoreLog log;
    const QStringList console = f.start();
    if (damage == "pages") {
        // Found in the background, after the start: the start itself neither checks the pages
        // nor replaces the copy, which serves until the check says otherwise.
        QVERIFY(!checkStarted);
        QCOMPARE(log.captured, QStringList());
        QVERIFY(readFile(f.copyPath()) == damaged);
        QVERIFY(QuranDatabase::isDatabaseOpen());
        QTRY_COMPARE_WITH_TIMEOUT(log.captured.size(), 1, 20000);
        QVERIFY(checkStarted);
    } else {
        QuranDatabase::finishBackgroundCheck();
    }
    QCOMPARE(console, QStringList());
    QCOMPARE(log.captured.size(), 1);
    QVERIFY2(log.captured.first().contains("Replaced the tafsir database"), qPrintable(log.captured.first()));
    QVERIFY2(!log.captured.first().contains('\n'), qPrintable(log.captured.first()));
    QVERIFY(QuranDatabase::isDatabaseOpen());
    QCOMPARE(readFile(f.copyPath()), expected);
    QCOMPARE(QDir(f.documents()).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList {"quran.db"});
    QVERIFY(!QFileInfo(f.copyPath()).isSymLink());
    QCOMPARE(readFile(outside), outsideBefore);
    QCOMPARE(QFileInfo::exists(outside), damage.endsWith("link") && damage != "dangling link");
#ifdef Q_OS_UNIX
    QVERIFY(!pipe || !pipe->opened());
#endif
    QCOMPARE(tafsirOf(2, 255),
        sqliteText(builtAssetPath(kDatabase), 2, 255).isEmpty() ? QuranDatabase::tafsirMissing
                                                                : sqliteText(builtAssetPath(kDatabase), 2, 255));

    // Healed for good: the next start keeps it.
    log.captured.clear();
    QCOMPARE(f.start(), QStringList());
    QuranDatabase::finishBackgroundCheck();
    QCOMPARE(log.captured, QStringList());
}

// A healthy copy stays exactly as it is: same file, same time, whatever its version says.
void TextStoreTest::usableCopyIsKept_data()
{
    QTest::addColumn<QString>("copyVersion");  // empty: none
    QTest::addColumn<QString>("packagedVersion");  // empty: none
    QTest::newRow("no versions") << QString() << QString();
    QTest::newRow("copy without a version") << QString() << "3";
    QTest::newRow("same version") << "3"
                                  << "3";
    QTest::newRow("newer copy") << "4"
                                << "3";
    QTest::newRow("packaged without a version") << "3" << QString();
    QTest::newRow("version not a number") << "three"
                                          << "3";
}

void TextStoreTest::usableCopyIsKept()
{
    QFETCH(QString, copyVersion);
    QFETCH(QString, packagedVersion);
    Fixture f;
    QVERIFY(QDir().mkpath(f.documents()));
    const QString packaged = f.assets() + "/" + kDatabase;
    QVERIFY(QFile::copy(packaged, f.copyPath()));
    auto setVersion = [](const QString &path, const QString &version) {
        return runSql(path,
            qPrintable(version.isEmpty() ? QStringLiteral("DELETE FROM meta WHERE key = 'version'")
                                         : "INSERT OR REPLACE INTO meta VALUES ('version', '" + version + "')"));
    };
    QVERIFY(setVersion(f.copyPath(), copyVersion));
    QVERIFY(setVersion(packaged, packagedVersion));
    const QDateTime old = QDateTime::currentDateTimeUtc().addDays(-30);
    {
        QFile copy(f.copyPath());
        QVERIFY(copy.open(QIODevice::ReadWrite));
        QVERIFY(copy.setFileTime(old, QFileDevice::FileModificationTime));
    }
    const QByteArray before = readFile(f.copyPath());
#ifdef Q_OS_UNIX
    struct stat st { };
    QCOMPARE(::stat(QFile::encodeName(f.copyPath()).constData(), &st), 0);
    const ino_t inode = st.st_ino;
#endif

    TextStoreLog log;
    QCOMPARE(f.start(), QStringList());
    QuranDatabase::finishBackgroundCheck();  // the check of its pages finds nothing either
    QVERIFY2(log.captured.isEmpty(), qPrintable(log.captured.join('\n')));
    QVERIFY(QuranDatabase::isDatabaseOpen());
    QCOMPARE(readFile(f.copyPath()), before);
    QCOMPARE(QFileInfo(f.copyPath()).lastModified().toUTC(), old);
#ifdef Q_OS_UNIX
    QCOMPARE(::stat(QFile::encodeName(f.copyPath()).constData(), &st), 0);
    QCOMPARE(st.st_ino, inode);  // not written again under the same name
#endif
}

// Another program's lock makes a copy busy, not damaged: its reads wait a moment for the lock,
// and a copy still held then is left alone for the run (not open, not replaced, nothing on the
// console); the tafsir says so when asked for. The check of its pages finds nothing either.
void TextStoreTest::busyCopyIsLeftAlone_data()
{
    QTest::addColumn<QString>("lock");
    QTest::newRow("held through the start") << "start";
    QTest::newRow("let go within the wait") << "let go";
    QTest::newRow("held while its pages are checked") << "page check";
}

void TextStoreTest::busyCopyIsLeftAlone()
{
    QFETCH(QString, lock);
    Fixture f;
    QVERIFY(QDir().mkpath(f.documents()));
    // A copy that may hold more than the packaged one: losing it loses the reader's data.
    QVERIFY(QFile::copy(f.assets() + "/" + kDatabase, f.copyPath()));
    QVERIFY(runSql(f.copyPath(), "INSERT OR REPLACE INTO meta VALUES ('note', 'the reader''s own')"));
    const QByteArray before = readFile(f.copyPath());
#ifdef Q_OS_UNIX
    struct stat st { };
    QCOMPARE(::stat(QFile::encodeName(f.copyPath()).constData(), &st), 0);
    const ino_t inode = st.st_ino;
#endif

    std::optional<DatabaseLock> held;
    std::thread letGo;
    if (lock == "start") {
        held.emplace(f.copyPath());
    } else if (lock == "let go") {
        held.emplace(f.copyPath());
        // A tenth of the wait; the start is then already waiting, or finds no lock.
        letGo = std::thread([&held] {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            held->release();
        });
    }
    QVERIFY(!held || held->held);
    int checks = 0;
    QuranDatabase::setPageCheckStarter([&](std::function<QString()> check) {
        ++checks;
        std::optional<DatabaseLock> during;
        if (lock == "page check") {
            during.emplace(f.copyPath());
            if (!during->held)
                return QtFuture::makeReadyFuture(QStringLiteral("<the test could not lock the copy>"));
        }
        return QtFuture::makeReadyFuture(check());
    });

    TextStoreLog log;
    QCOMPARE(f.start(), QStringList());
    if (letGo.joinable())
        letGo.join();
    QuranDatabase::finishBackgroundCheck();
    QCOMPARE(log.captured, QStringList());
    QCOMPARE(checks, lock == "start" ? 0 : 1);
    QCOMPARE(QuranDatabase::isDatabaseOpen(), lock != "start");
    if (lock == "start")
        QCOMPARE(tafsirOf(2, 255), TafsirDatabase::tafsirBusy);
    held.reset();
    QVERIFY(readFile(f.copyPath()) == before);
#ifdef Q_OS_UNIX
    QCOMPARE(::stat(QFile::encodeName(f.copyPath()).constData(), &st), 0);
    QCOMPARE(st.st_ino, inode);
#endif

    // Free again at the next start: opened as it is.
    QCOMPARE(f.start(), QStringList());
    QVERIFY(QuranDatabase::isDatabaseOpen());
    QVERIFY(readFile(f.copyPath()) == before);
}

// A healthy copy older than the packaged one that cannot be replaced (here every write stops
// half-way) still serves, with one line in the log that shows by default.
void TextStoreTest::olderCopyThatCannotBeReplacedServes()
{
#ifndef Q_OS_UNIX
    QSKIP("the write is cut short with a POSIX file-size limit");
#else
    Fixture f;
    QVERIFY(QDir().mkpath(f.documents()));
    QVERIFY(runSql(f.assets() + "/" + kDatabase, "INSERT OR REPLACE INTO meta VALUES ('version', '3')"));
    QVERIFY(QFile::copy(f.assets() + "/" + kDatabase, f.copyPath()));
    QVERIFY(runSql(f.copyPath(), "INSERT OR REPLACE INTO meta VALUES ('version', '2')"));
    const QByteArray before = readFile(f.copyPath());
    TextStoreLog log;
    QStringList console;
    {
        FileSizeLimit limit(before.size() / 2);
        QVERIFY(limit.isSet());
        console = f.start();
    }
    QCOMPARE(console, QStringList());
    QCOMPARE(log.captured.size(), 1);
    QVERIFY2(log.captured.first().contains("is used as it is: version 2 is older than the packaged 3"),
        qPrintable(log.captured.first()));
    QVERIFY(QuranDatabase::isDatabaseOpen());
    QVERIFY(readFile(f.copyPath()) == before);
    QCOMPARE(QDir(f.documents()).entryList(QDir::Files | QDir::Hidden), QStringList {"quran.db"});
    QCOMPARE(tafsirOf(2, 255),
        sqliteText(builtAssetPath(kDatabase), 2, 255).isEmpty() ? QuranDatabase::tafsirMissing
                                                                : sqliteText(builtAssetPath(kDatabase), 2, 255));
#endif
}

// A worker ends a task in two steps: the future reads as finished (its waiters wake), then the
// future's continuations run. The page check may be anywhere in that when the app attaches its
// own: its outcome is applied once all the same, from the event loop.
void TextStoreTest::pageCheckOverBeforeItsContinuation_data()
{
    QTest::addColumn<bool>("damagedPages");
    QTest::addColumn<bool>("continuationsPending");  // the second step comes after the app's attach
    QTest::newRow("over, sound copy") << false << false;
    QTest::newRow("over, damaged pages") << true << false;
    QTest::newRow("ending, sound copy") << false << true;
    QTest::newRow("ending, damaged pages") << true << true;
}

void TextStoreTest::pageCheckOverBeforeItsContinuation()
{
    QFETCH(bool, damagedPages);
    QFETCH(bool, continuationsPending);
    Fixture f;
    QVERIFY(QDir().mkpath(f.documents()));
    const QByteArray packaged = readFile(f.assets() + "/" + kDatabase);
    const QByteArray copy = damagedPages ? withDamagedPage(packaged) : packaged;
    QVERIFY(!copy.isEmpty());
    QVERIFY(writeFile(f.copyPath(), copy));

    // The two steps, apart and in a fixed order.
    struct Ending : QFutureInterface<QString> {
        using QFutureInterfaceBase::runContinuation;
    };
    int started = 0;
    QuranDatabase::setPageCheckStarter([&](std::function<QString()> check) {
        ++started;
        Ending ending;
        ending.reportStarted();
        ending.reportResult(check());
        ending.QFutureInterfaceBase::reportFinished();
        if (continuationsPending)
            QTimer::singleShot(0, qApp, [ending] { ending.runContinuation(); });
        else
            ending.runContinuation();
        return ending.future();
    });
    TextStoreLog log;
    QCOMPARE(f.start(), QStringList());
    // The app's own path: the delayed start of the check.
    QTRY_COMPARE_WITH_TIMEOUT(started, 1, 20000);
    if (damagedPages)
        QTRY_COMPARE_WITH_TIMEOUT(log.captured.size(), 1, 5000);
    QTest::qWait(50);
    QuranDatabase::finishBackgroundCheck();  // nothing left to apply
    QCOMPARE(started, 1);
    QCOMPARE(log.captured.size(), damagedPages ? 1 : 0);
    QVERIFY(readFile(f.copyPath()) == packaged);
    QVERIFY(QuranDatabase::isDatabaseOpen());
    QCOMPARE(tafsirOf(2, 255),
        sqliteText(builtAssetPath(kDatabase), 2, 255).isEmpty() ? QuranDatabase::tafsirMissing
                                                                : sqliteText(builtAssetPath(kDatabase), 2, 255));
}

// The documents folder on a full disk: nothing partial is left, and the line names the reason.
void TextStoreTest::fullDiskNamesTheReason()
{
#ifndef Q_OS_LINUX
    QSKIP("a small file system to fill is made with a Linux tmpfs mount");
#else
    Fixture f;
    QVERIFY(QDir().mkpath(f.documents()));
    const qint64 databaseSize = QFileInfo(builtAssetPath(kDatabase)).size();
    if (databaseSize < 3 * 4096)
        QSKIP("the packaged database is too small to fill a file system with");
    QProcess mount;
    mount.start("mount",
        {"-t", "tmpfs", "-o", "size=" + QString::number(databaseSize / 2 / 4096 * 4096), "lumora-full", f.documents()});
    if (!mount.waitForFinished(10000) || mount.exitStatus() != QProcess::NormalExit || mount.exitCode() != 0)
        QSKIP(qPrintable("cannot mount a small tmpfs here: "
            + QString::fromLocal8Bit(mount.readAllStandardError()).trimmed() + mount.errorString()));
    const auto unmount = qScopeGuard([&] { QProcess::execute("umount", {f.documents()}); });

    const QStringList console = f.start();
    QCOMPARE(console.size(), 1);
    QVERIFY2(console.first().startsWith("Database init error: Cannot write " + f.copyPath() + ": "),
        qPrintable(console.first()));
    QVERIFY2(console.first().endsWith(QString::fromLocal8Bit(std::strerror(ENOSPC))), qPrintable(console.first()));
    QVERIFY2(!console.first().contains("Unknown error"), qPrintable(console.first()));
    QCOMPARE(QDir(f.documents()).entryList(QDir::Files | QDir::Hidden), QStringList());
    QCOMPARE(QuranDatabase::getAyahsForSurah(1).size(), 7);
    QVERIFY(!QuranDatabase::isDatabaseOpen());
#endif
}

void TextStoreTest::tafsir()
{
    QuranDatabase::reset();
    QCOMPARE(tafsirOf(2, 255), QuranDatabase::tafsirNotInitialized);

    Fixture f;
    QCOMPARE(f.start(), QStringList());
    const QString expected = sqliteText(builtAssetPath(kDatabase), 2, 255);
    if (expected.isEmpty())
        LUMORA_SKIP_WITHOUT_TAFSIR_DATA(
            "the packaged tafsir database has no rows (the data file was absent at build time)");
    QCOMPARE(tafsirOf(2, 255), expected);
    QCOMPARE(tafsirOf(114, 6), sqliteText(builtAssetPath(kDatabase), 114, 6));
    QCOMPARE(tafsirOf(2, 287), QuranDatabase::tafsirMissing);
    QCOMPARE(tafsirOf(0, 1), QuranDatabase::tafsirMissing);
    QCOMPARE(tafsirOf(-5, -5), QuranDatabase::tafsirMissing);

    // A caller that is gone by the time the lookup runs is not called back.
    bool called = false;
    {
        QObject context;
        QuranDatabase::getTafsir(1, 1, &context, [&](const QString &) { called = true; });
    }
    QTest::qWait(50);
    QVERIFY(!called);
}

// The static face answers from the store it serves; once that store is gone, as a store never
// initialised, a lookup asked for before included, and it initialises nothing.
void TextStoreTest::storeGoneLeavesTheFaceEmpty()
{
    auto f = std::make_unique<Fixture>();
    QCOMPARE(f->start(), QStringList());
    QCOMPARE(QuranDatabase::getAyahsForSurah(1).size(), 7);
    QVERIFY(QuranDatabase::isDatabaseOpen());
    QString pending;
    QObject context;
    QuranDatabase::getTafsir(1, 1, &context, [&](const QString &text) { pending = text; });
    const QString documents = f->documents();
    f.reset();

    QTRY_COMPARE(pending, QuranDatabase::tafsirNotInitialized);
    QVERIFY(QuranDatabase::getAyahsForSurah(1).isEmpty());
    QVERIFY(!QuranDatabase::isDatabaseOpen());
    QVERIFY(!QuranDatabase::getTafsirGroup(1, 1));
    QVERIFY_THROWS_EXCEPTION(
        std::runtime_error, QuranDatabase::initialize(AssetBundle(builtAssetsRoot()), DocumentsFolder(documents)));
    QVERIFY(QuranDatabase::getAyahsForSurah(1).isEmpty());
}

// The tafsir database alone, on a small database of its own: each way a lookup ends.
void TextStoreTest::tafsirLookups_data()
{
    QTest::addColumn<bool>("open");
    QTest::addColumn<int>("surah");
    QTest::addColumn<int>("ayah");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<bool>("warned");

    QTest::newRow("the ayah's row") << true << 2 << 255 << "Аят аль-Курси: 'толкование'\nвторая строка" << false;
    QTest::newRow("another surah's row") << true << 114 << 6 << "последний аят" << false;
    QTest::newRow("no row for the ayah") << true << 2 << 287 << TafsirDatabase::tafsirMissing << false;
    QTest::newRow("surah 0") << true << 0 << 1 << TafsirDatabase::tafsirMissing << false;
    QTest::newRow("negative numbers") << true << -5 << -5 << TafsirDatabase::tafsirMissing << false;
    QTest::newRow("a row without a text") << true << 1 << 1 << TafsirDatabase::tafsirMissing << false;
    QTest::newRow("a row whose text cannot be read") << true << 1 << 2 << TafsirDatabase::tafsirFailed << true;
    QTest::newRow("not open") << false << 2 << 255 << TafsirDatabase::tafsirNotInitialized << false;
}

void TextStoreTest::tafsirLookups()
{
    QFETCH(bool, open);
    QFETCH(int, surah);
    QFETCH(int, ayah);
    QFETCH(QString, expected);
    QFETCH(bool, warned);

    Fixture f;
    // A row's long text runs over a chain of pages, one of which is then garbage: that row's
    // query fails while the schema and the other rows read fine.
    const QString database = f.assets() + "/" + kDatabase;
    f.remove(kDatabase);
    QVERIFY(runSql(database,
        "PRAGMA page_size = 4096;"
        "CREATE TABLE tafsir (surah INTEGER, ayah INTEGER, text TEXT);"
        "INSERT INTO tafsir VALUES (2, 255, 'Аят аль-Курси: ''толкование''' || char(10) || 'вторая строка'),"
        "  (114, 6, 'последний аят'), (1, 1, NULL),"
        "  (1, 2, replace(hex(zeroblob(50000)), '00', 'ab'));"));
    const QByteArray damaged = withDamagedPage(readFile(database));
    QVERIFY(!damaged.isEmpty());
    QVERIFY(writeFile(database, damaged));

    TafsirDatabase tafsir;
    if (open)
        tafsir.open(AssetBundle(f.assets()), DocumentsFolder(f.documents()));
    QCOMPARE(tafsir.isOpen(), open);
    TextStoreLog log;
    QCOMPARE(tafsir.lookup(surah, ayah), expected);
    QCOMPARE(log.captured.size(), warned ? 1 : 0);
    if (warned)
        QVERIFY2(log.captured.first().contains("Tafsir lookup failed"), qPrintable(log.captured.first()));
    // The connection stays usable after a failed query.
    if (open)
        QCOMPARE(tafsir.lookup(114, 6), QStringLiteral("последний аят"));
}

// Which ayahs share an ayah's commentary, on a small database of its own: a run of equal texts
// in one surah, broken by another text, a missing row or the surah's end.
void TextStoreTest::tafsirGroups_data()
{
    QTest::addColumn<bool>("open");
    QTest::addColumn<int>("surah");
    QTest::addColumn<int>("ayah");
    QTest::addColumn<int>("first");  // 0: no group
    QTest::addColumn<int>("last");
    QTest::addColumn<bool>("warned");

    QTest::newRow("inside a group") << true << 2 << 4 << 3 << 5 << false;
    QTest::newRow("a group's first ayah") << true << 2 << 3 << 3 << 5 << false;
    QTest::newRow("a group's last ayah") << true << 2 << 5 << 3 << 5 << false;
    QTest::newRow("the same text further on is another group") << true << 2 << 7 << 7 << 7 << false;
    QTest::newRow("an ayah of its own before a group") << true << 2 << 2 << 2 << 2 << false;
    QTest::newRow("groups never cross surahs: last ayah") << true << 1 << 7 << 6 << 7 << false;
    QTest::newRow("groups never cross surahs: first ayah") << true << 2 << 1 << 1 << 1 << false;
    QTest::newRow("a missing row ends a group") << true << 2 << 9 << 8 << 9 << false;
    QTest::newRow("after the missing row") << true << 2 << 11 << 11 << 12 << false;
    QTest::newRow("no row for the ayah") << true << 2 << 10 << 0 << 0 << false;
    QTest::newRow("surah 0") << true << 0 << 1 << 0 << 0 << false;
    QTest::newRow("rows without a text share nothing") << true << 3 << 1 << 1 << 1 << false;
    QTest::newRow("a row whose text cannot be read") << true << 4 << 1 << 0 << 0 << true;
    QTest::newRow("not open") << false << 2 << 4 << 0 << 0 << false;
}

void TextStoreTest::tafsirGroups()
{
    QFETCH(bool, open);
    QFETCH(int, surah);
    QFETCH(int, ayah);
    QFETCH(int, first);
    QFETCH(int, last);
    QFETCH(bool, warned);

    Fixture f;
    const QString database = f.assets() + "/" + kDatabase;
    f.remove(kDatabase);
    QVERIFY(runSql(database,
        "PRAGMA page_size = 4096;"
        "CREATE TABLE tafsir (surah INTEGER, ayah INTEGER, text TEXT, PRIMARY KEY (surah, ayah)) WITHOUT ROWID;"
        "INSERT INTO tafsir VALUES (1, 5, 'пятый'), (1, 6, 'конец суры'), (1, 7, 'конец суры'),"
        "  (2, 1, 'конец суры'), (2, 2, 'второй'), (2, 3, 'общий'), (2, 4, 'общий'), (2, 5, 'общий'),"
        "  (2, 6, 'шестой'), (2, 7, 'общий'), (2, 8, 'после'), (2, 9, 'после'), (2, 11, 'после'),"
        "  (2, 12, 'после'),"
        "  (3, 1, NULL), (3, 2, NULL),"
        "  (4, 1, replace(hex(zeroblob(50000)), '00', 'ab'));"));
    const QByteArray damaged = withDamagedPage(readFile(database));
    QVERIFY(!damaged.isEmpty());
    QVERIFY(writeFile(database, damaged));

    TafsirDatabase tafsir;
    if (open)
        tafsir.open(AssetBundle(f.assets()), DocumentsFolder(f.documents()));
    QCOMPARE(tafsir.isOpen(), open);
    TextStoreLog log;
    const std::optional<AyahRange> group = tafsir.groupOf(surah, ayah);
    QCOMPARE(group.has_value(), first != 0);
    if (group) {
        QCOMPARE(group->first, first);
        QCOMPARE(group->last, last);
    }
    QCOMPARE(log.captured.size(), warned ? 1 : 0);
    if (warned)
        QVERIFY2(log.captured.first().contains("Tafsir group lookup failed"), qPrintable(log.captured.first()));
    // The connection stays usable after a failed query.
    if (open)
        QCOMPARE(tafsir.groupOf(2, 3), (AyahRange {3, 5}));
}

// The guard on the packaged tafsir data: version 2 or later, and no surah starting with the
// previous surah's last commentary. It fails on a copy laid out as version 1 was.
void TextStoreTest::packagedTafsirData()
{
    const QString packaged = builtAssetPath(kDatabase);
    if (tafsirRows(packaged) == 0)
        LUMORA_SKIP_WITHOUT_TAFSIR_DATA(
            "the packaged tafsir database has no rows (the data file was absent at build time)");
    QCOMPARE(tafsirDataFaults(packaged), QStringList());

    QTemporaryDir dir;
    const QString version1 = dir.filePath("version1.db");
    QVERIFY(makeVersion1Copy(packaged, version1));
    QCOMPARE(tafsirDataFaults(version1),
        (QStringList {"meta.version is 1, below 2", "36:1 carries the commentary of 35:45",
            "112:1 carries the commentary of 111:5"}));

    // The groups of the packaged data through the text store.
    Fixture f;
    QCOMPARE(f.start(), QStringList());
    QCOMPARE(QuranDatabase::getTafsirGroup(2, 52), (AyahRange {51, 54}));
    QCOMPARE(QuranDatabase::getTafsirGroup(36, 1).value_or(AyahRange {}).first, 1);
    QCOMPARE(QuranDatabase::getTafsirGroup(112, 1).value_or(AyahRange {}).first, 1);
}

// A version-1 copy left in the documents folder by an earlier release is replaced by the
// packaged version 2 at the next start, with one line in the log and none on the console.
void TextStoreTest::version1CopyIsReplaced()
{
    const QString packaged = builtAssetPath(kDatabase);
    if (tafsirRows(packaged) == 0)
        LUMORA_SKIP_WITHOUT_TAFSIR_DATA(
            "the packaged tafsir database has no rows (the data file was absent at build time)");
    Fixture f;
    QVERIFY(makeVersion1Copy(packaged, f.copyPath()));
    // The doctored texts differ from the packaged ones before the start.
    QCOMPARE(sqliteText(f.copyPath(), 36, 1), sqliteText(packaged, 35, 45));
    QVERIFY(sqliteText(f.copyPath(), 36, 1) != sqliteText(packaged, 36, 1));

    TextStoreLog log;
    QCOMPARE(f.start(), QStringList());
    QCOMPARE(log.captured.size(), 1);
    QVERIFY2(log.captured.first().contains("version 1 is older than the packaged 2"), qPrintable(log.captured.first()));
    QVERIFY(QuranDatabase::isDatabaseOpen());
    QVERIFY(readFile(f.copyPath()) == readFile(packaged));
    QCOMPARE(tafsirDataFaults(f.copyPath()), QStringList());
    for (const auto &[surah, ayah] : QList<std::pair<int, int>> {{36, 1}, {112, 1}, {112, 3}, {2, 19}})
        QCOMPARE(tafsirOf(surah, ayah), sqliteText(packaged, surah, ayah));
    QVERIFY(tafsirOf(36, 1) != sqliteText(packaged, 35, 45));

    // Kept from then on.
    log.captured.clear();
    QCOMPARE(f.start(), QStringList());
    QuranDatabase::finishBackgroundCheck();
    QCOMPARE(log.captured, QStringList());
}

// A tafsir database closed or destroyed before the background check of its pages is applied:
// a running check is waited for, one not started never starts, and nothing of it arrives
// afterwards (it would replace a copy that no one has open, from an object that may be gone).
void TextStoreTest::tafsirDatabaseGoneBeforeItsPageCheck_data()
{
    QTest::addColumn<bool>("checkRunning");  // else its delayed start has not come yet
    QTest::addColumn<bool>("destroyed");  // else closed and kept
    QTest::newRow("destroyed before the check starts") << false << true;
    QTest::newRow("destroyed while the check runs") << true << true;
    QTest::newRow("closed before the check starts") << false << false;
    QTest::newRow("closed while the check runs") << true << false;
}

void TextStoreTest::tafsirDatabaseGoneBeforeItsPageCheck()
{
    QFETCH(bool, checkRunning);
    QFETCH(bool, destroyed);
    Fixture f;
    QVERIFY(QDir().mkpath(f.documents()));
    const QByteArray damaged = withDamagedPage(readFile(f.assets() + "/" + kDatabase));
    QVERIFY(!damaged.isEmpty());
    QVERIFY(writeFile(f.copyPath(), damaged));

    std::atomic<bool> started = false;
    std::atomic<bool> finished = false;
    auto tafsir = std::make_unique<TafsirDatabase>();
    tafsir->setPageCheckStarter([&](std::function<QString()> check) {
        started = true;
        return QtConcurrent::run([&finished, check = std::move(check)] {
            QThread::msleep(300);  // still running when the test lets go of the database
            QString damage = check();
            finished = true;
            return damage;
        });
    });
    TextStoreLog log;
    tafsir->open(AssetBundle(f.assets()), DocumentsFolder(f.documents()));
    QVERIFY(tafsir->isOpen());
    // A second database on the same copy, opened just after: once its delayed check has started,
    // the first one's would have started too. Its own check finds nothing.
    std::atomic<bool> witnessStarted = false;
    TafsirDatabase witness;
    witness.setPageCheckStarter([&](std::function<QString()>) {
        witnessStarted = true;
        return QtConcurrent::run([] { return QString(); });
    });
    witness.open(AssetBundle(f.assets()), DocumentsFolder(f.documents()));
    QVERIFY(witness.isOpen());
    if (checkRunning)
        QTRY_VERIFY_WITH_TIMEOUT(started, 20000);
    if (destroyed)
        tafsir.reset();
    else
        tafsir->close();
    QCOMPARE(bool(finished), checkRunning);
    // Past the delayed start, had it not been called off.
    QTRY_VERIFY_WITH_TIMEOUT(witnessStarted, 20000);
    // The end of a check comes through the event loop: nothing of it may arrive in this time.
    QTest::qWait(100);
    QCOMPARE(bool(started), checkRunning);
    QCOMPARE(log.captured, QStringList());
    QVERIFY(readFile(f.copyPath()) == damaged);
    if (!destroyed)
        QVERIFY(!tafsir->isOpen());
}

void TextStoreTest::ayahLookups_data()
{
    QTest::addColumn<QByteArray>("arabic");
    QTest::addColumn<QByteArray>("russian");
    QTest::addColumn<int>("surah");
    QTest::addColumn<QStringList>("expected");  // "n|arabic|russian" per record

    const QByteArray seven = R"({"1":["a1","a2","a3","a4","a5","a6","a7"]})";
    const QByteArray sevenRu = R"({"1":["r1","r2","r3","r4","r5","r6","r7"]})";
    const QString none = QuranDatabase::missingTranslation;
    QTest::newRow("seven in order") << seven << sevenRu << 1
                                    << QStringList {
                                           "1|a1|r1", "2|a2|r2", "3|a3|r3", "4|a4|r4", "5|a5|r5", "6|a6|r6", "7|a7|r7"};
    QTest::newRow("surah 0") << seven << sevenRu << 0 << QStringList {};
    QTest::newRow("surah 115") << seven << sevenRu << 115 << QStringList {};
    QTest::newRow("negative surah") << seven << sevenRu << -1 << QStringList {};
    QTest::newRow("shorter translation") << json(R"({"1":["a1","a2","a3"]})") << json(R"({"1":["r1"]})") << 1
                                         << QStringList {"1|a1|r1", "2|a2|" + none, "3|a3|" + none};
    QTest::newRow("longer translation") << json(R"({"1":["a1"]})") << json(R"({"1":["r1","r2","r3"]})") << 1
                                        << QStringList {"1|a1|r1"};
    QTest::newRow("translation lacks the surah")
        << json(R"({"1":["a1","a2"]})") << json(R"({"2":["x"]})") << 1 << QStringList {"1|a1|" + none, "2|a2|" + none};
    QTest::newRow("null translation is absent")
        << json(R"({"1":["a1"]})") << json(R"({"1":null})") << 1 << QStringList {"1|a1|" + none};
    QTest::newRow("null arabic is absent") << json(R"({"1":null})") << sevenRu << 1 << QStringList {};
    QTest::newRow("empty arabic array") << json(R"({"1":[]})") << sevenRu << 1 << QStringList {};
    QTest::newRow("key with leading zero is not the surah")
        << json(R"({"01":["a1"]})") << sevenRu << 1 << QStringList {};
}

void TextStoreTest::ayahLookups()
{
    QFETCH(QByteArray, arabic);
    QFETCH(QByteArray, russian);
    QFETCH(int, surah);
    QFETCH(QStringList, expected);

    // The text assets alone: no tafsir database is needed to read them.
    Fixture f;
    f.put(kArabic, arabic);
    f.put(kRussian, russian);
    f.remove(kDatabase);
    QuranTextAssets texts;
    texts.load(AssetBundle(f.assets()));

    QString error = "unset";
    QStringList actual;
    for (const AyahRecord &r : texts.getAyahsForSurah(surah, &error))
        actual << QString::number(r.ayah_num) + "|" + r.arabic + "|" + r.russian;
    QCOMPARE(actual, expected);
    QVERIFY2(error.isEmpty(), qPrintable(error));
}

void TextStoreTest::malformedSurahLeavesOthersIntact()
{
    Fixture f;
    f.put(kArabic, json(R"({"1":["a1","a2"],"2":"not an array","3":["a1",5,"a3"],"4":["a1"]})"));
    f.put(kRussian, json(R"({"1":["r1","r2"],"4":{"x":1},"5":["r1"]})"));
    QCOMPARE(f.start(), QStringList());

    struct Case {
        int surah;
        int count;
        bool error;
    };
    for (const Case &c :
        {Case {1, 2, false}, Case {2, 0, true}, Case {3, 0, true}, Case {4, 0, true}, Case {5, 0, false}}) {
        QString error;
        QCOMPARE(QuranDatabase::getAyahsForSurah(c.surah, &error).size(), c.count);
        QVERIFY2(error.isEmpty() != c.error, qPrintable(QString::number(c.surah) + ": " + error));
        QCOMPARE(QuranDatabase::getAyahsForSurah(c.surah).size(), c.count);  // no error out-parameter: no crash
    }
}

// Every ayah of the packaged texts reads as Qt's own JSON reader reads it, parsed at start or
// taken from the build's index.
void TextStoreTest::packagedTextsAsQtReadsThem_data()
{
    QTest::addColumn<bool>("indexed");
    QTest::newRow("parsed") << false;
    QTest::newRow("indexed") << true;
}

void TextStoreTest::packagedTextsAsQtReadsThem()
{
    QFETCH(bool, indexed);
    Fixture f(indexed);
    QCOMPARE(f.start(), QStringList());
    const QJsonObject arabic = QJsonDocument::fromJson(readFile(builtAssetPath(kArabic))).object();
    const QJsonObject russian = QJsonDocument::fromJson(readFile(builtAssetPath(kRussian))).object();
    int ayahs = 0;
    for (int surah = 1; surah <= 114; ++surah) {
        const QJsonArray a = arabic.value(QString::number(surah)).toArray();
        const QJsonArray r = russian.value(QString::number(surah)).toArray();
        const QList<AyahRecord> records = QuranDatabase::getAyahsForSurah(surah);
        QCOMPARE(records.size(), a.size());
        for (qsizetype i = 0; i < records.size(); ++i) {
            QCOMPARE(records[i].arabic, a.at(i).toString());
            QCOMPARE(records[i].russian, r.at(i).toString());
        }
        ayahs += int(records.size());
    }
    QCOMPARE(ayahs, 6236);
}

// The index the build wrote beside each packaged text asset is the one its parse gives, and is
// taken as it stands: the same members, the same texts.
void TextStoreTest::packagedIndexMatchesItsAsset()
{
    for (const QString &key : {kArabic, kRussian}) {
        const QByteArray bytes = readFile(builtAssetPath(key));
        const QByteArray index = readFile(builtAssetPath(key + TextAsset::indexSuffix));
        const std::optional<TextAsset> parsed = TextAsset::parse(bytes);
        QVERIFY(parsed);
        QCOMPARE(parsed->index(), index);
        AssetBytes mapped(bytes, TextAsset::padding());
        const std::optional<TextAsset> indexed = TextAsset::fromIndex(mapped, index);
        QVERIFY2(indexed, qPrintable(key));
        QVERIFY(!mapped.data());  // taken
        for (int surah = 1; surah <= 114; ++surah) {
            const QString name = QString::number(surah);
            const TextAsset::Member *a = parsed->find(name), *b = indexed->find(name);
            QVERIFY(a && b);
            QCOMPARE(int(b->kind), int(a->kind));
            QCOMPARE(b->begin, a->begin);
            QCOMPARE(b->end, a->end);
            QStringList fromParse, fromIndex;
            QCOMPARE(indexed->decode(*b, fromIndex), parsed->decode(*a, fromParse));
            QCOMPARE(fromIndex, fromParse);
        }
        QVERIFY(!indexed->find(QStringLiteral("115")));
    }
}

// An index that does not describe the very bytes beside it, or that is not well formed, is not
// taken: the bytes are left to be parsed. The last case shows the fixture's index is taken.
void TextStoreTest::indexNotTrusted_data()
{
    const QByteArray document = json(R"({"1":["a1","a2"],"2":null,"x y":{"k":[1]},"3":["b"]})");
    const QByteArray index = TextAsset::parse(document)->index();
    const auto replaced = [&](const char *from, const char *to) { return QByteArray(index).replace(from, to); };
    QByteArray changed = document;
    changed[changed.indexOf("a2") + 1] = '3';  // same size, another text
    const qsizetype arrayLine = index.indexOf("\na ") + 1;
    const QByteArray firstArray = index.mid(arrayLine, index.indexOf('\n', arrayLine) - arrayLine);
    const QList<QByteArray> fields = firstArray.split(' ');  // kind begin end key
    const QByteArray begin = fields[1], end = fields[2];

    QTest::addColumn<QByteArray>("document");
    QTest::addColumn<QByteArray>("index");
    QTest::addColumn<bool>("taken");
    QTest::newRow("empty index") << document << QByteArray() << false;
    QTest::newRow("another format") << document << replaced("lumora-text-index 1", "lumora-text-index 2") << false;
    QTest::newRow("another size") << document + " " << index << false;
    QTest::newRow("another text, same size") << changed << index << false;
    QTest::newRow("checksum off by one") << document << replaced("crc32c ", "crc32c 1") << false;
    QTest::newRow("array beyond the end")
        << document << replaced(firstArray, "a " + begin + " 100000 " + fields[3]) << false;
    QTest::newRow("array not at a bracket")
        << document << replaced(firstArray, "a " + QByteArray::number(begin.toInt() + 1) + " " + end + " " + fields[3])
        << false;
    QTest::newRow("empty array bounds") << document
                                        << replaced(firstArray, "a " + begin + " " + begin + " " + fields[3]) << false;
    QTest::newRow("null with bounds") << document << replaced("\nn 0 0 ", "\nn 0 5 ") << false;
    QTest::newRow("unknown kind") << document << replaced("\nn 0 0 ", "\nz 0 0 ") << false;
    QTest::newRow("number not whole") << document << replaced(firstArray, "a " + begin + "x " + end + " " + fields[3])
                                      << false;
    QTest::newRow("last line unfinished") << document << index.chopped(1) << false;
    QTest::newRow("as written") << document << index << true;
}

void TextStoreTest::indexNotTrusted()
{
    QFETCH(QByteArray, document);
    QFETCH(QByteArray, index);
    QFETCH(bool, taken);
    AssetBytes bytes(document, TextAsset::padding());
    const std::optional<TextAsset> asset = TextAsset::fromIndex(bytes, index);
    QCOMPARE(bool(asset), taken);
    if (!taken) {
        QCOMPARE(bytes.view(), QByteArrayView(document));  // still there to be parsed
        return;
    }
    QStringList texts;
    QCOMPARE(asset->decode(*asset->find(QStringLiteral("1")), texts), qsizetype(-1));
    QCOMPARE(texts, QStringList({"a1", "a2"}));
    QCOMPARE(int(asset->find(QStringLiteral("2"))->kind), int(TextAsset::Kind::Null));
    QCOMPARE(int(asset->find(QStringLiteral("x y"))->kind), int(TextAsset::Kind::Other));
}

// CRC-32C's published check values; the processor's instruction and the table agree on every
// length and alignment.
void TextStoreTest::checksum_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<quint32>("expected");
    QTest::newRow("nothing") << QByteArray() << quint32(0);
    QTest::newRow("123456789") << QByteArray("123456789") << quint32(0xE3069283);
    QTest::newRow("32 zeros") << QByteArray(32, '\0') << quint32(0x8A9136AA);
    QTest::newRow("32 ones") << QByteArray(32, char(0xFF)) << quint32(0x62A8AB43);
}

void TextStoreTest::checksum()
{
    QFETCH(QByteArray, bytes);
    QFETCH(quint32, expected);
    QCOMPARE(crc32c(bytes), expected);
    QCOMPARE(crc32cPortable(bytes), expected);
    QByteArray noise(300, Qt::Uninitialized);
    for (char &c : noise)
        c = char(QRandomGenerator::global()->generate());
    for (qsizetype offset = 0; offset < 9; ++offset) {
        for (qsizetype length = 0; offset + length <= noise.size(); length += 7) {
            const QByteArrayView part(noise.constData() + offset, length);
            QCOMPARE(crc32c(part), crc32cPortable(part));
        }
    }
}

// Any document that is not JSON stops initialisation at that asset, whatever the fault and
// wherever it lies: a fault deep inside one surah is not left for the reader to find.
void TextStoreTest::badAssetStopsInitialization_data()
{
    QTest::addColumn<QByteArray>("document");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("white space") << json(" \n ");
    QTest::newRow("cut short") << json(R"({"1":["a1","a2")");
    QTest::newRow("unclosed text") << json(R"({"1":["a1)");
    QTest::newRow("missing comma") << json(R"({"1":["a1" "a2"],"2":["b"]})");
    QTest::newRow("missing colon") << json(R"({"1" ["a1"]})");
    QTest::newRow("wrong closer") << json(R"({"1":["a1"}})");
    QTest::newRow("trailing comma") << json(R"({"1":["a1",],"2":["b"]})");
    QTest::newRow("trailing content") << json(R"({"1":["a1"]} x)");
    QTest::newRow("two documents") << json(R"({"1":["a1"]}{"2":["b"]})");
    QTest::newRow("bad escape") << json(R"({"1":["a\q"],"2":["b"]})");
    QTest::newRow("bad unicode escape") << json(R"({"1":["\u12G4"]})");
    QTest::newRow("control character") << json("{\"1\":[\"a\x01b\"]}");
    QTest::newRow("invalid UTF-8") << json("{\"1\":[\"a\xC3\x28\"]}");
    QTest::newRow("bad literal in a surah") << json(R"({"1":["a1",nul],"2":["b"]})");
    QTest::newRow("bad number in a surah") << json(R"({"1":["a1",01],"2":["b"]})");
    QTest::newRow("bad literal nested") << json(R"({"1":["a1",{"x":[tru]}]})");
    QTest::newRow("too deep") << "{\"1\":" + QByteArray(2000, '[') + QByteArray(2000, ']') + "}";
}

void TextStoreTest::badAssetStopsInitialization()
{
    QFETCH(QByteArray, document);
    // With the build's index beside it too: it no longer describes the asset.
    for (const auto &[key, indexed] : {std::pair {kArabic, false}, std::pair {kRussian, false},
             std::pair {kArabic, true}, std::pair {kRussian, true}}) {
        Fixture f(indexed);
        f.put(key, document);
        const QStringList console = f.start();
        QCOMPARE(console.size(), 1);
        QVERIFY2(console.first().startsWith("Database init error: FormatException: " + key + ": "),
            qPrintable(console.first()));
        QCOMPARE(QuranDatabase::getAyahsForSurah(1).size(), key == kArabic ? 0 : 7);
        QVERIFY(!QuranDatabase::isDatabaseOpen());
    }
}

QTEST_MAIN(TextStoreTest)
#include "tst_text_store.moc"

// Constants of this test program, made once at its start; no library's start-up waits for them.
// clazy:excludeall=non-pod-global-static
