// Offline search figures:
//  - 1,000 queries of one to three words sampled from the Arabic text, the translation and the
//    tafsir (fixed seed), and 200 more: surah names as readers type them, single Russian words
//    in another form than the text's, one-letter words and stopwords: time from the keystroke
//    (the query set on the screen's state) to the first 50 result rows ready (their snippets
//    made), median, p90, p99 and the slowest;
//  - the first search of a run, which opens the index;
//  - Ctrl+F on the home screen to the search field holding the focus, in the real app window
//    (the search screen compiled in the background after the first frame, as in the app);
//  - a keystroke end to end in that window: from the key event of each query's last letter (the
//    rest typed before) to the frame that shows the first screen of its rows, beside the query
//    alone, and where the time goes between the two;
//  - the index's size on disk.
//   QT_QPA_PLATFORM=offscreen build/bench/bench_search   (or under xvfb-run -a)
#include "app/startup.h"
#include "platform/asset_bundle.h"
#include "platform/documents_folder.h"
#include "search/search_index.h"
#include "search/search_index_format.h"
#include "search/search_state.h"
#include "services/quran_database.h"
#include "services/quran_info.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <ctime>
#include <vector>

Q_IMPORT_QML_PLUGIN(LumoraPlugin)

namespace {

double percentile(std::vector<double> v, double p)
{
    std::sort(v.begin(), v.end());
    const auto i = std::min(v.size() - 1, std::size_t(p * double(v.size() - 1) + 0.5));
    return v[i];
}

void report(const char *what, const std::vector<double> &ms)
{
    std::printf("  %-34s n=%4zu  median %6.2f ms  p90 %6.2f ms  p99 %6.2f ms  max %6.2f ms\n", what, ms.size(),
        percentile(ms, 0.5), percentile(ms, 0.9), percentile(ms, 0.99), *std::max_element(ms.begin(), ms.end()));
}

QStringList tafsirTexts(const QString &path)
{
    QStringList out;
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt *st = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT text FROM tafsir", -1, &st, nullptr) == SQLITE_OK) {
            while (sqlite3_step(st) == SQLITE_ROW)
                out << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)));
        }
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return out;
}

// One to three consecutive words of a text.
QString sample(const QString &text, QRandomGenerator &random)
{
    const QStringList words = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (words.isEmpty())
        return QString();
    const int n = std::min<int>(int(words.size()), 1 + int(random.bounded(3)));
    const int from = int(random.bounded(int(words.size()) - n + 1));
    return words.mid(from, n).join(QLatin1Char(' '));
}

struct Query {
    QString text;
    int source;
};

