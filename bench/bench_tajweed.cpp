// Tajweed colouring of the whole Quran (6,236 ayahs, switch on) against node running the same
// algorithm with its own RegExp (bench_tajweed.mjs). The headline figure is TajweedParser::spans,
// the path the ayah text item paints from; parse (styled runs) is printed beside it. Both sides
// time themselves in-process and take turns in rounds so that both see the same machine load.
// Prints the medians and the ratio (target: C++ at most 0.25 of node).
#include "services/tajweed_parser.h"

#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Untimed passes over both C++ paths, so that first-touch memory costs and cold caches stay out of
// the samples.
constexpr int kWarmUp = 5;
constexpr int kRounds = 6;
constexpr int kPerRound = 4;  // 24 timed passes per side

// Takes its own copy, so the caller's samples keep their order. With an even count it returns the
// upper of the two middle values: 24 samples give index 12, the 13th smallest. The vector must not
// be empty.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double minimum(const std::vector<double> &v)
{
    return *std::min_element(v.begin(), v.end());
}

}  // namespace

int main()
{
    const QString file = QStringLiteral(LUMORA_SOURCE_DIR "/assets/data/quran_kfgqpc.json");
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot open %s\n", qPrintable(file));
        return 1;
    }
    const QJsonObject surahs = QJsonDocument::fromJson(f.readAll()).object();
    QStringList ayahs;
    qsizetype units = 0;
    // Surahs are looked up by number because QJsonObject orders its keys as strings, which would
    // put "10" before "2".
    for (int s = 1; s <= 114; ++s) {
        const QJsonArray surah = surahs.value(QString::number(s)).toArray();
        for (const QJsonValue &v : surah) {
            ayahs << v.toString();
            units += ayahs.back().size();
        }
    }
    std::printf("text: %lld ayahs, %lld UTF-16 code units\n", qlonglong(ayahs.size()), qlonglong(units));

    const QString node = QStandardPaths::findExecutable(QStringLiteral("node"));
    if (node.isEmpty()) {
        std::fprintf(stderr, "node is not on PATH: no reference figure\n");
        return 1;
    }
    QProcess js;
    js.start(node, {QStringLiteral(LUMORA_SOURCE_DIR "/bench/bench_tajweed.mjs"), file});
    // A wake-up may bring only part of a line, so this waits until a whole one is buffered. The
    // 120 s limit applies to each wait, not to the line. A timeout or a process that has ended
    // gives an empty array, which both callers treat as a failure.
    auto readLine = [&js]() -> QByteArray {
        while (!js.canReadLine())
            if (!js.waitForReadyRead(120000))
                return {};
        return js.readLine().trimmed();
    };
    const QByteArray ready = readLine();
    if (!ready.startsWith("ready ")) {
        std::fprintf(stderr, "node failed: %s\n", js.readAllStandardError().constData());
        return 1;
    }
    const qlonglong nodeRuns = ready.mid(6).toLongLong();

    const TextStyle base;
    // runs restarts at 0 in every parse pass, so it ends as the count of one pass and can be
    // compared with node's; sink keeps growing over all spans passes.
    qsizetype runs = 0;
    qsizetype sink = 0;
    auto parsePass = [&] {
        runs = 0;
        for (const QString &a : ayahs)
            runs += TajweedParser::parse(a, base, true).size();
    };
    auto spansPass = [&] {
        for (const QString &a : ayahs)
            sink += TajweedParser::spans(a, true).size();
    };
    auto timed = [](auto &&pass, std::vector<double> &into) {
        QElapsedTimer t;
        t.start();
        pass();
        // The clock is read before push_back runs, so growth of the vector is not counted.
        into.push_back(double(t.nsecsElapsed()) / 1e6);
    };
    for (int i = 0; i < kWarmUp; ++i) {
        parsePass();
        spansPass();
    }

    std::vector<double> cppParse, cppSpans, nodeParse;
    for (int round = 0; round < kRounds; ++round) {
        for (int i = 0; i < kPerRound; ++i)
            timed(parsePass, cppParse);
        for (int i = 0; i < kPerRound; ++i)
            timed(spansPass, cppSpans);
        // write only queues the request; it goes out while readLine waits for the answer. The next
        // round's C++ passes start only after that answer is in, so the two sides do not overlap.
        js.write(QByteArray::number(kPerRound) + '\n');
        const QList<QByteArray> times = readLine().split(' ');
        for (const QByteArray &t : times) {
            bool ok = false;
            nodeParse.push_back(t.toDouble(&ok));
            if (!ok) {
                std::fprintf(stderr, "unexpected output from node\n");
                return 1;
            }
        }
    }
    // End of input tells node that no more requests will come; the wait gives it time to exit
    // before QProcess is destroyed.
    js.closeWriteChannel();
    js.waitForFinished(10000);

    std::printf("C++ parse:  median %.3f ms, min %.3f ms (%lld runs, %zu passes)\n", median(cppParse),
        minimum(cppParse), qlonglong(runs), cppParse.size());
    std::printf("C++ spans:  median %.3f ms, min %.3f ms\n", median(cppSpans), minimum(cppSpans));
    std::printf("node parse: median %.3f ms, min %.3f ms (%lld runs, %zu passes)\n", median(nodeParse),
        minimum(nodeParse), nodeRuns, nodeParse.size());
    // Below 1 means C++ is faster: 2 ms against 10 ms prints 0.200.
    std::printf("ratio C++/node, the reader's path (spans): %.3f (medians), %.3f (minima); target <= 0.25\n",
        median(cppSpans) / median(nodeParse), minimum(cppSpans) / minimum(nodeParse));
    std::printf("ratio C++/node, styled runs (parse): %.3f (medians), %.3f (minima)\n",
        median(cppParse) / median(nodeParse), minimum(cppParse) / minimum(nodeParse));
    // A mismatch means the two sides did not do the same work, so the ratios are doubtful; it does
    // not change the exit code.
    if (nodeRuns != runs)
        std::printf("WARNING: run counts differ (C++ %lld, node %lld)\n", qlonglong(runs), nodeRuns);
    return sink == 0;  // keeps the passes from being optimised away
}
