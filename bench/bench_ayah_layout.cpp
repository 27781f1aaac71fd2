// Lays out and paints surah 2 (286 ayahs) as the reader's ayah text items do, tajweed on,
// 33 px "Hafs" at 390 px, and prints the times.
#include "reader/arabic_text_item.h"
#include "services/tajweed_parser.h"
#include "ui/app_fonts.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QQmlParserStatus>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>

namespace {

// Times each stage of turning surah 2 into pixels, first through the whole text item and then
// stage by stage. Every stage goes through report, and the stages build on each other: the items
// made by the first are reused for the width change, and the shaped layouts are then broken into
// lines and painted. The order of the calls therefore matters. The font files and the JSON text
// must be present under the build directory, otherwise the run ends with status 1.
constexpr qreal kSize = 33;
constexpr qreal kWidth = 390;
constexpr int kRuns = 9;

double ms(qint64 ns)
{
    return ns / 1e6;
}

// Cold first run, then the median of kRuns warm ones, in ms.
void report(const char *what, const std::function<void()> &work)
{
    // The work runs ten times in all, so it must leave things ready for its own next run. Of the
    // nine sorted warm times, index 9 / 2 = 4 is the middle one. The per-ayah figure divides by
    // the fixed 286, so it holds only for work that covers the whole surah.
    QElapsedTimer t;
    t.start();
    work();
    const qint64 cold = t.nsecsElapsed();
    QList<qint64> warm;
    for (int i = 0; i < kRuns; ++i) {
        t.restart();
        work();
        warm.append(t.nsecsElapsed());
    }
    std::sort(warm.begin(), warm.end());
    const qint64 median = warm.at(kRuns / 2);
    std::printf(
        "%-52s cold %8.2f ms   median %8.2f ms   (%.3f ms per ayah)\n", what, ms(cold), ms(median), ms(median) / 286);
}

}  // namespace

int main(int argc, char **argv)
{
    // Qt picks its platform when the application object is constructed, so the default has to be
    // set before that; a platform chosen by the caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (!AppFonts::registerAll(QStringLiteral(LUMORA_BUILD_DIR))) {
        std::fprintf(stderr, "fonts not found under %s/assets/fonts\n", LUMORA_BUILD_DIR);
        return 1;
    }
    QFile file(QStringLiteral(LUMORA_BUILD_DIR "/assets/data/quran_kfgqpc.json"));
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(file.fileName()));
        return 1;
    }
    QStringList surah;
    const QJsonArray ayahs = QJsonDocument::fromJson(file.readAll()).object().value(QStringLiteral("2")).toArray();
    for (const QJsonValue &v : ayahs)
        surah << v.toString();
    qsizetype units = 0;
    for (const QString &t : surah)
        units += t.size();
    std::printf("surah 2: %lld ayahs, %lld UTF-16 code units; %g px \"Hafs\" at %g px wide, tajweed on\n",
        qlonglong(surah.size()), qlonglong(units), kSize, kWidth);

    // The item's own path: properties set as QML sets them, then one shaping and layout.
    std::vector<std::unique_ptr<ArabicTextItem>> items;
    // Clearing is inside the timed work, so warm runs also pay for destroying the previous items.
    // The properties are set between classBegin and componentComplete, the order in which a QML
    // engine drives an item.
    report("items: create, parse tajweed, shape, break lines", [&] {
        items.clear();
        for (const QString &t : surah) {
            auto item = std::make_unique<ArabicTextItem>();
            auto *status = static_cast<QQmlParserStatus *>(item.get());
            status->classBegin();
            item->setWidth(kWidth);
            item->setShowTajweed(true);
            item->setText(t);
            status->componentComplete();
            items.push_back(std::move(item));
        }
    });
    int lines = 0;
    for (const auto &item : items)
        lines += item->lineCount();
    std::printf("  %d lines, %.0f px of text\n", lines, lines * kSize * 1.8);

    // Each run changes the width twice and ends at 390, so the next run starts from the same state
    // and the figure covers two changes per ayah.
    report("items: width change 390 -> 300 -> 390 (re-break only)", [&] {
        for (const auto &item : items) {
            item->setWidth(300);
            item->setWidth(kWidth);
        }
    });

    // Kept outside the timed work because the last shaping run leaves here the layouts that the
    // line breaking and painting below use.
    QList<AyahTextLayout> layouts;
    report("tajweed spans alone", [&] {
        for (const QString &t : surah)
            TajweedParser::spans(t, true);
    });
    report("shape alone (HarfBuzz, whole ayah)", [&] {
        layouts.clear();
        for (const QString &t : surah)
            layouts.append(AyahTextLayout(t, QStringLiteral("Hafs")));
    });
    report("break lines alone", [&] {
        for (AyahTextLayout &l : layouts)
            l.layout(kSize, kWidth);
    });

    // Parsed ahead so that painting is timed without it; entry i belongs to layout i.
    QList<QList<TajweedSpan>> spans;
    for (const QString &t : surah)
        spans.append(TajweedParser::spans(t, true));
    qint64 pixels = 0;
    report("paint into images (as the item does)", [&] {
        // Reset in each run, so the total printed afterwards is that of one run and not of ten.
        pixels = 0;
        for (int i = 0; i < layouts.size(); ++i) {
            const QRect rect = layouts.at(i).inkRect().toAlignedRect();
            QImage image(rect.size(), QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
            QPainter painter(&image);
            // Shifting by the negated corner puts the ink at the image's origin: ink starting at
            // (-3, 5) is painted at offset (3, -5).
            layouts.at(i).paint(&painter, -rect.topLeft(), spans.at(i), Qt::white);
            pixels += qint64(rect.width()) * rect.height();
        }
    });
    std::printf("  %.1f Mpixel painted per run\n", pixels / 1e6);

    // The longest ayah alone: the worst single item on screen.
    const auto longest = std::max_element(
        surah.begin(), surah.end(), [](const QString &a, const QString &b) { return a.size() < b.size(); });
    const int li = int(longest - surah.begin());
    QElapsedTimer t;
    QList<qint64> one;
    for (int r = 0; r < kRuns; ++r) {
        t.start();
        // A new layout in each round makes shaping part of the time, while the tajweed spans come
        // ready-made from the list above.
        AyahTextLayout l(*longest, QStringLiteral("Hafs"));
        l.layout(kSize, kWidth);
        const QRect rect = l.inkRect().toAlignedRect();
        QImage image(rect.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        l.paint(&painter, -rect.topLeft(), spans.at(li), Qt::white);
        one.append(t.nsecsElapsed());
    }
    std::sort(one.begin(), one.end());
    std::printf("longest ayah (2:%d, %lld units, %d lines): shape + layout + paint median %.2f ms\n", li + 1,
        qlonglong(longest->size()), layouts.at(li).lineCount(), ms(one.at(kRuns / 2)));
    return 0;
}
