#include "services/tafsir_database.h"

#include "platform/asset_bundle.h"
#include "platform/atomic_write.h"
#include "platform/documents_folder.h"
#include "platform/log_categories.h"
#include "platform/sqlite_handle.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include <sqlite3.h>

#include <optional>
#include <stdexcept>

namespace {

// A failure of the open, with the sentence that tells the reader why the tafsir is not there.
struct Unusable : std::runtime_error {
    Unusable(const QString &message, QString sentence)
        : std::runtime_error(message.toStdString()), sentence(std::move(sentence))
    {
    }
    QString sentence;
};

// Writes through a temporary file in the same folder, so a crash or a full disk never leaves
// a truncated copy that later starts would open and never replace.
void writeWholeFile(const QString &path, const QByteArray &bytes)
{
    WriteFailure failure = WriteFailure::None;
    const QString reason = writeFileAtomically(path, bytes, &failure);
    if (reason.isEmpty())
        return;
    QString sentence = QStringLiteral("Скопировать её в папку документов не удалось.");
    if (failure == WriteFailure::NoSpace)
        sentence = QStringLiteral("На диске не хватило места, чтобы скопировать её в папку документов.");
    else if (failure == WriteFailure::NotPermitted)
        sentence = QStringLiteral("Папка документов закрыта для записи, и скопировать её туда не удалось.");
    throw Unusable("Cannot write " + path + ": " + reason, sentence);
}

// The packaged database's bytes.
QByteArray packagedBytes(const AssetBundle &assets)
{
    try {
        return assets.load(TafsirDatabase::databaseAsset);
    } catch (const std::exception &e) {
        throw Unusable(QString::fromUtf8(e.what()), QStringLiteral("Её нет среди файлов программы."));
    }
}

// Another program holds a lock on the database: it is in use, not damaged.
bool isBusy(int rc)
{
    return (rc & 0xFF) == SQLITE_BUSY || (rc & 0xFF) == SQLITE_LOCKED;
}

// How long a read waits for another program's lock before the copy counts as busy.
constexpr int busyWaitMs = 1000;

SqliteConnection openReadOnly(const QString &path, QString *reason, bool *busy = nullptr)
{
    sqlite3 *opened = nullptr;
    int rc = sqlite3_open_v2(path.toUtf8().constData(), &opened, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
    SqliteConnection handle(opened);
    if (rc == SQLITE_OK) {
        sqlite3_busy_timeout(handle.get(), busyWaitMs);
        // Opening is lazy; reading the schema is what tells a database from any other file.
        rc = sqlite3_exec(handle.get(), "SELECT count(*) FROM sqlite_schema", nullptr, nullptr, nullptr);
    }
    if (rc != SQLITE_OK) {
        *reason = handle ? QString::fromUtf8(sqlite3_errmsg(handle.get())) : QString::fromUtf8(sqlite3_errstr(rc));
        if (busy)
            *busy = isBusy(rc);
        return nullptr;
    }
    return handle;
}

// The first column of the first row, or nothing; `error` tells a failed statement from no row.
std::optional<QString> firstText(sqlite3 *db, const char *sql, QString *error = nullptr)
{
    sqlite3_stmt *prepared = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &prepared, nullptr);
    const SqliteStatement statement(prepared);
    if (rc == SQLITE_OK)
        rc = sqlite3_step(prepared);
    std::optional<QString> result;
    if (rc == SQLITE_ROW) {
        const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(prepared, 0));
        result = text ? QString::fromUtf8(text, sqlite3_column_bytes(prepared, 0)) : QString();
    } else if (rc != SQLITE_DONE && error) {
        *error = QString::fromUtf8(sqlite3_errmsg(db));
    }
    return result;
}

// What makes an open copy unusable as the tafsir database; empty when nothing does.
QString damageOf(sqlite3 *db)
{
    QString error;
    if (!firstText(db, "SELECT 1 FROM sqlite_schema WHERE type = 'table' AND name = 'tafsir'", &error))
        return error.isEmpty() ? QStringLiteral("it has no tafsir table") : error;
    // The columns the lookup reads: without them every tafsir would fail.
    sqlite3_stmt *prepared = nullptr;
    const int rc = sqlite3_prepare_v2(db, "SELECT surah, ayah, text FROM tafsir WHERE 0", -1, &prepared, nullptr);
    const SqliteStatement statement(prepared);
    if (rc != SQLITE_OK)
        return "the tafsir table does not fit: " + QString::fromUtf8(sqlite3_errmsg(db));
    // A copy cut short fails already when it is opened: SQLite compares the size in the header
    // with the file's. Damage inside the pages is found by quick_check, which reads every page
    // (some 20 ms for the packaged 21 MB), so it runs off the start path: see startPageCheck.
    return {};
}

