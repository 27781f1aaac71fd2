// Tajweed colouring of the whole Quran (6,236 ayahs, switch on): TajweedParser::parse against
// node running the same algorithm with its own RegExp, both timed in-process in the same run.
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
#include <functional>
#include <vector>

namespace {

constexpr int kWarmUp = 5;
constexpr int kReps = 15;

struct Figure {
    double medianMs;
    double minMs;
};

Figure time(const std::function<qsizetype()> &pass, qsizetype *sink)
{
    for (int i = 0; i < kWarmUp; ++i)
        *sink += pass();
    std::vector<double> ms;
    for (int i = 0; i < kReps; ++i) {
        QElapsedTimer t;
        t.start();
        *sink += pass();
        ms.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    return {ms[ms.size() / 2], ms.front()};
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
    for (int s = 1; s <= 114; ++s)
        for (const QJsonValue &v : surahs.value(QString::number(s)).toArray()) {
            ayahs << v.toString();
            units += ayahs.back().size();
        }
    std::printf("text: %lld ayahs, %lld UTF-16 code units\n", qlonglong(ayahs.size()), qlonglong(units));

    const TextStyle base;
    qsizetype sink = 0;
    qsizetype runs = 0;
    const Figure parse = time([&] {
        runs = 0;
        for (const QString &a : ayahs)
            runs += TajweedParser::parse(a, base, true).size();
        return runs;
    }, &sink);
    const Figure spans = time([&] {
        qsizetype n = 0;
        for (const QString &a : ayahs)
            n += TajweedParser::spans(a, true).size();
        return n;
    }, &sink);
    std::printf("C++ parse: median %.3f ms, min %.3f ms (%lld runs)\n", parse.medianMs, parse.minMs, qlonglong(runs));
    std::printf("C++ spans: median %.3f ms, min %.3f ms\n", spans.medianMs, spans.minMs);

    const QString node = QStandardPaths::findExecutable(QStringLiteral("node"));
    if (node.isEmpty()) {
        std::fprintf(stderr, "node is not on PATH: no reference figure\n");
        return 1;
    }
    QProcess p;
    p.start(node, {QStringLiteral(LUMORA_SOURCE_DIR "/bench/bench_tajweed.mjs"), file, QString::number(kReps)});
    if (!p.waitForFinished(300000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        std::fprintf(stderr, "node failed: %s\n", p.readAllStandardError().constData());
        return 1;
    }
    // "node_parse_ms MEDIAN MIN RUNS"
    const QList<QByteArray> words = p.readAllStandardOutput().trimmed().split(' ');
    bool ok = words.size() == 4 && words[0] == "node_parse_ms";
    const double nodeMedian = ok ? words[1].toDouble(&ok) : 0;
    const qsizetype nodeRuns = ok ? words[3].toLongLong(&ok) : 0;
    if (!ok || nodeMedian <= 0) {
        std::fprintf(stderr, "unexpected output from node\n");
        return 1;
    }
    std::printf("node parse: median %.3f ms, min %.3f ms (%lld runs)\n", nodeMedian, words[2].toDouble(),
                qlonglong(nodeRuns));
    std::printf("ratio C++/node (medians): parse %.3f, spans %.3f (target <= 0.25)\n", parse.medianMs / nodeMedian,
                spans.medianMs / nodeMedian);
    if (nodeRuns != runs)
        std::printf("WARNING: run counts differ (C++ %lld, node %lld)\n", qlonglong(runs), qlonglong(nodeRuns));
    return sink == 0;  // keeps the passes from being optimised away
}
