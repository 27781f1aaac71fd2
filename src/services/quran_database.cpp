#include "services/quran_database.h"
#include "platform/atomic_write.h"
#include "platform/log_categories.h"

#include "platform/asset_bundle.h"
#include "platform/documents_folder.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QFuture>
#include <QFutureWatcher>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include <sqlite3.h>

#include <optional>
#include <stdexcept>

TextAsset QuranDatabase::_arabicText;
TextAsset QuranDatabase::_russianTranslation;
sqlite3 *QuranDatabase::_database = nullptr;

namespace {

[[noreturn]] void fail(const QString &message)
{
    throw std::runtime_error(message.toStdString());
}

// Writes through a temporary file in the same folder, so a crash or a full disk never leaves
// a truncated copy that later starts would open and never replace.
void writeWholeFile(const QString &path, const QByteArray &bytes)
{
    const QString reason = writeFileAtomically(path, bytes);
    if (!reason.isEmpty())
        fail("Cannot write " + path + ": " + reason);
}

sqlite3 *openReadOnly(const QString &path, QString *reason)
{
    sqlite3 *handle = nullptr;
    int rc = sqlite3_open_v2(path.toUtf8().constData(), &handle, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc == SQLITE_OK) {
        // Opening is lazy; reading the schema is what tells a database from any other file.
        rc = sqlite3_exec(handle, "SELECT count(*) FROM sqlite_schema", nullptr, nullptr, nullptr);
    }
    if (rc != SQLITE_OK) {
        *reason = handle ? QString::fromUtf8(sqlite3_errmsg(handle)) : QString::fromUtf8(sqlite3_errstr(rc));
        sqlite3_close(handle);
        return nullptr;
    }
    return handle;
}

// The first column of the first row, or nothing; `error` tells a failed statement from no row.
std::optional<QString> firstText(sqlite3 *db, const char *sql, QString *error = nullptr)
{
    sqlite3_stmt *statement = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_step(statement);
    std::optional<QString> result;
    if (rc == SQLITE_ROW) {
        const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(statement, 0));
        result = text ? QString::fromUtf8(text, sqlite3_column_bytes(statement, 0)) : QString();
    } else if (rc != SQLITE_DONE && error) {
        *error = QString::fromUtf8(sqlite3_errmsg(db));
    }
    sqlite3_finalize(statement);
    return result;
}