// PRAGMA quick_check on a connection of its own; empty when the pages are sound.
QString pageDamageOf(const QString &path)
{
    QString reason;
    bool busy = false;
    SqliteConnection db = openReadOnly(path, &reason, &busy);
    if (!db)
        return busy ? QString() : reason;  // in another program's hands: nothing is known
    QString error;
    const std::optional<QString> result = firstText(db.get(), "PRAGMA quick_check", &error);
    busy = !result && isBusy(sqlite3_errcode(db.get()));
    db.reset();
    if (busy)
        return {};
    if (!result)
        return error.isEmpty() ? QStringLiteral("quick_check gave no result") : error;
    if (*result == QLatin1String("ok"))
        return {};
    // Up to 100 faults come in one text, a line each under a line that names the database:
    // the first fault stands for them all, so a heal is one line on the console.
    QStringList faults = result->split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    faults.removeIf([](const QString &line) { return line.startsWith(QLatin1String("*** in database")); });
    if (faults.size() <= 1)
        return faults.isEmpty() ? result->simplified() : faults.first();
    return faults.first() + QStringLiteral(" (and %1 more faults)").arg(faults.size() - 1);
}

// The data version in table meta (key 'version', an integer written as text), when there is one.
std::optional<qint64> versionOf(sqlite3 *db)
{
    const std::optional<QString> text = firstText(db, "SELECT value FROM meta WHERE key = 'version'");
    if (!text)
        return std::nullopt;
    bool ok = false;
    const qint64 version = text->trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(version) : std::nullopt;
}

}  // namespace

TafsirDatabase::~TafsirDatabase()
{
    close();
}

void TafsirDatabase::discardPageCheck()
{
    if (_pageCheck.damage.isValid())
        _pageCheck.damage.waitForFinished();
    _pageCheck = {};
    ++_pageCheckGeneration;
}

void TafsirDatabase::open(const AssetBundle &assets, const DocumentsFolder &documents)
{
    _unusable.clear();
    try {
        openCopy(assets, documents);
    } catch (const Unusable &e) {
        _unusable = e.sentence;
        throw;
    }
}

void TafsirDatabase::openCopy(const AssetBundle &assets, const DocumentsFolder &documents)
{
    discardPageCheck();
    try {
        documents.ensure();
    } catch (const std::exception &e) {
        throw Unusable(QString::fromUtf8(e.what()), QStringLiteral("Папка документов недоступна."));
    }
    const QString path = documents.filePath(databaseFileName);
    SqliteConnection handle;
    QString reason;
    bool keptCopy = false;
    _busy = false;
    const QFileInfo entry(path);
    if (entry.isDir() && !entry.isSymLink()) {
        // Someone's folder: never removed to make room.
        throw Unusable("Cannot write " + path + ": a folder has that name",
            QStringLiteral("В папке документов на месте её файла quran.db находится папка."));
    }
    if (!entry.exists() && !entry.isSymLink()) {
        writeWholeFile(path, packagedBytes(assets));
    } else {
        // A copy that cannot serve (damaged, foreign, cut short, not a file of its own) or that
        // an update has outdated is replaced from the packaged database; a healthy one is kept
        // as it is. A link is replaced, never written through, and a pipe is never opened.
        bool busy = false;
        QString damage = QStringLiteral("it is not a regular file");
        if (isRegularFile(path)) {
            handle = openReadOnly(path, &reason, &busy);
            damage = handle ? damageOf(handle.get()) : reason;
            busy = busy || (handle && !damage.isEmpty() && isBusy(sqlite3_errcode(handle.get())));
        }
        if (busy) {
            // Another program holds it: not damaged, and not ours to replace. Left alone for this
            // run; the tafsir says so when asked for.
            _database.reset();
            _busy = true;
            qCInfo(lcTextStore).noquote() << "The tafsir database" << path << "is in use by another program:" << damage;
            return;
        }
        QString outdated;
        if (damage.isEmpty()) {
            if (const std::optional<qint64> version = versionOf(handle.get())) {
                QString ignored;
                if (const SqliteConnection packaged = openReadOnly(assets.pathOf(databaseAsset), &ignored)) {
                    const std::optional<qint64> latest = versionOf(packaged.get());
                    if (latest && *latest > *version)
                        outdated
                            = QStringLiteral("version %1 is older than the packaged %2").arg(*version).arg(*latest);
                }
            }
        }
        if (!damage.isEmpty() || !outdated.isEmpty()) {
            handle.reset();
            try {
                writeWholeFile(path, packagedBytes(assets));
                qCWarning(lcTextStore).noquote() << "Replaced the tafsir database" << path
                                                 << "from the packaged one:" << (damage.isEmpty() ? outdated : damage);
            } catch (const std::exception &e) {
                if (!damage.isEmpty())
                    throw;
                // A healthy older copy still serves (a read-only folder, say): better than none.
                qCWarning(lcTextStore).noquote() << "The tafsir database" << path << "is used as it is:" << outdated
                                                 << "and it could not be replaced:" << e.what();
                keptCopy = true;
            }
        } else {
            keptCopy = true;
        }
    }
    if (!handle)
        handle = openReadOnly(path, &reason);
    if (!handle)
        throw Unusable("Cannot open database " + path + ": " + reason,
            QStringLiteral("Её копию в папке документов не удалось открыть."));
    sqlite3_busy_timeout(handle.get(), 2000);
    _database = std::move(handle);
    // Only a copy made by an earlier start can have been damaged since.
    if (keptCopy)
        startPageCheck(path, assets.pathOf(databaseAsset));
}

