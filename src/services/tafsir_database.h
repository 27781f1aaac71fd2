#pragma once

#include "platform/sqlite_handle.h"
#include "services/tafsir_group.h"

#include <QFuture>
#include <QObject>
#include <QString>

#include <functional>

class AssetBundle;
class DocumentsFolder;
// The tafsir database: the documents folder's copy of the packaged one, which it makes, checks,
// heals and queries. The copy is opened read-only and never written to in place.
class TafsirDatabase {
public:
    static inline const QString databaseAsset = QStringLiteral("assets/databases/quran.db");
    static inline const QString databaseFileName = QStringLiteral("quran.db");

    static inline const QString tafsirNotInitialized = QStringLiteral("База данных тафсира не инициализирована");
    static inline const QString tafsirMissing = QStringLiteral("Тафсир для этого аята отсутствует");
    static inline const QString tafsirFailed = QStringLiteral("Не удалось загрузить тафсир");
    static inline const QString tafsirBusy = QStringLiteral("База данных тафсира занята другой программой");

    TafsirDatabase() = default;
    // Waits for a running page check; closes the database.
    ~TafsirDatabase();
    TafsirDatabase(const TafsirDatabase &) = delete;
    TafsirDatabase &operator=(const TafsirDatabase &) = delete;

    // Copies the packaged database into the documents folder when there is no usable copy there,
    // and opens the copy. A kept copy's pages are checked in the background some time later.
    // A copy another program keeps locked is left alone, not open, for this run (lookups say so).
    // Throws std::runtime_error when there is no copy to open; the database is not open then,
    // and lookups say why in a sentence after tafsirNotInitialized.
    void open(const AssetBundle &assets, const DocumentsFolder &documents);
    // Back to not open; a page check not yet applied is forgotten.
    void close();
    bool isOpen() const { return _database != nullptr; }

    // The ayah's tafsir; tafsirNotInitialized when not open, followed by why when an open
    // failed (tafsirBusy when the copy was in another program's hands at open), tafsirMissing
    // without a row,
    // tafsirFailed (and a warning) when the query fails.
    QString lookup(int surah, int ayah) const;
    // The ayahs that share the ayah's commentary (tafsirGroupOf); nothing when not open, without
    // a row, or when the query fails (and a warning).
    std::optional<AyahRange> groupOf(int surah, int ayah) const;

    // Waits for the check of the copy's pages that open starts in the background, and applies
    // its outcome; for tests and shutdown.
    void finishBackgroundCheck();

    // Puts the page check on a worker thread; QtConcurrent::run unless replaced (empty restores
    // it). Tests replace it to decide when that work starts and finishes.
    using PageCheckStarter = std::function<QFuture<QString>(std::function<QString()>)>;
    void setPageCheckStarter(PageCheckStarter starter) { _pageCheckStarter = std::move(starter); }

private:
    void openCopy(const AssetBundle &assets, const DocumentsFolder &documents);
    // The check of a kept copy's pages starts this long after open.
    static constexpr int pageCheckDelayMs = 2000;
    void startPageCheck(const QString &copy, const QString &packaged);
    void runPageCheck();
    void discardPageCheck();

    // The background check of the copy opened last; a newer open or close makes it stale.
    struct PageCheck {
        QFuture<QString> damage;
        QString copy;
        QString packaged;
        int generation = 0;
    };
    PageCheck _pageCheck;
    int _pageCheckGeneration = 0;
    PageCheckStarter _pageCheckStarter;
    // Receives the delayed start and the end of the check; gone with this object, so neither
    // arrives after it.
    QObject _events;
    SqliteConnection _database;
    bool _busy = false;  // the copy was locked by another program at open
    QString _unusable;  // why the last open failed, a sentence for the reader
};
