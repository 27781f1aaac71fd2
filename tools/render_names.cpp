// Renders the surah-name images and the bismillah image that the app packages:
//   assets/images/surah/sname_<N>.webp  (N = 1..114) from QuranInfo::surahCatalogue[].arabic
//   assets/images/bismillah.png         from the text of ayah 1:1 in assets/data/quran_kfgqpc.json
// White glyphs on a transparent background (the screens tint them), antialiased, cropped to the ink.
//
//   render_names <source tree> [<output tree>]
//
// Inputs come from the source tree; the images go to the same paths under the output tree
// (the source tree by default). Two runs on one machine give identical files.
// Needs no display: runs on the offscreen platform. The outputs are committed; rerun after changing
// the catalogue's Arabic names, the fonts or the sizes below.
#include "services/quran_info.h"

#include <QDir>
#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QRect>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

// Surah names share one height and one baseline, so a column of names shown at a fixed height
// keeps one letter size; the width follows each name.
constexpr int kNameHeight = 64;
constexpr int kNamePadding = 2;
// Names carry no marks: Amiri's calligraphic naskh suits a heading.
constexpr auto kNameFont = "Amiri-Regular.ttf";
// Shown 106 high: rendered at that size so it is drawn 1:1.
constexpr int kBismillahHeight = 106;
constexpr int kBismillahPadding = 3;
// The bismillah carries the mushaf's marks (U+06E1 sukun, U+0670 dagger alef): Scheherazade New
// places them as the printed text does, and it is the reader's default face for the ayahs below.
constexpr auto kBismillahFont = "ScheherazadeNew-Regular.ttf";

[[noreturn]] void fail(const QString &message)
{
    std::fprintf(stderr, "render_names: %s\n", qPrintable(message));
    std::exit(1);
}

struct Rendered {
    QImage image;  // ARGB32 premultiplied, white ink on transparent
    QRect ink;  // bounding box of every pixel with alpha > 0; empty if none
    int baseline;  // y of the baseline in image
};