// What makes an open copy unusable as the tafsir database; empty when nothing does.
QString damageOf(sqlite3 *db)
{
    QString error;
    if (!firstText(db, "SELECT 1 FROM sqlite_schema WHERE type = 'table' AND name = 'tafsir'", &error))
        return error.isEmpty() ? QStringLiteral("it has no tafsir table") : error;
    // The columns the lookup reads: without them every tafsir would fail.
    sqlite3_stmt *statement = nullptr;
    const int rc = sqlite3_prepare_v2(db, "SELECT surah, ayah, text FROM tafsir WHERE 0", -1, &statement, nullptr);
    sqlite3_finalize(statement);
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
    sqlite3 *db = openReadOnly(path, &reason);
    if (!db)
        return reason;
    QString error;
    const std::optional<QString> result = firstText(db, "PRAGMA quick_check", &error);
    sqlite3_close(db);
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

// The background check of the copy opened last; a newer initialize or reset makes it stale.
struct PageCheck {
    QFuture<QString> damage;
    QString copy;
    QString packaged;
    int generation = 0;
};
PageCheck pageCheck;
int pageCheckGeneration = 0;
QuranDatabase::PageCheckStarter pageCheckStarter;

// Before the copy is looked at again: the running check is waited for and forgotten.
void discardPageCheck()
{
    if (pageCheck.damage.isValid())
        pageCheck.damage.waitForFinished();
    pageCheck = {};
    ++pageCheckGeneration;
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

TextAsset QuranDatabase::loadTextAsset(const AssetBundle &assets, const QString &key)
{
    TextAsset::Failure failure;
    std::optional<TextAsset> asset = TextAsset::parse(assets.map(key, TextAsset::padding()), &failure);
    if (asset)
        return std::move(*asset);
    if (failure.notAnObject)
        fail("FormatException: " + key + ": the top level is not a JSON object");
    if (failure.offset < 0)
        fail("FormatException: " + key + ": " + failure.what);
    fail("FormatException: " + key + ": " + failure.what + " at offset " + QString::number(failure.offset));
}

void QuranDatabase::initialize()
{
    initialize(AssetBundle::packaged(), DocumentsFolder::standard());
}

void QuranDatabase::initialize(const AssetBundle &assets, const DocumentsFolder &documents)
{
    discardPageCheck();
    _arabicText = loadTextAsset(assets, arabicAsset);
    _russianTranslation = loadTextAsset(assets, translationAsset);

    documents.ensure();
    const QString path = documents.filePath(databaseFileName);
    sqlite3 *handle = nullptr;
    QString reason;
    bool keptCopy = false;
    if (!QFileInfo::exists(path)) {
        writeWholeFile(path, assets.load(databaseAsset));
    } else {
        // A copy that cannot serve (damaged, foreign, cut short) or that an update has outdated
        // is replaced from the packaged database; a healthy one is kept as it is.
        handle = openReadOnly(path, &reason);
        QString damage = handle ? damageOf(handle) : reason;
        QString outdated;
        if (damage.isEmpty()) {
            if (const std::optional<qint64> version = versionOf(handle)) {
                QString ignored;
                if (sqlite3 *packaged = openReadOnly(assets.pathOf(databaseAsset), &ignored)) {
                    const std::optional<qint64> latest = versionOf(packaged);
                    sqlite3_close(packaged);
                    if (latest && *latest > *version)
                        outdated
                            = QStringLiteral("version %1 is older than the packaged %2").arg(*version).arg(*latest);
                }
            }
        }
        if (!damage.isEmpty() || !outdated.isEmpty()) {
            sqlite3_close(handle);
            handle = nullptr;
            writeWholeFile(path, assets.load(databaseAsset));
            if (!damage.isEmpty())
                qCWarning(lcTextStore).noquote()
                    << "Replaced the tafsir database" << path << "from the packaged one:" << damage;
            else
                qCInfo(lcTextStore).noquote()
                    << "Replaced the tafsir database" << path << "from the packaged one:" << outdated;
        } else {
            keptCopy = true;
        }
    }
    if (!handle)
        handle = openReadOnly(path, &reason);
    if (!handle)
        fail("Cannot open database " + path + ": " + reason);
    sqlite3_busy_timeout(handle, 2000);
    if (_database)
        sqlite3_close(_database);
    _database = handle;
    // Only a copy made by an earlier start can have been damaged since.
    if (keptCopy)
        startPageCheck(path, assets.pathOf(databaseAsset));
}

void QuranDatabase::startPageCheck(const QString &copy, const QString &packaged)
{
    if (!QCoreApplication::instance())
        return;
    const int generation = pageCheckGeneration;
    pageCheck = {{}, copy, packaged, generation};
    // Once the start-up is over: reading every page competes with the first frame for the CPU.
    QTimer::singleShot(pageCheckDelayMs, QCoreApplication::instance(), [generation] {
        if (generation == pageCheckGeneration)
            runPageCheck();
    });
}

void QuranDatabase::setPageCheckStarter(PageCheckStarter starter)
{
    pageCheckStarter = std::move(starter);
}

void QuranDatabase::runPageCheck()
{
    if (pageCheck.copy.isEmpty() || pageCheck.damage.isValid())
        return;
    const int generation = pageCheck.generation;
    std::function<QString()> check = [copy = pageCheck.copy] { return pageDamageOf(copy); };
    pageCheck.damage = pageCheckStarter ? pageCheckStarter(std::move(check)) : QtConcurrent::run(std::move(check));
    // A watcher, not QFuture::then(): in Qt 6.4 a check that is over when then() is attached
    // runs the continuation inside then(), and one that ends just before it, twice. The watcher
    // reports the end once, from the event loop, whichever came first.
    auto *watcher = new QFutureWatcher<QString>(QCoreApplication::instance());
    QObject::connect(watcher, &QFutureWatcherBase::finished, watcher, [watcher, generation] {
        watcher->deleteLater();
        if (generation == pageCheckGeneration)
            finishBackgroundCheck();
    });
    watcher->setFuture(pageCheck.damage);
}

void QuranDatabase::finishBackgroundCheck()
{
    runPageCheck();  // not started yet: at once
    if (!pageCheck.damage.isValid())
        return;
    PageCheck check = std::exchange(pageCheck, {});
    const QString damage = check.damage.result();
    if (damage.isEmpty() || check.generation != pageCheckGeneration || !_database)
        return;
    // Damage inside the copy: replace it like any other unusable copy, and go on with the new one.
    try {
        sqlite3_close(_database);
        _database = nullptr;
        QFile source(check.packaged);
        if (!source.open(QIODevice::ReadOnly))
            fail("Unable to load asset: " + check.packaged);
        writeWholeFile(check.copy, source.readAll());
        QString reason;
        _database = openReadOnly(check.copy, &reason);
        if (_database)
            sqlite3_busy_timeout(_database, 2000);
        qCWarning(lcTextStore).noquote() << "Replaced the tafsir database" << check.copy
                                         << "from the packaged one:" << damage;
    } catch (const std::exception &e) {
        qCWarning(lcTextStore).noquote() << "The tafsir database" << check.copy << "is damaged (" << damage
                                         << ") and could not be replaced:" << e.what();
    }
}

void QuranDatabase::reset()
{
    discardPageCheck();
    _arabicText = {};
    _russianTranslation = {};
    if (_database)
        sqlite3_close(_database);
    _database = nullptr;
}

QList<AyahRecord> QuranDatabase::getAyahsForSurah(int surah, QString *error)
{
    if (error)
        error->clear();
    const QString key = QString::number(surah);
    const TextAsset::Member *arabic = _arabicText.find(key);
    const TextAsset::Member *russian = _russianTranslation.find(key);

    auto malformed = [&](const QString &what) {
        if (error)
            *error = what;
        return QList<AyahRecord> {};
    };
    // A JSON null counts as absent.
    const bool hasArabic = arabic && arabic->kind != TextAsset::Kind::Null;
    const bool hasRussian = russian && russian->kind != TextAsset::Kind::Null;
    if (hasArabic && arabic->kind != TextAsset::Kind::Array)
        return malformed("surah " + key + " of the Arabic text is not an array");
    if (hasRussian && russian->kind != TextAsset::Kind::Array)
        return malformed("surah " + key + " of the translation is not an array");
    if (!hasArabic)
        return {};

    QStringList a;
    QStringList t;
    qsizetype badArabic = _arabicText.decode(*arabic, a);
    qsizetype badRussian = hasRussian ? _russianTranslation.decode(*russian, t) : -1;
    // Only the translations that are matched to an ayah matter.
    const qsizetype ayahs = badArabic < 0 ? a.size() : badArabic + 1;
    if (badRussian >= ayahs)
        badRussian = -1;
    if (badRussian >= 0 && (badArabic < 0 || badRussian < badArabic))
        return malformed(
            "ayah " + QString::number(badRussian + 1) + " of surah " + key + " of the translation is not a text");
    if (badArabic >= 0)
        return malformed(
            "ayah " + QString::number(badArabic + 1) + " of surah " + key + " of the Arabic text is not a text");

    QList<AyahRecord> records;
    records.reserve(a.size());
    for (qsizetype i = 0; i < a.size(); ++i)
        records.append({int(i + 1), a[i], i < t.size() ? t[i] : missingTranslation});
    return records;
}

QString QuranDatabase::lookupTafsir(int surah, int ayah)
{
    if (!_database)
        return tafsirNotInitialized;
    sqlite3_stmt *statement = nullptr;
    int rc = sqlite3_prepare_v2(
        _database, "SELECT text FROM tafsir WHERE surah = ?1 AND ayah = ?2", -1, &statement, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_bind_int(statement, 1, surah);
        sqlite3_bind_int(statement, 2, ayah);
        rc = sqlite3_step(statement);
    }
    QString result;
    if (rc == SQLITE_ROW) {
        const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(statement, 0));
        result = text ? QString::fromUtf8(text, sqlite3_column_bytes(statement, 0)) : tafsirMissing;
    } else if (rc == SQLITE_DONE) {
        result = tafsirMissing;
    } else {
        qCWarning(lcTextStore) << "Tafsir lookup failed for" << surah << ayah << ":" << sqlite3_errmsg(_database);
        result = tafsirFailed;
    }
    sqlite3_finalize(statement);
    return result;
}

void QuranDatabase::getTafsir(int surah, int ayah, const QObject *context, std::function<void(const QString &)> done)
{
    QTimer::singleShot(0, context, [surah, ayah, done = std::move(done)] { done(lookupTafsir(surah, ayah)); });
}
