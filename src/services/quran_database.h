#pragma once

#include "services/text_asset.h"

#include <QFuture>
#include <QList>
#include <QString>

#include <functional>

class AssetBundle;
class DocumentsFolder;
class QObject;
struct sqlite3;

struct AyahRecord {
    int ayah_num = 0;
    QString arabic;
    QString russian;

    bool operator==(const AyahRecord &) const = default;
};

// The Quran's text for the whole program: Arabic, Russian translation and the tafsir database.
class QuranDatabase {
public:
    QuranDatabase() = delete;

    static inline const QString arabicAsset = QStringLiteral("assets/data/quran_kfgqpc.json");
    static inline const QString translationAsset = QStringLiteral("assets/data/ru_tarsen.json");
    static inline const QString databaseAsset = QStringLiteral("assets/databases/quran.db");
    static inline const QString databaseFileName = QStringLiteral("quran.db");

    static inline const QString missingTranslation = QStringLiteral("Перевод отсутствует");
    static inline const QString tafsirNotInitialized = QStringLiteral("База данных тафсира не инициализирована");
    static inline const QString tafsirMissing = QStringLiteral("Тафсир для этого аята отсутствует");
    static inline const QString tafsirFailed = QStringLiteral("Не удалось загрузить тафсир");

    // Loads both texts, copies the tafsir database into the documents folder once and opens it.
    // Throws std::runtime_error on the first failing step and keeps what was done before it.
    static void initialize();
    static void initialize(const AssetBundle &assets, const DocumentsFolder &documents);

    // The surah's ayahs in order; empty for a surah that does not exist. A malformed entry in an
    // asset yields an empty list and, when `error` is given, a description of the fault.
    static QList<AyahRecord> getAyahsForSurah(int surah, QString *error = nullptr);

    // Completes later on the event loop with exactly one text, never with a failure.
    // `done` is not called if `context` is destroyed first.
    static void getTafsir(int surah, int ayah, const QObject *context, std::function<void(const QString &)> done);

    static bool isDatabaseOpen() { return _database != nullptr; }
    // Waits for the check of the copy's pages that initialize starts in the background, and
    // applies its outcome; for tests and shutdown.
    static void finishBackgroundCheck();
    // Back to the initial, empty state (closes the database).
    static void reset();

    // Puts the page check on a worker thread; QtConcurrent::run unless replaced (empty restores
    // it). Tests replace it to decide when that work starts and finishes.
    using PageCheckStarter = std::function<QFuture<QString>(std::function<QString()>)>;
    static void setPageCheckStarter(PageCheckStarter starter);

private:
    // The check of a kept copy's pages starts this long after initialize.
    static constexpr int pageCheckDelayMs = 2000;
    static void startPageCheck(const QString &copy, const QString &packaged);
    static void runPageCheck();
    static TextAsset loadTextAsset(const AssetBundle &assets, const QString &key);
    static QString lookupTafsir(int surah, int ayah);

    // The assets' own bytes with an index of them; texts are decoded when asked for.
    static TextAsset _arabicText;
    static TextAsset _russianTranslation;
    static sqlite3 *_database;
};
