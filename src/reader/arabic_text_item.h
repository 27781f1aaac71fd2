/*
 * A Qt Quick item that draws Arabic text by way of an image: an AyahTextLayout holds the shaped
 * text, and the image made on the GUI thread is turned into a scene graph node in updatePaintNode.
 * The layout splits its inputs in three: text and family are fixed when it is built, size, width
 * and line height go to its layout(), and spans and colour matter only to its paint(). So a change
 * of colour needs no new shaping or line breaking.
 */
#pragma once

#include "reader/ayah_text_layout.h"
#include "services/tajweed_parser.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QQuickItem>
#include <QRectF>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The Arabic text of one ayah: one right-to-left paragraph, right-aligned, wrapped to the
// item's width, coloured by tajweed rules when showTajweed is on.
class ArabicTextItem : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    Q_PROPERTY(bool showTajweed READ showTajweed WRITE setShowTajweed NOTIFY showTajweedChanged)
    Q_PROPERTY(qreal fontSize READ fontSize WRITE setFontSize NOTIFY fontSizeChanged)
    Q_PROPERTY(QString fontFamily READ fontFamily WRITE setFontFamily NOTIFY fontFamilyChanged)
    // In font sizes: the distance from one line's baseline to the next.
    Q_PROPERTY(qreal lineHeight READ lineHeight WRITE setLineHeight NOTIFY lineHeightChanged)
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
    qreal lineHeight() const { return _lineHeight; }
    void setLineHeight(qreal height);
    QColor color() const { return _color; }
    void setColor(const QColor &color);
    // Taken straight from the layout: 0 until its layout() has run with a valid font, a positive
    // pixel size and some text.
    int lineCount() const { return _layout.lineCount(); }

    const AyahTextLayout &textLayout() const { return _layout; }
    const QList<TajweedSpan> &spans() const { return _spans; }

Q_SIGNALS:
    void textChanged();
    void showTajweedChanged();
    void fontSizeChanged();
    void fontFamilyChanged();
    void lineHeightChanged();
    void colorChanged();
    void lineCountChanged();

protected:
    void componentComplete() override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;
    void itemChange(ItemChange change, const ItemChangeData &value) override;
    void updatePolish() override;
    // With Qt's threaded render loop this runs on the render thread while the GUI thread is
    // blocked, so the members can be read here without a lock.
    QSGNode *updatePaintNode(QSGNode *oldNode, UpdatePaintNodeData *) override;

private:
    void reshape();
    void relayout();
    void repaint();

    QString _text;
    bool _showTajweed = false;
    qreal _fontSize = 33;
    QString _fontFamily = QStringLiteral("Hafs");
    qreal _lineHeight = AyahTextLayout::defaultLineHeight;
    QColor _color = Qt::white;

    AyahTextLayout _layout;
    // Start and end are UTF-16 offsets into the laid-out text, so spans parsed from another text
    // would colour the wrong letters.
    QList<TajweedSpan> _spans;
    QImage _image;  // painted on the GUI thread, uploaded in updatePaintNode
    QRectF _imageRect;  // item coordinates of _image
    bool _imageChanged = false;
};
