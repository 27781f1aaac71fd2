#include "reader/ayah_text_layout.h"

#include "ui/app_fonts.h"

#include <QFont>
#include <QFontDatabase>
#include <QGlyphRun>
#include <QHash>
#include <QPainter>
#include <QTextBoundaryFinder>

#include <hb.h>

#include <memory>

namespace {

// HarfBuzz reads the tables of the very face Qt resolved, so substitution and fallback
// choose the font exactly as they do for any other text.
hb_blob_t *referenceTable(hb_face_t *, hb_tag_t tag, void *userData)
{
    const auto *font = static_cast<const QRawFont *>(userData);
    const char name[5] = {char(tag >> 24), char(tag >> 16), char(tag >> 8), char(tag), 0};
    auto *data = new QByteArray(font->fontTable(name));
    if (data->isEmpty()) {
        delete data;
        return hb_blob_get_empty();
    }
    return hb_blob_create(data->constData(), int(data->size()), HB_MEMORY_MODE_READONLY, data,
        [](void *p) { delete static_cast<QByteArray *>(p); });
}

struct HbFontDeleter {
    void operator()(hb_font_t *f) const { hb_font_destroy(f); }
};

// One HarfBuzz font per face for the whole run, in font units (scale = units per em).
hb_font_t *hbFontFor(const QRawFont &font)
{
    static QHash<QString, std::shared_ptr<hb_font_t>> cache;
    const QString key = font.familyName() + QLatin1Char('\n') + font.styleName() + QLatin1Char('\n')
        + QString::number(font.weight()) + QLatin1Char('\n') + QString::number(int(font.style()));
    auto it = cache.find(key);
    if (it == cache.end()) {
        auto *tables = new QRawFont(font);
        hb_face_t *face
            = hb_face_create_for_tables(referenceTable, tables, [](void *p) { delete static_cast<QRawFont *>(p); });
        hb_face_set_upem(face, unsigned(font.unitsPerEm()));
        hb_font_t *hbFont = hb_font_create(face);
        hb_face_destroy(face);
        it = cache.insert(key, std::shared_ptr<hb_font_t>(hbFont, HbFontDeleter()));
    }
    return it->get();
}

bool isBlank(QChar c)
{
    return c.isSpace() || c.category() == QChar::Other_Format;
}

}  // namespace

AyahTextLayout::AyahTextLayout(const QString &text, const QString &family) : _text(text)
{
    AppFonts::ensureArabicFonts();
    QFont font(family);
    font.setPixelSize(33);
    _font = QRawFont::fromFont(font, QFontDatabase::Arabic);
    if (!_font.isValid()) {
        qWarning("AyahTextLayout: no font for family %s", qPrintable(family));
        return;
    }
    _unitsPerEm = _font.unitsPerEm();
    _charAdvance.fill(0, text.size());
    if (text.isEmpty())
        return;

    hb_buffer_t *buffer = hb_buffer_create();
    // Character-level clusters keep a mark apart from its letter; merging would lose it.
    hb_buffer_set_cluster_level(buffer, HB_BUFFER_CLUSTER_LEVEL_CHARACTERS);
    hb_buffer_add_utf16(
        buffer, reinterpret_cast<const uint16_t *>(text.utf16()), int(text.size()), 0, int(text.size()));
    hb_buffer_set_direction(buffer, HB_DIRECTION_RTL);
    hb_buffer_set_script(buffer, HB_SCRIPT_ARABIC);
    // The fonts' default language system, not the process locale's: the same glyphs as
    // Qt draws for this text under the C locale, on every machine.
    hb_buffer_set_language(buffer, hb_language_from_string("und", -1));
    hb_shape(hbFontFor(_font), buffer, nullptr, 0);

    unsigned count = 0;
    const hb_glyph_info_t *info = hb_buffer_get_glyph_infos(buffer, &count);
    const hb_glyph_position_t *pos = hb_buffer_get_glyph_positions(buffer, nullptr);
    _shaped.reserve(count);
    for (unsigned i = 0; i < count; ++i) {
        const int cluster = qBound(0, int(info[i].cluster), int(text.size()) - 1);
        _shaped.append({info[i].codepoint, cluster, pos[i].x_advance, pos[i].x_offset, pos[i].y_offset});
        _charAdvance[cluster] += pos[i].x_advance;
    }
    hb_buffer_destroy(buffer);
}

qreal AyahTextLayout::naturalWidth() const
{
    if (!isShaped())
        return 0;
    // Trailing blanks hang past the end of the line and do not count.
    qint64 units = 0;
    int end = int(_text.size());
    while (end > 0 && isBlank(_text.at(end - 1)))
        --end;
    for (int i = 0; i < end; ++i)
        units += _charAdvance[i];
    return units * _font.pixelSize() / _unitsPerEm;
}