// CPU time of the calling thread, in milliseconds (wall time elsewhere).
double threadCpuMs()
{
#if defined(CLOCK_THREAD_CPUTIME_ID)
    timespec ts {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
#else
    static QElapsedTimer clock;
    if (!clock.isValid())
        clock.start();
    return double(clock.nsecsElapsed()) / 1e6;
#endif
}

// Until the condition holds, in a real event loop; false after `limitMs`.
template<typename F> bool spin(F done, int limitMs = 5000)
{
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > limitMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

QQuickItem *findIn(QQuickItem *root, const QString &name)
{
    if (!root)
        return nullptr;
    if (root->objectName() == name)
        return root;
    for (QQuickItem *child : root->childItems())
        if (QQuickItem *found = findIn(child, name))
            return found;
    return nullptr;
}

// Each query's last letter typed into the real search screen: from its key event to the frame
// that shows the first screen of its rows. Times on the clock of `clock`, in nanoseconds; the
// render thread's stamps are atomics.
bool typedInTheWindow(QQuickWindow *window, QQuickItem *pages, const std::vector<Query> &queries)
{
    window->requestActivate();
    QTest::keyClick(window, Qt::Key_F, Qt::ControlModifier);
    QQuickItem *field = nullptr;
    if (!spin([&] {
            field = findIn(window->contentItem(), QStringLiteral("searchField"));
            return field && field->hasActiveFocus() && !pages->property("busy").toBool();
        })) {
        std::printf("the search field did not get the focus\n");
        return false;
    }
    QQuickItem *screen = findIn(window->contentItem(), QStringLiteral("searchScreen"));
    QQuickItem *list = findIn(window->contentItem(), QStringLiteral("searchResults"));
    auto *state = screen->property("searchState").value<SearchState *>();

    // Stamps of the first frame after the query's rows replaced the old ones: its start (after
    // animating, before polish), its sync (polish done: rows made, snippets cut) and its swap. The
    // key's own handling may already run that frame (the field's input processes events).
    QElapsedTimer clock;
    clock.start();
    const auto now = [&] { return clock.nsecsElapsed(); };
    std::atomic<qint64> resetEnd {0}, frameStart {0}, synchronized {0}, swapped {0}, anySwap {0};
    qint64 queryStart = 0, queryEnd = 0;
    const auto firstAfter = [&](std::atomic<qint64> &stamp, const std::atomic<qint64> &after) {
        qint64 none = 0;
        if (after.load() > 0)
            stamp.compare_exchange_strong(none, now());
    };
    // The views take the old rows down as the model is reset: that is not the query.
    double cpuAtReset = 0, lastResetCpu = 0;
    std::vector<double> resetCpu;
    // The connections end with this function, before the locals they capture (clazy does not see
    // a local context object as that guarantee).
    QObject scope;  // clazy:excludeall=lambda-in-connect
    QObject::connect(window, &QQuickWindow::afterAnimating, &scope, [&] { firstAfter(frameStart, resetEnd); });
    QObject::connect(
        window, &QQuickWindow::beforeSynchronizing, &scope, [&] { firstAfter(synchronized, frameStart); },
        Qt::DirectConnection);
    QObject::connect(
        window, &QQuickWindow::frameSwapped, &scope,
        [&] {
            anySwap = now();
            firstAfter(swapped, synchronized);
        },
        Qt::DirectConnection);
    QObject::connect(state, &SearchState::queryChanged, &scope, [&] { queryStart = now(); });
    QObject::connect(state->results(), &QAbstractItemModel::modelAboutToBeReset, &scope, [&] {
        queryEnd = now();
        cpuAtReset = threadCpuMs();
    });
    QObject::connect(state->results(), &QAbstractItemModel::modelReset, &scope, [&] {
        resetEnd = now();
        lastResetCpu = threadCpuMs() - cpuAtReset;
    });

    std::vector<double> endToEnd, queryAlone, beforeQuery, reset, waiting, polish, render, rowsShown;
    std::vector<std::pair<double, QString>> slowest;
    for (const Query &q : queries) {
        if (q.text.size() < 2)
            continue;
        // All but the last letter, as if typed before; its rows on screen.
        const QString typedBefore = q.text.left(q.text.size() - 1);
        if (state->query() != typedBefore) {
            const qint64 before = now();
            state->setQuery(typedBefore);
            if (!spin([&] { return anySwap.load() > before; })) {
                std::printf("no frame after setting the query \"%s\"\n", qPrintable(typedBefore));
                return false;
            }
        }
        spin([&] { return false; }, 2);
        for (std::atomic<qint64> *stamp : {&resetEnd, &frameStart, &synchronized, &swapped})
            *stamp = 0;
        const qint64 key = now();
        QTest::sendKeyEvent(QTest::Click, window, Qt::Key_unknown, q.text.right(1), Qt::NoModifier);
        if (state->query() != q.text) {
            std::printf("the key did not reach the field: \"%s\"\n", qPrintable(state->query()));
            return false;
        }
        if (!spin([&] { return swapped.load() > 0; })) {
            std::printf("no frame after the key of \"%s\"\n", qPrintable(q.text));
            return false;
        }
        const double ms = double(swapped - key) / 1e6;
        endToEnd.push_back(ms);
        beforeQuery.push_back(double(queryStart - key) / 1e6);
        queryAlone.push_back(double(queryEnd - queryStart) / 1e6);
        reset.push_back(double(resetEnd - queryEnd) / 1e6);
        resetCpu.push_back(lastResetCpu);
        waiting.push_back(double(frameStart - resetEnd) / 1e6);
        polish.push_back(double(synchronized - frameStart) / 1e6);
        render.push_back(double(swapped - synchronized) / 1e6);
        int made = 0;
        for (int i = 0; i < 50; ++i)
            made += findIn(list, QStringLiteral("searchResult") + QString::number(i)) != nullptr;
        rowsShown.push_back(made);
        slowest.emplace_back(ms, QStringLiteral("%1 (%2 rows)").arg(q.text).arg(state->count()));
    }
    std::printf("A keystroke in the window, key event to the frame showing the first screen of rows (%zu queries, "
                "%.0f rows made per frame, median):\n",
        endToEnd.size(), percentile(rowsShown, 0.5));
    report("end to end", endToEnd);
    report("of which the query alone", queryAlone);
    report("the list's rows alone, in CPU time", resetCpu);
    std::printf("  where the time goes (medians; p99 in brackets):\n");
    const std::pair<const char *, const std::vector<double> *> parts[] = {{"key to the query", &beforeQuery},
        {"the query (rows found, ranked)", &queryAlone}, {"the list: old rows down, new made, snippets cut", &reset},
        {"bindings, waiting for the frame", &waiting}, {"polish", &polish}, {"sync, render and swap", &render}};
    for (const auto &[name, values] : parts)
        std::printf("    %-50s %6.2f ms  (%6.2f ms)\n", name, percentile(*values, 0.5), percentile(*values, 0.99));
    std::sort(slowest.begin(), slowest.end(), [](const auto &a, const auto &b) { return a.first > b.first; });
    std::printf("  slowest:");
    for (std::size_t i = 0; i < 5 && i < slowest.size(); ++i)
        std::printf(" \"%s\" %.1f ms;", qPrintable(slowest[i].second), slowest[i].first);
    std::printf("\n");
    return true;
}

}  // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    // The scene graph the app would choose here.
    Startup::chooseSceneGraphBackend();
    QTemporaryDir documents;
    const AssetBundle assets(QStringLiteral(LUMORA_BUILD_DIR));
    Startup::initializeToolkit(assets, true);
    AppServices services(Startup::standardParts(assets));
    if (!Startup::initializeTextStore(services.textStore(), assets, DocumentsFolder(documents.path())))
        return 1;
    const QString index = services.searchIndexPath();
    std::printf("Search index: %s\n  size on disk: %.1f MB (%lld bytes)\n", qPrintable(index),
        double(QFileInfo(index).size()) / (1024.0 * 1024.0), QFileInfo(index).size());

    // The queries, a third from each source.
    QRandomGenerator random(20240517);
    std::vector<QString> arabic, russian;
    for (int s = 1; s <= QuranInfo::surahCount; ++s) {
        for (const AyahRecord &a : QuranDatabase::getAyahsForSurah(s)) {
            arabic.push_back(a.arabic);
            russian.push_back(a.russian);
        }
    }
    const QStringList tafsir = tafsirTexts(assets.pathOf(QStringLiteral("assets/databases/quran.db")));
    std::vector<Query> queries;
    while (queries.size() < 1000) {
        const int source = int(queries.size() % 3);
        if (source == 2 && tafsir.isEmpty())
            continue;
        const QString text = source == 0 ? sample(arabic[random.bounded(int(arabic.size()))], random)
            : source == 1                ? sample(russian[random.bounded(int(russian.size()))], random)
                                         : sample(tafsir[random.bounded(int(tafsir.size()))], random);
        if (!text.isEmpty())
            queries.push_back({text, source});
    }

    // Surah names and word forms: each surah's name or meaning, typed without its article;
    // stopwords; single words of the translation, lower-cased, a letter short (typing).
    const QStringList stopwords = {u"и"_qs, u"о"_qs, u"на"_qs, u"в"_qs, u"не"_qs, u"с"_qs, u"что"_qs, u"к"_qs, u"и "_qs,
        u"о "_qs, u"на "_qs, u"в "_qs};
    for (int s = 1; s <= QuranInfo::surahCount; ++s) {
        const SurahRecord &r = QuranInfo::surahCatalogue[std::size_t(s - 1)];
        QString name = (s % 2 ? r.name : r.translated).toString();
        name.remove(QRegularExpression(u"^(Аль|Ан|Ат|Ар|Аш|Ас|Аз|Ад)-"_qs));
        queries.push_back({name, 3});
    }
    for (const QString &w : stopwords)
        queries.push_back({w, 3});
    while (queries.size() < 1200) {
        const QStringList words = russian[random.bounded(int(russian.size()))].split(
            QRegularExpression(u"[^\\w]+"_qs, QRegularExpression::UseUnicodePropertiesOption), Qt::SkipEmptyParts);
        if (words.isEmpty())
            continue;
        const QString w = words[random.bounded(int(words.size()))].toLower();
        if (w.size() > 3)
            queries.push_back({w.left(w.size() - 1), 3});
    }

    SearchState state(index);
    std::vector<double> queryOnly, cpu;
    const auto keystroke = [&](const QString &text) {
        QElapsedTimer t;
        const double cpuStart = threadCpuMs();
        t.start();
        state.setQuery(text);
        queryOnly.push_back(double(t.nsecsElapsed()) / 1e6);
        SearchResultModel *m = state.results();
        for (int i = 0; i < std::min(50, m->rowCount()); ++i) {
            const QModelIndex row = m->index(i);
            (void)row.data(SearchResultModel::TitleRole);
            (void)row.data(SearchResultModel::ArabicRole);
        }
        cpu.push_back(threadCpuMs() - cpuStart);
        return double(t.nsecsElapsed()) / 1e6;
    };
    const double first = keystroke(QStringLiteral("милость"));
    if (state.unavailable()) {
        std::printf("search unavailable: %s\n", qPrintable(state.detail()));
        return 1;
    }
    std::printf("First search of the run (opens the index): %.2f ms\n", first);

    cpu.clear();
    std::vector<double> all, bySource[4], stopwordTimes, cpuBySource[4], cpuStopwords;
    std::vector<std::pair<double, QString>> slowest;
    long long rows = 0;
    // LUMORA_BENCH_QUERIES=n runs every (1200/n)-th query only: for a run under callgrind.
    const int only = qEnvironmentVariableIntValue("LUMORA_BENCH_QUERIES");
    if (only > 0) {
        std::vector<Query> some;
        for (std::size_t i = 0; i < queries.size(); i += std::max<std::size_t>(1, queries.size() / std::size_t(only)))
            some.push_back(queries[i]);
        queries = some;
    }
    for (const Query &q : queries) {
        state.setQuery(QString());
        const double ms = keystroke(q.text);
        all.push_back(ms);
        bySource[q.source].push_back(ms);
        cpuBySource[q.source].push_back(cpu.back());
        if (stopwords.contains(q.text)) {
            stopwordTimes.push_back(ms);
            cpuStopwords.push_back(cpu.back());
        }
        rows += state.count();
        slowest.emplace_back(ms, QStringLiteral("%1 (%2 rows)").arg(q.text).arg(state.count()));
    }
    std::printf(
        "Keystroke to the first 50 result rows ready (%zu queries, %lld rows found in all):\n", all.size(), rows);
    report("all", all);
    queryOnly.erase(queryOnly.begin());
    report("of which the query alone", queryOnly);
    std::sort(slowest.begin(), slowest.end(), [](const auto &a, const auto &b) { return a.first > b.first; });
    std::printf("  slowest:");
    for (std::size_t i = 0; i < 5; ++i)
        std::printf(" \"%s\" %.1f ms;", qPrintable(slowest[i].second), slowest[i].first);
    std::printf("\n");
    const char *names[] = {"Arabic text", "translation", "tafsir", "names and word forms"};
    for (int s = 0; s < 4; ++s)
        if (!bySource[s].empty())
            report(names[s], bySource[s]);
    report("one-letter words and stopwords", stopwordTimes);
    // The same spans in this thread's CPU time: what a shared machine's load does not lengthen
    // (time spent waiting for a core is left out).
    std::printf("The same, in the thread's CPU time:\n");
    report("all", cpu);
    for (int s = 0; s < 4; ++s)
        if (!cpuBySource[s].empty())
            report(names[s], cpuBySource[s]);
    report("one-letter words and stopwords", cpuStopwords);

    // Ctrl+F in the real window.
    QQmlApplicationEngine engine;
    if (!Startup::loadRoot(engine, services))
        return 1;
    auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().constFirst());
    if (!window || !QTest::qWaitForWindowExposed(window))
        return 1;
    Startup::preloadReader(engine);
    // The background compilation after the first frame has long finished by then.
    QElapsedTimer settle;
    settle.start();
    spin([&] { return settle.elapsed() > 1500; }, 3000);

    auto *pages = findIn(window->contentItem(), QStringLiteral("pages"));
    std::vector<double> opens;
    for (int i = 0; i < 21; ++i) {
        window->requestActivate();
        QElapsedTimer t;
        t.start();
        QTest::keyClick(window, Qt::Key_F, Qt::ControlModifier);
        QQuickItem *field = nullptr;
        const bool ok = spin([&] {
            field = findIn(window->contentItem(), QStringLiteral("searchField"));
            return field && field->hasActiveFocus();
        });
        const double ms = double(t.nsecsElapsed()) / 1e6;
        if (!ok) {
            std::printf("the search field did not get the focus\n");
            return 1;
        }
        opens.push_back(ms);
        QTest::keyClick(window, Qt::Key_Escape);
        spin([&] { return pages->property("depth").toInt() == 1 && !pages->property("busy").toBool(); });
        spin([&] { return false; }, 100);
    }
    std::printf("Ctrl+F to the focused search field: first %.2f ms; the next 20: median %.2f ms, max %.2f ms\n",
        opens.front(), percentile({opens.begin() + 1, opens.end()}, 0.5),
        *std::max_element(opens.begin() + 1, opens.end()));
    return typedInTheWindow(window, pages, queries) ? 0 : 1;
}
