#pragma once

#include "services/tajweed_parser.h"

#include <QColor>
#include <QList>
#include <QPointF>
#include <QRawFont>
#include <QRectF>
#include <QString>

class QPainter;

// One positioned glyph of a laid-out ayah; position is the glyph's baseline origin.
struct AyahGlyph {
    quint32 index = 0;
    QPointF position;
    int charIndex = 0;  // UTF-16 offset of the character this glyph draws
};

// An ayah shaped once as a whole, then broken into right-aligned lines.
//
// Qt's own text layout shapes each format run separately (a coloured run leaves a letter in
// its isolated form) and merges marks into their base letter's cluster, so a mark cannot be
// coloured apart from its letter. Here HarfBuzz shapes the whole text with character-level
// clusters: every glyph knows the character it draws, and colouring only changes the pen.
class AyahTextLayout {
public:
    // Line height in font sizes when none is given: the reader's.
    static constexpr qreal defaultLineHeight = 1.8;

    AyahTextLayout() = default;
    // Shapes text with the Arabic face the family resolves to (font substitution applies).
    AyahTextLayout(const QString &text, const QString &family);

    // Breaks into lines no wider than width (width <= 0: never wraps) at pixelSize, each line
    // lineHeight font sizes high.
    void layout(qreal pixelSize, qreal width, qreal lineHeight = defaultLineHeight);

    bool isShaped() const { return _font.isValid(); }
    const QString &text() const { return _text; }
    const QRawFont &rawFont() const { return _font; }  // at the laid-out pixel size
    int lineCount() const { return _lineCount; }
    qreal width() const { return _width; }
    qreal height() const { return _lineCount * _lineHeight; }
    qreal lineHeight() const { return _lineHeight; }
    qreal naturalWidth() const;  // widest line when nothing wraps
    // Where glyphs actually draw, in layout coordinates (marks may reach past the lines).
    QRectF inkRect() const { return _inkRect; }
    // Visible glyphs in paint order: line by line, left to right.
    const QList<AyahGlyph> &glyphs() const { return _glyphs; }

    // Paints with topLeft as the layout's origin; each glyph takes the colour of the span
    // holding its character, base where the span is uncoloured. The glyphs, their order and
    // their positions never depend on the spans.
    void paint(QPainter *painter, const QPointF &topLeft, const QList<TajweedSpan> &spans, const QColor &base) const;

private:
    struct Shaped {
        quint32 index;
        int cluster;
        qint32 advance, dx, dy;  // font units
    };

    QString _text;
    QRawFont _font;
    qreal _unitsPerEm = 0;
    QList<Shaped> _shaped;  // visual order of the whole text as one line
    QList<qint32> _charAdvance;  // font units per character
    QList<AyahGlyph> _glyphs;
    QRectF _inkRect;
    int _lineCount = 0;
    qreal _width = 0;
    qreal _lineHeight = 0;
};