QRect inkBounds(const QImage &image)
{
    int left = image.width(), right = -1, top = image.height(), bottom = -1;
    for (int y = 0; y < image.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(line[x]) == 0)
                continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

// Draws the text on a canvas large enough that nothing can be clipped, and finds its ink.
Rendered render(const QString &text, const QFont &font)
{
    const QFontMetricsF metrics(font);
    const qreal size = font.pixelSize();
    const int width = int(metrics.horizontalAdvance(text) + 4 * size);
    const int height = int(6 * size);
    Rendered result {QImage(width, height, QImage::Format_ARGB32_Premultiplied), {}, int(3 * size)};
    result.image.fill(Qt::transparent);
    QPainter painter(&result.image);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    painter.setPen(Qt::white);
    painter.setFont(font);
    painter.setLayoutDirection(Qt::RightToLeft);
    painter.drawText(QPointF(2 * size, result.baseline), text);
    painter.end();
    result.ink = inkBounds(result.image);
    if (result.ink.isEmpty())
        fail(QStringLiteral("nothing drawn for \"%1\"").arg(text));
    if (result.ink.left() == 0 || result.ink.top() == 0 || result.ink.right() == width - 1
        || result.ink.bottom() == height - 1)
        fail(QStringLiteral("\"%1\" touches the canvas edge").arg(text));
    return result;
}

QFont fontOfSize(const QString &family, int pixelSize)
{
    QFont font(family);
    font.setPixelSize(pixelSize);
    font.setHintingPreference(QFont::PreferNoHinting);  // true outlines; the images are scaled on screen
    font.setStyleStrategy(QFont::StyleStrategy(QFont::PreferAntialias | QFont::NoFontMerging));
    return font;
}

// Every code point must come from the chosen font, not from a fallback.
void checkCoverage(const QString &text, const QFont &font)
{
    const QFontMetricsF metrics(font);
    for (const char32_t ucs4 : text.toUcs4()) {
        if (ucs4 != U' ' && !metrics.inFontUcs4(ucs4))
            fail(
                QStringLiteral("%1 has no glyph for U+%2").arg(font.family()).arg(uint(ucs4), 4, 16, QLatin1Char('0')));
    }
}

QImage straightAlpha(const QImage &image)
{
    return image.convertToFormat(QImage::Format_ARGB32);
}

void save(const QImage &image, const QString &path, const QByteArray &format)
{
    QImageWriter writer(path, format);
    if (format == "webp")
        writer.setQuality(100);  // lossless: alpha edges and pure white survive
    if (!writer.write(straightAlpha(image)))
        fail(QStringLiteral("cannot write %1: %2").arg(path, writer.errorString()));
}

// The largest pixel size at which every text's ink, on a shared baseline, spans at most `target` rows.
struct VerticalFit {
    int pixelSize = 0;
    int above = 0;  // ink rows above the baseline, over all texts
    int below = 0;  // ink rows at and below the baseline
};

VerticalFit measure(const QStringList &texts, const QString &family, int pixelSize)
{
    VerticalFit fit {pixelSize};
    for (const QString &text : texts) {
        const Rendered r = render(text, fontOfSize(family, pixelSize));
        fit.above = std::max(fit.above, r.baseline - r.ink.top());
        fit.below = std::max(fit.below, r.ink.bottom() - r.baseline + 1);
    }
    return fit;
}

VerticalFit fitHeight(const QStringList &texts, const QString &family, int target)
{
    // Ink scales almost linearly with the size: estimate, then step to the exact answer.
    VerticalFit fit = measure(texts, family, target);
    int size = std::max(1, target * target / (fit.above + fit.below));
    fit = measure(texts, family, size);
    while (fit.above + fit.below > target && size > 1)
        fit = measure(texts, family, --size);
    for (VerticalFit next = measure(texts, family, size + 1); next.above + next.below <= target;
         next = measure(texts, family, ++size + 1))
        fit = next;
    return fit;
}

QString bismillahText(const QString &root)
{
    QFile file(root + QStringLiteral("/assets/data/quran_kfgqpc.json"));
    if (!file.open(QIODevice::ReadOnly))
        fail(QStringLiteral("cannot read %1").arg(file.fileName()));
    const QJsonArray fatiha = QJsonDocument::fromJson(file.readAll()).object().value(QStringLiteral("1")).toArray();
    const QString text = fatiha.first().toString().trimmed();
    if (text.isEmpty())
        fail(QStringLiteral("%1 has no ayah 1:1").arg(file.fileName()));
    return text;
}

QString loadFont(const QString &root, const QString &fileName)
{
    const QString path = root + QStringLiteral("/assets/fonts/") + fileName;
    const int id = QFontDatabase::addApplicationFont(path);
    const QStringList families = QFontDatabase::applicationFontFamilies(id);
    if (id < 0 || families.isEmpty())
        fail(QStringLiteral("cannot load font %1").arg(path));
    return families.first();
}

}  // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.isEmpty() || args.size() > 2)
        fail(QStringLiteral("usage: render_names <source tree> [<output tree>]"));
    const QString root = QDir(args.first()).absolutePath();
    const QString outRoot = QDir(args.last()).absolutePath();

    // Surah names.
    const QString family = loadFont(root, QString::fromLatin1(kNameFont));
    QStringList names;
    for (const SurahRecord &row : QuranInfo::surahCatalogue)
        names << row.arabic.toString();
    for (const QString &name : names)
        checkCoverage(name, fontOfSize(family, 48));
    const VerticalFit fit = fitHeight(names, family, kNameHeight - 2 * kNamePadding);
    const QFont nameFont = fontOfSize(family, fit.pixelSize);
    const QString surahDir = outRoot + QStringLiteral("/assets/images/surah");
    QDir().mkpath(surahDir);
    int widest = 0;
    for (int i = 0; i < names.size(); ++i) {
        const Rendered r = render(names.at(i), nameFont);
        const int top = r.baseline - fit.above - kNamePadding;
        const QRect crop(r.ink.left() - kNamePadding, top, r.ink.width() + 2 * kNamePadding, kNameHeight);
        widest = std::max(widest, crop.width());
        save(r.image.copy(crop), QStringLiteral("%1/sname_%2.webp").arg(surahDir).arg(i + 1), "webp");
    }
    std::printf(
        "surah names: %s %dpx, %d px high, up to %d px wide\n", qPrintable(family), fit.pixelSize, kNameHeight, widest);

    // Bismillah.
    const QString bismillah = bismillahText(root);
    const QString bismillahFamily = loadFont(root, QString::fromLatin1(kBismillahFont));
    checkCoverage(bismillah, fontOfSize(bismillahFamily, 48));
    const VerticalFit bfit = fitHeight({bismillah}, bismillahFamily, kBismillahHeight - 2 * kBismillahPadding);
    const Rendered r = render(bismillah, fontOfSize(bismillahFamily, bfit.pixelSize));
    const QRect crop(r.ink.left() - kBismillahPadding, r.ink.top() - kBismillahPadding,
        r.ink.width() + 2 * kBismillahPadding, kBismillahHeight);
    const QImage image = r.image.copy(crop);
    save(image, outRoot + QStringLiteral("/assets/images/bismillah.png"), "png");
    std::printf(
        "bismillah: %s %dpx, %dx%d\n", qPrintable(bismillahFamily), bfit.pixelSize, image.width(), image.height());
    return 0;
}
