#include "services/quran_database.h"

#include "platform/asset_bundle.h"
#include "platform/documents_folder.h"

#include <QFileInfo>
#include <QLoggingCategory>
#include <QSaveFile>
#include <QTimer>

#include <sqlite3.h>

#include <stdexcept>

Q_LOGGING_CATEGORY(lcTextStore, "lumora.textstore", QtWarningMsg)

JsonTextAsset QuranDatabase::_arabicText;
JsonTextAsset QuranDatabase::_russianTranslation;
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
    QSaveFile file(path);
    // Unbuffered: a short write then shows in write()'s count. Through the buffer, a write cut
    // short at flush time goes unnoticed and commit() renames a truncated file into place.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        fail("Cannot write " + path + ": " + file.errorString());
    if (file.write(bytes) != bytes.size() || !file.commit())
        fail("Cannot write " + path + ": " + file.errorString());
}

} // namespace

JsonTextAsset QuranDatabase::loadTextAsset(const AssetBundle &assets, const QString &key)
{
    JsonTextAsset::Error error;
    std::optional<JsonTextAsset> asset = JsonTextAsset::scan(assets.map(key), &error);
    if (asset)
        return std::move(*asset);
    if (error.code == JsonTextAsset::Error::NotAnObject)
        fail("FormatException: " + key + ": the top level is not a JSON object");
    fail("FormatException: " + key + ": " + error.what + " at offset " + QString::number(error.offset));
}

void QuranDatabase::initialize()
{
    initialize(AssetBundle::packaged(), DocumentsFolder::standard());
}

void QuranDatabase::initialize(const AssetBundle &assets, const DocumentsFolder &documents)
{
    _arabicText = loadTextAsset(assets, arabicAsset);
    _russianTranslation = loadTextAsset(assets, translationAsset);

    documents.ensure();
    const QString path = documents.filePath(databaseFileName);
    if (!QFileInfo::exists(path))
        writeWholeFile(path, assets.load(databaseAsset));

    sqlite3 *handle = nullptr;
    const QByteArray nativePath = path.toUtf8();
    int rc = sqlite3_open_v2(nativePath.constData(), &handle, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc == SQLITE_OK) {
        // Opening is lazy; reading the schema is what tells a database from any other file.
        rc = sqlite3_exec(handle, "SELECT count(*) FROM sqlite_schema", nullptr, nullptr, nullptr);
    }
    if (rc != SQLITE_OK) {
        const QString reason = handle ? QString::fromUtf8(sqlite3_errmsg(handle)) : QString::fromUtf8(sqlite3_errstr(rc));
        sqlite3_close(handle);
        fail("Cannot open database " + path + ": " + reason);
    }
    sqlite3_busy_timeout(handle, 2000);
    if (_database)
        sqlite3_close(_database);
    _database = handle;
}

void QuranDatabase::reset()
{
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
    const JsonTextAsset::Member *arabic = _arabicText.find(key);
    const JsonTextAsset::Member *russian = _russianTranslation.find(key);

    auto malformed = [&](const QString &what) {
        if (error)
            *error = what;
        return QList<AyahRecord>{};
    };
    // A JSON null counts as absent.
    const bool hasArabic = arabic && arabic->kind != JsonTextAsset::Kind::Null;
    const bool hasRussian = russian && russian->kind != JsonTextAsset::Kind::Null;
    if (hasArabic && arabic->kind != JsonTextAsset::Kind::Array)
        return malformed("surah " + key + " of the Arabic text is not an array");
    if (hasRussian && russian->kind != JsonTextAsset::Kind::Array)
        return malformed("surah " + key + " of the translation is not an array");
    if (!hasArabic)
        return {};

    const auto a = _arabicText.elements(*arabic);
    const auto t = hasRussian ? _russianTranslation.elements(*russian) : std::span<const JsonTextAsset::Element>();
    QList<AyahRecord> records;
    records.reserve(qsizetype(a.size()));
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (!a[i].isString)
            return malformed("ayah " + QString::number(i + 1) + " of surah " + key + " of the Arabic text is not a text");
        QString translation = missingTranslation;
        if (i < t.size()) {
            if (!t[i].isString)
                return malformed("ayah " + QString::number(i + 1) + " of surah " + key + " of the translation is not a text");
            translation = _russianTranslation.text(t[i]);
        }
        records.append({int(i + 1), _arabicText.text(a[i]), translation});
    }
    return records;
}

QString QuranDatabase::lookupTafsir(int surah, int ayah)
{
    if (!_database)
        return tafsirNotInitialized;
    sqlite3_stmt *statement = nullptr;
    int rc = sqlite3_prepare_v2(_database, "SELECT text FROM tafsir WHERE surah = ?1 AND ayah = ?2", -1,
                                &statement, nullptr);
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
