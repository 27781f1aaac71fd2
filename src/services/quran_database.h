#pragma once

#include "services/quran_text_assets.h"
#include "services/tafsir_database.h"

#include <QList>
#include <QString>

#include <functional>

class AssetBundle;
class DocumentsFolder;
class QObject;

// What QuranDatabase serves: the text assets and the tafsir database, one of each for the
// program's run, made by the start-up with the app's other services.
struct TextStore {
    TextStore() = default;
    // QuranDatabase stops serving it.
    ~TextStore();
    TextStore(const TextStore &) = delete;
    TextStore &operator=(const TextStore &) = delete;

    QuranTextAssets texts;
    TafsirDatabase tafsir;
};

// The Quran's text for the whole program, behind static members: the text store that the
// start-up hands it (serve), until that store is gone. Without one, every member answers as a
// store that was never initialised (no ayahs, tafsirNotInitialized).
class QuranDatabase {
public:
    QuranDatabase() = delete;

    // The store the members use from now on; null: none. The caller keeps it.
    static void serve(TextStore *store);

    static inline const QString &arabicAsset = QuranTextAssets::arabicAsset;
    static inline const QString &translationAsset = QuranTextAssets::translationAsset;
    static inline const QString &databaseAsset = TafsirDatabase::databaseAsset;
    static inline const QString &databaseFileName = TafsirDatabase::databaseFileName;

    static inline const QString &missingTranslation = QuranTextAssets::missingTranslation;
    static inline const QString &tafsirNotInitialized = TafsirDatabase::tafsirNotInitialized;
    static inline const QString &tafsirMissing = TafsirDatabase::tafsirMissing;
    static inline const QString &tafsirFailed = TafsirDatabase::tafsirFailed;

    // Loads both texts, copies the tafsir database into the documents folder once and opens it.
    // Throws std::runtime_error on the first failing step and keeps what was done before it, and
    // when no store is served.
    static void initialize(const AssetBundle &assets, const DocumentsFolder &documents);

    // The surah's ayahs in order; empty for a surah that does not exist. A malformed entry in an
    // asset yields an empty list and, when `error` is given, a description of the fault.
    static QList<AyahRecord> getAyahsForSurah(int surah, QString *error = nullptr);

    // Completes later on the event loop with exactly one text, never with a failure.
    // `done` is not called if `context` is destroyed first.
    static void getTafsir(int surah, int ayah, const QObject *context, std::function<void(const QString &)> done);

    // The ayahs of the surah that share this ayah's commentary: first and last of the run of
    // consecutive ayahs with the same tafsir text, {ayah, ayah} for a commentary of its own.
    // Nothing when the database is not open, the ayah has no row or the query fails.
    // Synchronous: a few primary-key lookups.
    static std::optional<AyahRange> getTafsirGroup(int surah, int ayah);

    static bool isDatabaseOpen();
    // Waits for the check of the copy's pages that initialize starts in the background, and
    // applies its outcome; for tests and shutdown.
    static void finishBackgroundCheck();
    // The store back to its initial, empty state (closes the database).
    static void reset();

    // Puts the page check on a worker thread; QtConcurrent::run unless replaced (empty restores
    // it). Tests replace it to decide when that work starts and finishes.
    using PageCheckStarter = TafsirDatabase::PageCheckStarter;
    static void setPageCheckStarter(PageCheckStarter starter);
};