void TafsirDatabase::close()
{
    discardPageCheck();
    _busy = false;
    _unusable.clear();
    _database.reset();
}

void TafsirDatabase::startPageCheck(const QString &copy, const QString &packaged)
{
    if (!QCoreApplication::instance())
        return;
    const int generation = _pageCheckGeneration;
    _pageCheck = {{}, copy, packaged, generation};
    // Once the start-up is over: reading every page competes with the first frame for the CPU.
    QTimer::singleShot(pageCheckDelayMs, &_events, [this, generation] {
        if (generation == _pageCheckGeneration)
            runPageCheck();
    });
}

void TafsirDatabase::runPageCheck()
{
    if (_pageCheck.copy.isEmpty() || _pageCheck.damage.isValid())
        return;
    const int generation = _pageCheck.generation;
    std::function<QString()> check = [copy = _pageCheck.copy] { return pageDamageOf(copy); };
    _pageCheck.damage = _pageCheckStarter ? _pageCheckStarter(std::move(check)) : QtConcurrent::run(std::move(check));
    // A watcher, not QFuture::then(): in Qt 6.4 a check that is over when then() is attached
    // runs the continuation inside then(), and one that ends just before it, twice. The watcher
    // reports the end once, from the event loop, whichever came first.
    auto *watcher = new QFutureWatcher<QString>(&_events);
    QObject::connect(watcher, &QFutureWatcherBase::finished, watcher, [this, watcher, generation] {
        watcher->deleteLater();
        if (generation == _pageCheckGeneration)
            finishBackgroundCheck();
    });
    watcher->setFuture(_pageCheck.damage);
}

void TafsirDatabase::finishBackgroundCheck()
{
    runPageCheck();  // not started yet: at once
    if (!_pageCheck.damage.isValid())
        return;
    PageCheck check = std::exchange(_pageCheck, {});
    const QString damage = check.damage.result();
    if (damage.isEmpty() || check.generation != _pageCheckGeneration || !_database)
        return;
    // Damage inside the copy: replace it like any other unusable copy, and go on with the new one.
    _database.reset();
    try {
        QFile source(check.packaged);
        if (!source.open(QIODevice::ReadOnly))
            throw Unusable("Unable to load asset: " + check.packaged, QStringLiteral("Её нет среди файлов программы."));
        writeWholeFile(check.copy, source.readAll());
        QString reason;
        _database = openReadOnly(check.copy, &reason);
        if (!_database)
            throw Unusable("Cannot open database " + check.copy + ": " + reason,
                QStringLiteral("Её копию в папке документов не удалось открыть."));
        sqlite3_busy_timeout(_database.get(), 2000);
        qCWarning(lcTextStore).noquote() << "Replaced the tafsir database" << check.copy
                                         << "from the packaged one:" << damage;
    } catch (const Unusable &e) {
        _unusable = e.sentence;
        qCWarning(lcTextStore).noquote() << "The tafsir database" << check.copy << "is damaged (" << damage
                                         << ") and could not be replaced:" << e.what();
    }
}

QString TafsirDatabase::lookup(int surah, int ayah) const
{
    if (!_database) {
        if (_busy)
            return tafsirBusy;
        return _unusable.isEmpty() ? tafsirNotInitialized : tafsirNotInitialized + QStringLiteral(". ") + _unusable;
    }
    sqlite3_stmt *prepared = nullptr;
    int rc = sqlite3_prepare_v2(
        _database.get(), "SELECT text FROM tafsir WHERE surah = ?1 AND ayah = ?2", -1, &prepared, nullptr);
    const SqliteStatement statement(prepared);
    if (rc == SQLITE_OK) {
        sqlite3_bind_int(prepared, 1, surah);
        sqlite3_bind_int(prepared, 2, ayah);
        rc = sqlite3_step(prepared);
    }
    if (rc == SQLITE_ROW) {
        const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(prepared, 0));
        return text ? QString::fromUtf8(text, sqlite3_column_bytes(prepared, 0)) : tafsirMissing;
    }
    if (rc == SQLITE_DONE)
        return tafsirMissing;
    qCWarning(lcTextStore) << "Tafsir lookup failed for" << surah << ayah << ":" << sqlite3_errmsg(_database.get());
    return tafsirFailed;
}

std::optional<AyahRange> TafsirDatabase::groupOf(int surah, int ayah) const
{
    if (!_database)
        return std::nullopt;
    std::string error;
    const std::optional<AyahRange> range = tafsirGroupOf(_database.get(), surah, ayah, &error);
    if (!error.empty())
        qCWarning(lcTextStore) << "Tafsir group lookup failed for" << surah << ayah << ":" << error.c_str();
    return range;
}
