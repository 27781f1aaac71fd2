#pragma once

#include "services/tajweed_parser.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QPointF>
#include <QQuickItem>
#include <QRawFont>
#include <QRectF>
#include <QString>
#include <QtQml/qqmlregistration.h>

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
    static constexpr qreal kLineHeight = 1.8;  // times the font size

    AyahTextLayout() = default;
    // Shapes text with the Arabic face the family resolves to (font substitution applies).
    AyahTextLayout(const QString &text, const QString &family);

    // Breaks into lines no wider than width (width <= 0: never wraps) at pixelSize.
    void layout(qreal pixelSize, qreal width);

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

// The Arabic text of one ayah: one right-to-left paragraph, right-aligned, wrapped to the
// item's width, coloured by tajweed rules when showTajweed is on.
class ArabicTextItem : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    Q_PROPERTY(bool showTajweed READ showTajweed WRITE setShowTajweed NOTIFY showTajweedChanged)
    Q_PROPERTY(qreal fontSize READ fontSize WRITE setFontSize NOTIFY fontSizeChanged)
    Q_PROPERTY(QString fontFamily READ fontFamily WRITE setFontFamily NOTIFY fontFamilyChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
    Q_PROPERTY(int lineCount READ lineCount NOTIFY lineCountChanged)
public:
    explicit ArabicTextItem(QQuickItem *parent = nullptr);

    QString text() const { return _text; }
    void setText(const QString &text);
    bool showTajweed() const { return _showTajweed; }
    void setShowTajweed(bool on);
    qreal fontSize() const { return _fontSize; }
    void setFontSize(qreal size);
    QString fontFamily() const { return _fontFamily; }
    void setFontFamily(const QString &family);
    QColor color() const { return _color; }
    void setColor(const QColor &color);
    int lineCount() const { return _layout.lineCount(); }

    const AyahTextLayout &textLayout() const { return _layout; }
    const QList<TajweedSpan> &spans() const { return _spans; }

Q_SIGNALS:
    void textChanged();
    void showTajweedChanged();
    void fontSizeChanged();
    void fontFamilyChanged();
    void colorChanged();
    void lineCountChanged();

protected:
    void componentComplete() override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;
    void itemChange(ItemChange change, const ItemChangeData &value) override;
    void updatePolish() override;
    QSGNode *updatePaintNode(QSGNode *oldNode, UpdatePaintNodeData *) override;

private:
    void reshape();
    void relayout();
    void repaint();

    QString _text;
    bool _showTajweed = false;
    qreal _fontSize = 33;
    QString _fontFamily = QStringLiteral("Hafs");
    QColor _color = Qt::white;

    AyahTextLayout _layout;
    QList<TajweedSpan> _spans;
    QImage _image;  // painted on the GUI thread, uploaded in updatePaintNode
    QRectF _imageRect;  // item coordinates of _image
    bool _imageChanged = false;
};