void AyahTextLayout::layout(qreal pixelSize, qreal width, qreal lineHeight)
{
    _glyphs.clear();
    _inkRect = QRectF();
    _lineCount = 0;
    _lineHeight = pixelSize * lineHeight;
    _width = qMax<qreal>(0, width);
    if (!isShaped() || pixelSize <= 0)
        return;
    _font.setPixelSize(pixelSize);
    const qreal scale = pixelSize / _unitsPerEm;
    const int n = int(_text.size());

    // Greedy breaking at the line-break opportunities of the text.
    struct Line {
        int start, end;
        qreal content;  // width without trailing blanks
        qreal full;  // width with them
    };
    QList<Line> lines;
    if (n > 0) {
        Line line {0, 0, 0, 0};
        QTextBoundaryFinder finder(QTextBoundaryFinder::Line, _text);
        int segStart = 0;
        while (finder.toNextBoundary() > 0) {
            const int segEnd = finder.position();
            const bool mandatory = finder.boundaryReasons() & QTextBoundaryFinder::MandatoryBreak;
            qreal segFull = 0;
            for (int i = segStart; i < segEnd; ++i)
                segFull += _charAdvance[i] * scale;
            qreal trailing = 0;
            for (int i = segEnd - 1; i >= segStart && isBlank(_text.at(i)); --i)
                trailing += _charAdvance[i] * scale;
            const qreal segContent = segFull - trailing;
            if (width > 0 && line.end > line.start && line.full + segContent > width + 0.01) {
                lines.append(line);
                line = {segStart, segStart, 0, 0};
            }
            if (segContent > 0)
                line.content = line.full + segContent;
            line.full += segFull;
            line.end = segEnd;
            segStart = segEnd;
            if (mandatory && segEnd < n) {
                lines.append(line);
                line = {segEnd, segEnd, 0, 0};
            }
        }
        lines.append(line);
    }

    qreal right = width;
    if (width <= 0) {
        right = 0;
        for (const Line &l : lines)
            right = qMax(right, l.content);
        _width = right;
    }
    // Line height spread over ascent and descent in their own proportion.
    const qreal ascent = _font.ascent(), descent = _font.descent();
    const qreal baseline = ascent + descent > 0 ? _lineHeight * ascent / (ascent + descent) : pixelSize;

    _inkRect = QRectF(0, 0, _width, lines.size() * _lineHeight);
    _glyphs.reserve(_shaped.size());
    for (int li = 0; li < lines.size(); ++li) {
        const Line &l = lines.at(li);
        // RTL: the line's glyphs run left to right in visual order, its trailing blanks
        // at the far left, so the content ends flush with the right edge.
        qreal x = right - l.content - (l.full - l.content);
        const qreal y = li * _lineHeight + baseline;
        for (const Shaped &g : _shaped) {
            if (g.cluster < l.start || g.cluster >= l.end)
                continue;
            if (!isBlank(_text.at(g.cluster))) {
                const QPointF p(x + g.dx * scale, y - g.dy * scale);
                _glyphs.append({g.index, p, g.cluster});
                const QRectF box = _font.boundingRect(g.index);
                if (!box.isEmpty())
                    _inkRect |= box.translated(p);
            }
            x += g.advance * scale;
        }
    }
    _lineCount = int(lines.size());
}

void AyahTextLayout::paint(
    QPainter *painter, const QPointF &topLeft, const QList<TajweedSpan> &spans, const QColor &base) const
{
    if (_glyphs.isEmpty())
        return;
    const QRgb baseRgb = base.rgba();
    QList<QRgb> colourAt(_text.size(), baseRgb);
    for (const TajweedSpan &s : spans) {
        if (!s.coloured)
            continue;
        for (int i = qMax(0, s.start); i < qMin(s.end, int(_text.size())); ++i)
            colourAt[i] = s.colour;
    }

    // Every glyph goes through its own draw call in the same order whatever the colours:
    // overlapping glyphs then blend identically, so a mask never changes with tajweed.
    painter->save();
    QGlyphRun run;
    run.setRawFont(_font);
    QList<quint32> index(1);
    QList<QPointF> position(1);
    QRgb pen = colourAt[_glyphs.first().charIndex];
    painter->setPen(QColor::fromRgba(pen));
    for (const AyahGlyph &g : _glyphs) {
        const QRgb c = colourAt[g.charIndex];
        if (c != pen) {
            painter->setPen(QColor::fromRgba(c));
            pen = c;
        }
        index[0] = g.index;
        position[0] = g.position + topLeft;
        run.setGlyphIndexes(index);
        run.setPositions(position);
        painter->drawGlyphRun(QPointF(), run);
    }
    painter->restore();
}
