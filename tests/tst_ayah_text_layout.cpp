#include "reader/ayah_text_layout.h"
#include "services/tajweed_parser.h"
#include "support/test_support.h"
#include "ui/app_fonts.h"

#include <QGlyphRun>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QPainter>
#include <QRandomGenerator>
#include <QSet>
#include <QTest>
#include <QTextLayout>

#include <algorithm>
#include <functional>

namespace {

constexpr qreal kSize = 33;
constexpr qreal kWidth = 390;  // a phone-wide ayah item

struct Sample {
    QString name;  // "surah:ayah" or the example's name
    QString text;
};

QList<TajweedSpan> paletteSpans(const QString &text)
{
    // Every code unit its own colour: the harshest split a colouring can make.
    static const QRgb palette[] = {0xFFFF5722, 0xFF4CAF50, 0xFF9C27B0, 0xFF2196F3, 0xFF03A9F4, 0xFFE91E63};
    QList<TajweedSpan> spans;
    for (int i = 0; i < text.size(); ++i)
        spans.append({i, i + 1, true, palette[i % 6]});
    return spans;
}

QImage render(const AyahTextLayout &layout, const QList<TajweedSpan> &spans, const QColor &base = Qt::white)
{
    const QRect rect = layout.inkRect().toAlignedRect();
    QImage image(rect.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    layout.paint(&painter, -rect.topLeft(), spans, base);
    return image;
}

// The glyphs for which keep() holds, drawn as paint() draws them (one call each, same order).
QImage renderGlyphs(const AyahTextLayout &layout, const std::function<bool(int)> &keep)
{
    const QRect rect = layout.inkRect().toAlignedRect();
    QImage image(rect.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setPen(Qt::white);
    QGlyphRun run;
    run.setRawFont(layout.rawFont());
    for (int i = 0; i < layout.glyphs().size(); ++i) {
        if (!keep(i))
            continue;
        const AyahGlyph &g = layout.glyphs().at(i);
        run.setGlyphIndexes({g.index});
        run.setPositions({g.position - rect.topLeft()});
        painter.drawGlyphRun(QPointF(), run);
    }
    return image;
}

QByteArray alphaMask(const QImage &image)
{
    QByteArray mask;
    mask.reserve(image.width() * image.height());
    for (int y = 0; y < image.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            mask.append(char(qAlpha(line[x])));
    }
    return mask;
}

// Glyphs grouped by line (their baseline), top line first.
QList<QList<AyahGlyph>> linesOf(const AyahTextLayout &layout)
{
    QMap<int, QList<AyahGlyph>> byBaseline;
    for (const AyahGlyph &g : layout.glyphs())
        byBaseline[int(g.position.y() / layout.lineHeight())].append(g);
    return byBaseline.values();
}

}  // namespace

// The ayah's text layout, without a window or a scene: one shaping per ayah, lines broken
// between words, colours that only change the pen.
class AyahTextLayoutTest : public QObject {
    Q_OBJECT

    QJsonObject m_quran;
    QList<Sample> m_sample;

    QString ayah(int surah, int number) const
    {
        return m_quran.value(QString::number(surah)).toArray().at(number - 1).toString();
    }

    static void workedExampleRows()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<TajweedSpan>>("runs");
        QTest::newRow("ghunna") << QString::fromUtf16(u"\u0625\u0650\u0646\u0651\u064E")
                                << QList<TajweedSpan> {{0, 2, false, 0}, {2, 5, true, 0xFFFF5722}};
        QTest::newRow("iqlab") << QString::fromUtf16(u"\u0645\u0650\u0646\u06E2\u0020\u0628\u064E")
                               << QList<TajweedSpan> {{0, 3, false, 0}, {3, 7, true, 0xFF9C27B0}};
        QTest::newRow("idgham without ghunna")
            << QString::fromUtf16(u"\u0645\u0650\u0646\u06E1\u0020\u0631\u064E")
            << QList<TajweedSpan> {{0, 1, false, 0}, {1, 5, true, 0xFF03A9F4}, {5, 7, false, 0}};
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(AppFonts::registerAll(builtAssetsRoot()));
        m_quran = builtQuranText();
        QCOMPARE(m_quran.size(), 114);

        // A fixed seed keeps the sample the same from run to run.
        QRandomGenerator random(20240611);
        QSet<QString> picked;
        while (m_sample.size() < 300) {
            const int surah = random.bounded(1, 115);
            const QJsonArray ayahs = m_quran.value(QString::number(surah)).toArray();
            const int number = random.bounded(1, int(ayahs.size()) + 1);
            const QString name = QStringLiteral("%1:%2").arg(surah).arg(number);
            if (!picked.contains(name)) {
                picked.insert(name);
                m_sample.append({name, ayahs.at(number - 1).toString()});
            }
        }
        m_sample.append({QStringLiteral("2:282 (longest)"), ayah(2, 282)});
        m_sample.append({QStringLiteral("ghunna example"), QString::fromUtf16(u"\u0625\u0650\u0646\u0651\u064E")});
        m_sample.append(
            {QStringLiteral("iqlab example"), QString::fromUtf16(u"\u0645\u0650\u0646\u06E2\u0020\u0628\u064E")});
        m_sample.append(
            {QStringLiteral("idgham example"), QString::fromUtf16(u"\u0645\u0650\u0646\u06E1\u0020\u0631\u064E")});
    }

    void familyNamesResolveToThePackagedFonts_data()
    {
        QTest::addColumn<QString>("family");
        for (const QString &family : AppFonts::arabicFamilies())
            QTest::newRow(qPrintable(family)) << family;
    }
    void familyNamesResolveToThePackagedFonts()
    {
        QFETCH(QString, family);
        const AyahTextLayout layout(ayah(1, 1), family);
        QVERIFY(layout.isShaped());
        QCOMPARE(layout.rawFont().familyName(), AppFonts::actualFamily(family));
    }

    // The whole ayah as one run gives exactly the glyphs Qt picks for the uncoloured text:
    // letters keep their joined forms and no mark is lost or added.
    void glyphsAreThoseOfTheWholeText_data()
    {
        QTest::addColumn<QString>("family");
        for (const QString &family : AppFonts::arabicFamilies())
            QTest::newRow(qPrintable(family)) << family;
    }
    void glyphsAreThoseOfTheWholeText()
    {
        QFETCH(QString, family);
        QFont font(family);
        font.setPixelSize(int(kSize));
        QTextOption option;
        option.setTextDirection(Qt::RightToLeft);
        for (const Sample &s : std::as_const(m_sample)) {
            AyahTextLayout layout(s.text, family);
            layout.layout(kSize, 0);
            QList<quint32> ours;
            for (const AyahGlyph &g : layout.glyphs())
                ours.append(g.index);

            QTextLayout qt(s.text, font);
            qt.setTextOption(option);
            qt.beginLayout();
            qt.createLine().setLineWidth(1e6);
            qt.endLayout();
            const QList<quint32> blanks = layout.rawFont().glyphIndexesForString(QStringLiteral(" \u2009"));
            QList<quint32> theirs;
            for (const QGlyphRun &run : qt.glyphRuns()) {
                for (quint32 index : run.glyphIndexes()) {
                    if (!blanks.contains(index))
                        theirs.append(index);
                }
            }
            std::sort(ours.begin(), ours.end());
            std::sort(theirs.begin(), theirs.end());
            if (ours != theirs) {
                QList<quint32> onlyOurs, onlyTheirs;
                std::set_difference(
                    ours.begin(), ours.end(), theirs.begin(), theirs.end(), std::back_inserter(onlyOurs));
                std::set_difference(
                    theirs.begin(), theirs.end(), ours.begin(), ours.end(), std::back_inserter(onlyTheirs));
                QString detail;
                QDebug(&detail) << "only here" << onlyOurs << "only in Qt's layout" << onlyTheirs;
                QFAIL(qPrintable(s.name + QStringLiteral(": glyphs differ from the uncoloured text: ") + detail));
            }
        }
    }

    // Colouring must never change a letter's shape: the coverage of every pixel is the same
    // with tajweed on, off, and with every code unit in a colour of its own.
    void colouringKeepsTheAlphaMask_data()
    {
        QTest::addColumn<QString>("family");
        QTest::addColumn<qreal>("size");
        for (const QString &family : AppFonts::arabicFamilies())
            QTest::addRow("%s %g px", qPrintable(family), kSize) << family << kSize;
        // Past 64 device pixels the raster engine fills glyph outlines instead of cached masks
        // (a 33 px text on a 2x screen): the same must hold there.
        QTest::addRow("Hafs 70 px, outlines") << QStringLiteral("Hafs") << 70.0;
    }
    void colouringKeepsTheAlphaMask()
    {
        QFETCH(QString, family);
        QFETCH(qreal, size);
        int colouredAyahs = 0;
        for (const Sample &s : std::as_const(m_sample)) {
            AyahTextLayout layout(s.text, family);
            layout.layout(size, kWidth * size / kSize);
            const QList<TajweedSpan> on = TajweedParser::spans(s.text, true);
            const QImage plain = render(layout, TajweedParser::spans(s.text, false));
            const QImage tajweed = render(layout, on);
            const QByteArray mask = alphaMask(plain);
            if (alphaMask(tajweed) != mask)
                QFAIL(qPrintable(s.name + QStringLiteral(": tajweed colours change the glyph coverage")));
            if (alphaMask(render(layout, paletteSpans(s.text))) != mask)
                QFAIL(qPrintable(s.name + QStringLiteral(": per-character colours change the glyph coverage")));
            const bool anyColour = std::any_of(on.begin(), on.end(), [](const TajweedSpan &t) { return t.coloured; });
            if (anyColour) {
                ++colouredAyahs;
                // and the colours do show
                bool seen = false;
                for (int y = 0; y < tajweed.height() && !seen; ++y) {
                    const auto *line = reinterpret_cast<const QRgb *>(tajweed.constScanLine(y));
                    seen = std::any_of(line, line + tajweed.width(), isColoured);
                }
                if (!seen)
                    QFAIL(qPrintable(s.name + QStringLiteral(": tajweed spans but no coloured pixel")));
            }
        }
        // Most ayahs hold at least one rule; a sample without colour would prove nothing.
        QVERIFY2(colouredAyahs > m_sample.size() / 2, qPrintable(QString::number(colouredAyahs)));
    }

    // Lines break only between words, and each line ends flush with the right edge.
    void wrapsRightAlignedBetweenWords_data()
    {
        QTest::addColumn<QString>("key");  // surah:ayah
        QTest::addColumn<qreal>("width");
        QTest::addColumn<int>("minLines");
        QTest::newRow("longest ayah at phone width") << "2:282" << kWidth << 20;
        QTest::newRow("ayat al-kursi, wide") << "2:255" << 700.0 << 4;
        QTest::newRow("short ayah fits") << "1:1" << kWidth << 1;
        QTest::newRow("narrower than any word") << "1:2" << 10.0 << 4;
        QTest::newRow("width not set: one line") << "1:7" << 0.0 << 1;
    }
    void wrapsRightAlignedBetweenWords()
    {
        QFETCH(QString, key);
        QFETCH(qreal, width);
        QFETCH(int, minLines);
        const QString text = ayah(key.section(u':', 0, 0).toInt(), key.section(u':', 1, 1).toInt());
        for (const QString &family : AppFonts::arabicFamilies()) {
            AyahTextLayout layout(text, family);
            layout.layout(kSize, width);
            const QList<QList<AyahGlyph>> lines = linesOf(layout);
            QCOMPARE(lines.size(), layout.lineCount());
            QVERIFY2(layout.lineCount() >= minLines, qPrintable(family + QString::number(layout.lineCount())));
            if (width <= 0) {
                QCOMPARE(layout.lineCount(), 1);
                QCOMPARE(layout.width(), layout.naturalWidth());
            } else if (layout.naturalWidth() <= width) {
                QCOMPARE(layout.lineCount(), 1);
            }
            QCOMPARE(layout.height(), layout.lineCount() * kSize * 1.8);
            const qreal right = width > 0 ? width : layout.naturalWidth();

            for (const QList<AyahGlyph> &line : lines) {
                const auto [lo, hi] = std::minmax_element(line.begin(), line.end(),
                    [](const AyahGlyph &a, const AyahGlyph &b) { return a.charIndex < b.charIndex; });
                // a line starts after a space and stops before one (or the text's ends)
                QVERIFY(lo->charIndex == 0 || text.at(lo->charIndex - 1).isSpace());
                int after = hi->charIndex + 1;
                while (after < text.size() && text.at(after).category() == QChar::Mark_NonSpacing)
                    ++after;
                QVERIFY2(after == text.size() || text.at(after).isSpace(), qPrintable(family));
                // flush right: the line's first letter ends at the right edge
                qreal edge = -1e9;
                for (const AyahGlyph &g : line) {
                    const qreal advance = layout.rawFont().advancesForGlyphIndexes({g.index}).value(0).x();
                    if (advance > 0)
                        edge = qMax(edge, g.position.x() + advance);
                }
                QVERIFY2(qAbs(edge - right) < 1.0,
                    qPrintable(QStringLiteral("%1: edge %2, width %3").arg(family).arg(edge).arg(right)));
            }
        }
    }

    // The line height spaces the lines and nothing else: the same glyphs on the same lines at the
    // same x, each line moved down by its share of the difference.
    void lineHeightSpacesTheLines_data()
    {
        QTest::addColumn<qreal>("lineHeight");
        QTest::newRow("single") << 1.0;
        QTest::newRow("wide") << 2.5;
    }
    void lineHeightSpacesTheLines()
    {
        QFETCH(qreal, lineHeight);
        const QString text = ayah(2, 255);
        AyahTextLayout reader(text, QStringLiteral("Hafs"));
        reader.layout(kSize, kWidth);
        QCOMPARE(reader.lineHeight(), kSize * AyahTextLayout::defaultLineHeight);
        AyahTextLayout spaced(text, QStringLiteral("Hafs"));
        spaced.layout(kSize, kWidth, lineHeight);
        QCOMPARE(spaced.lineHeight(), kSize * lineHeight);
        QVERIFY(spaced.lineCount() >= 4);
        QCOMPARE(spaced.lineCount(), reader.lineCount());
        QCOMPARE(spaced.height(), spaced.lineCount() * kSize * lineHeight);

        // Glyph by glyph in paint order (line by line): each moves down by a whole number of
        // steps more than the first, one more step per line.
        const QList<AyahGlyph> &before = reader.glyphs(), &after = spaced.glyphs();
        QCOMPARE(after.size(), before.size());
        const qreal step = spaced.lineHeight() - reader.lineHeight();
        const qreal firstShift = after.first().position.y() - before.first().position.y();
        int line = 0;
        for (int i = 0; i < before.size(); ++i) {
            const AyahGlyph &a = before[i], &b = after[i];
            QCOMPARE(b.index, a.index);
            QCOMPARE(b.charIndex, a.charIndex);
            QCOMPARE(b.position.x(), a.position.x());
            const qreal steps = (b.position.y() - a.position.y() - firstShift) / step;
            QVERIFY2(qAbs(steps - qRound(steps)) < 1e-6 && (qRound(steps) == line || qRound(steps) == line + 1),
                qPrintable(QStringLiteral("glyph %1 moved %2 steps on line %3").arg(i).arg(steps).arg(line)));
            line = qRound(steps);
        }
        QCOMPARE(line, spaced.lineCount() - 1);
    }

    void emptyTextLaysOutNothing()
    {
        AyahTextLayout layout(QString(), QStringLiteral("Hafs"));
        layout.layout(kSize, kWidth);
        QCOMPARE(layout.lineCount(), 0);
        QCOMPARE(layout.height(), 0.0);
        QVERIFY(layout.glyphs().isEmpty());
        QImage image(10, 10, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        layout.paint(&painter, QPointF(), TajweedParser::spans(QString(), true), Qt::white);  // no crash, no ink
    }

    // Each mark is drawn in its own run's colour, apart from the letter it sits on; the
    // runs come from the real parser. A glyph's pixels are found by drawing it alone.
    void eachMarkTakesItsRunColour_data()
    {
        QTest::addColumn<QString>("family");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<TajweedSpan>>("runs");
        const QList<std::tuple<const char *, QString, QList<TajweedSpan>>> examples = {
            {"ghunna", QString::fromUtf16(u"\u0625\u0650\u0646\u0651\u064E"),
                {{0, 2, false, 0}, {2, 5, true, 0xFFFF5722}}},
            {"iqlab", QString::fromUtf16(u"\u0645\u0650\u0646\u06E2\u0020\u0628\u064E"),
                {{0, 3, false, 0}, {3, 7, true, 0xFF9C27B0}}},
            {"idgham without ghunna", QString::fromUtf16(u"\u0645\u0650\u0646\u06E1\u0020\u0631\u064E"),
                {{0, 1, false, 0}, {1, 5, true, 0xFF03A9F4}, {5, 7, false, 0}}},
        };
        for (const QString &family : AppFonts::arabicFamilies()) {
            for (const auto &[name, text, runs] : examples)
                QTest::addRow("%s %s", qPrintable(family), name) << family << text << runs;
        }
    }
    void eachMarkTakesItsRunColour()
    {
        QFETCH(QString, family);
        QFETCH(QString, text);
        QFETCH(QList<TajweedSpan>, runs);
        const QList<TajweedSpan> spans = TajweedParser::spans(text, true);
        QCOMPARE(spans, runs);

        AyahTextLayout layout(text, family);
        layout.layout(kSize, kWidth);
        const QImage full = render(layout, spans);
        const QList<AyahGlyph> &glyphs = layout.glyphs();

        for (int c = 0; c < text.size(); ++c) {
            if (text.at(c).isSpace())
                continue;
            const auto run = std::find_if(
                runs.begin(), runs.end(), [c](const TajweedSpan &r) { return r.start <= c && c < r.end; });
            const QRgb expected = run->coloured ? run->colour : 0xFFFFFFFF;
            const QString where
                = QStringLiteral("U+%1 at %2").arg(text.at(c).unicode(), 4, 16, QLatin1Char('0')).arg(c);

            QList<int> own;
            for (int i = 0; i < glyphs.size(); ++i) {
                if (glyphs.at(i).charIndex == c)
                    own.append(i);
            }
            if (own.isEmpty()) {
                // ligated into the glyph of the previous character: fine only within one run
                QVERIFY2(c > run->start, qPrintable(where + QStringLiteral(" has no glyph of its own")));
                continue;
            }
            // Where the font draws a mark with its own cmap glyph, that glyph is found
            // independently of the shaper's clusters.
            const quint32 nominal = layout.rawFont().glyphIndexesForString(QString(text.at(c))).value(0);
            const auto nominalCount = std::count_if(
                glyphs.begin(), glyphs.end(), [nominal](const AyahGlyph &g) { return g.index == nominal; });
            if (text.at(c).category() == QChar::Mark_NonSpacing && nominalCount == 1) {
                const auto g = std::find_if(
                    glyphs.begin(), glyphs.end(), [nominal](const AyahGlyph &g) { return g.index == nominal; });
                QCOMPARE(g->charIndex, c);
            }

            const QImage alone = renderGlyphs(layout, [&own](int i) { return own.contains(i); });
            const QImage others = renderGlyphs(layout, [&own](int i) { return !own.contains(i); });
            // Pixels this glyph covers well and no other glyph touches; thin strokes at
            // 33 px rarely cover a pixel fully, so compare the unpremultiplied colour.
            int solid = 0;
            for (int y = 0; y < full.height(); ++y) {
                for (int x = 0; x < full.width(); ++x) {
                    if (qAlpha(alone.pixel(x, y)) < 128 || qAlpha(others.pixel(x, y)) != 0)
                        continue;
                    ++solid;
                    const QRgb got = qUnpremultiply(full.pixel(x, y));
                    const bool same = qAbs(qRed(got) - qRed(expected)) <= 3 && qAbs(qGreen(got) - qGreen(expected)) <= 3
                        && qAbs(qBlue(got) - qBlue(expected)) <= 3;
                    if (!same)
                        QFAIL(qPrintable(
                            where + QStringLiteral(": pixel %1 instead of %2").arg(hex(got), hex(expected))));
                }
            }
            QVERIFY2(solid > 0, qPrintable(where + QStringLiteral(": no pixel drawn by this glyph alone")));
        }
    }
};

QTEST_MAIN(AyahTextLayoutTest)
#include "tst_ayah_text_layout.moc"
