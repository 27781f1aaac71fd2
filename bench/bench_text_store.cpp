// Time of QuranDatabase::initialize with the tafsir database already in the documents folder:
// warm (repeated in one process) and cold (once in each of several fresh child processes, where
// every first touch of memory is paid for, as at the application's start).
#include "platform/asset_bundle.h"
#include "platform/documents_folder.h"
#include "services/quran_database.h"
#include "services/text_asset.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

// The bench's assets, opened once at its start.
// clazy:excludeall=non-pod-global-static

static double median(std::vector<double> v)
{
    // Sorting a copy matters here: quickCheck.front() is printed later as the first run, so the
    // caller's order must survive. The sample counts are odd, so this is the true middle: index 15
    // of 31, 10 of 21, 3 of 7.
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

static double elapsedMs(const QElapsedTimer &t)
{
    return t.nsecsElapsed() / 1e6;
}

// Built before main in the parent and in each child, so opening the assets is in none of the
// timings.
static const AssetBundle assets(QStringLiteral(LUMORA_BUILD_DIR));

// The child: one initialisation in a fresh process, its time on stdout.
static int runCold(const QString &documentsPath)
{
    TextStore store;
    QuranDatabase::serve(&store);
    QElapsedTimer t;
    t.start();
    QuranDatabase::initialize(assets, DocumentsFolder(documentsPath));
    std::printf("%.3f\n", elapsedMs(t));
    // Surah 2 has 286 ayahs, so the count shows that the text was really loaded. The check comes
    // after the time is taken, and a wrong count makes the parent stop.
    return QuranDatabase::getAyahsForSurah(2).size() == 286 ? 0 : 1;
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // The child branches off before the temporary folder is made, and works in the parent's
    // folder, given as the second argument.
    if (argc == 3 && std::strcmp(argv[1], "--cold") == 0)
        return runCold(QString::fromLocal8Bit(argv[2]));

    // Deleted with its contents when main returns, so it must outlive the children and the
    // quick_check connection.
    QTemporaryDir home;
    const QString documentsPath = home.filePath(QStringLiteral("Documents"));
    const DocumentsFolder documents(documentsPath);
    TextStore store;
    QuranDatabase::serve(&store);
    QuranDatabase::initialize(assets, documents);  // first start: copies the database

    constexpr int runs = 31;
    std::vector<double> init, map, scan, json;
    for (int i = 0; i < runs; ++i) {
        // Stands before the timer starts, so the cost of dropping the previous state is not part
        // of the figure.
        QuranDatabase::reset();
        QElapsedTimer t;
        t.start();
        QuranDatabase::initialize(assets, documents);
        init.push_back(elapsedMs(t));

        t.restart();
        // The mappings are moved into parse below, so each run has to map both texts again.
        AssetBytes arabicBytes = assets.map(QuranDatabase::arabicAsset, TextAsset::padding());
        AssetBytes russianBytes = assets.map(QuranDatabase::translationAsset, TextAsset::padding());
        map.push_back(elapsedMs(t));
        t.restart();
        // The parse results are temporaries that die at the end of this statement, so their
        // destruction falls inside the scan time.
        const bool scanned = TextAsset::parse(std::move(arabicBytes)) && TextAsset::parse(std::move(russianBytes));
        scan.push_back(elapsedMs(t));
        if (!scanned)
            return 1;

        // Both files are read before the timer restarts, which leaves only the JSON parsing in the
        // figure.
        const QByteArray a = assets.load(QuranDatabase::arabicAsset);
        const QByteArray r = assets.load(QuranDatabase::translationAsset);
        t.restart();
        const bool parsed = !QJsonDocument::fromJson(a).isNull() && !QJsonDocument::fromJson(r).isNull();
        json.push_back(elapsedMs(t));
        if (!parsed)
            return 1;
    }

    constexpr int children = 21;
    std::vector<double> cold;
    for (int i = 0; i < children; ++i) {
        QProcess child;
        // Runs this same executable again. The folder already holds the database from the first
        // initialisation, so the child does not time the copying.
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--cold"), documentsPath});
        // A crash is tested apart from the exit code, because the code means nothing after one.
        // waitForFinished also fails when the child could not start or takes longer than 60 s.
        if (!child.waitForFinished(60000) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0) {
            std::fprintf(stderr, "cold child failed: %s\n", child.readAllStandardError().constData());
            return 1;
        }
        // The child measures itself and prints a single number, so process creation and library
        // loading are not included.
        cold.push_back(child.readAllStandardOutput().trimmed().toDouble());
    }

    // What a full PRAGMA quick_check of the copy would add to every start (it is not run).
    std::vector<double> quickCheck;
    {
        sqlite3 *db = nullptr;
        sqlite3_open_v2(documents.filePath(QuranDatabase::databaseFileName).toUtf8().constData(), &db,
            SQLITE_OPEN_READONLY, nullptr);
        // All seven runs share one connection; the first is reported apart from the median because
        // later ones can find pages already cached.
        for (int i = 0; i < 7; ++i) {
            QElapsedTimer t;
            t.start();
            // No callback is given, so the result rows are dropped and only the duration is kept.
            sqlite3_exec(db, "PRAGMA quick_check", nullptr, nullptr, nullptr);
            quickCheck.push_back(elapsedMs(t));
        }
        sqlite3_close(db);
    }

    std::printf("QuranDatabase.initialize (database already copied), target <= 15 ms:\n");
    std::printf("  warm, one process: median %.2f ms, min %.2f ms over %d runs\n", median(init),
        *std::min_element(init.begin(), init.end()), runs);
    std::printf("  cold, fresh process each: median %.2f ms, min %.2f ms over %d processes\n", median(cold),
        *std::min_element(cold.begin(), cold.end()), children);
    std::printf("  warm, mapping both texts: median %.2f ms; parsing and dropping them: median %.2f ms\n", median(map),
        median(scan));
    std::printf("  PRAGMA quick_check of the copy (not run at start): first %.2f ms, median %.2f ms of 7\n",
        quickCheck.front(), median(quickCheck));
    std::printf("  for comparison, QJsonDocument::fromJson of both texts (warm): median %.2f ms\n", median(json));
    return 0;
}
