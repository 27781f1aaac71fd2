/*
 * Draws Arabic text as one image and redoes only the stages a change calls for. reshape() builds a
 * new layout and its tajweed spans, relayout() sets the lines and the implicit size, and repaint()
 * requests a polish; each of the first two ends in the next. updatePolish() paints _image, and
 * updatePaintNode() turns it into a texture, with _imageChanged marking an image not yet taken
 * over. None of the three stages acts before the component is complete.
 */
#include "reader/arabic_text_item.h"

#include <QPainter>
#include <QQuickWindow>
#include <QSGImageNode>

ArabicTextItem::ArabicTextItem(QQuickItem *parent) : QQuickItem(parent)
{
    // Without this flag Qt Quick does not call updatePaintNode().
    setFlag(ItemHasContents);
}

void ArabicTextItem::setText(const QString &text)
{
    if (text == _text)
        return;
    _text = text;
    reshape();
    Q_EMIT textChanged();
}

void ArabicTextItem::setShowTajweed(bool on)
{
    if (on == _showTajweed)
        return;
    _showTajweed = on;
    if (isComponentComplete()) {
        // Only the spans change here; the layout is kept.
        _spans = TajweedParser::spans(_text, _showTajweed);
        repaint();
    }
    Q_EMIT showTajweedChanged();
}

void ArabicTextItem::setFontSize(qreal size)
{
    if (qFuzzyCompare(size, _fontSize))
        return;
    _fontSize = size;
    relayout();
    Q_EMIT fontSizeChanged();
}

void ArabicTextItem::setLineHeight(qreal height)
{
    // Written as !(height > 0) so that NaN is refused too.
    if (qFuzzyCompare(height, _lineHeight) || !(height > 0))
        return;
    _lineHeight = height;
    relayout();
    Q_EMIT lineHeightChanged();
}

void ArabicTextItem::setFontFamily(const QString &family)
{
    if (family == _fontFamily)
        return;
    _fontFamily = family;
    reshape();
    Q_EMIT fontFamilyChanged();
}

void ArabicTextItem::setColor(const QColor &color)
{
    if (color == _color)
        return;
    _color = color;
    repaint();
    Q_EMIT colorChanged();
}

void ArabicTextItem::componentComplete()
{
    QQuickItem::componentComplete();
    reshape();
}

void ArabicTextItem::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    // Only an explicit width matters: otherwise the width follows the implicit width that
    // relayout() itself sets.
    if (newGeometry.width() != oldGeometry.width() && widthValid())
        relayout();
}

void ArabicTextItem::itemChange(ItemChange change, const ItemChangeData &value)
{
    QQuickItem::itemChange(change, value);
    // The image is painted for the window's pixel density.
    if (change == ItemSceneChange || change == ItemDevicePixelRatioHasChanged)
        repaint();
}

void ArabicTextItem::reshape()
{
    if (!isComponentComplete())
        return;  // property setters during creation all end in componentComplete
    _layout = AyahTextLayout(_text, _fontFamily);
    _spans = TajweedParser::spans(_text, _showTajweed);
    relayout();
}

void ArabicTextItem::relayout()
{
    if (!isComponentComplete())
        return;
    const int lines = _layout.lineCount();
    _layout.layout(_fontSize, widthValid() ? width() : 0, _lineHeight);
    setImplicitWidth(_layout.naturalWidth());
    setImplicitHeight(_layout.height());
    repaint();
    if (lines != _layout.lineCount())
        Q_EMIT lineCountChanged();
}

void ArabicTextItem::repaint()
{
    // Without a window there is nothing to paint for; entering one calls this again through
    // itemChange().
    if (isComponentComplete() && window())
        polish();
}

void ArabicTextItem::updatePolish()
{
    const qreal dpr = window() ? window()->effectiveDevicePixelRatio() : 1.0;
    // Rounded outwards to whole units, so no ink is cut off. At a pixel ratio of 1.5, a rectangle
    // 100 wide gets 150 pixels.
    const QRect rect = _layout.inkRect().toAlignedRect();
    QImage image;
    if (!rect.isEmpty() && !_layout.glyphs().isEmpty()) {
        image = QImage((QSizeF(rect.size()) * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(dpr);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        // Ink may start left of or above the origin, so its top left corner is moved to the
        // image's.
        _layout.paint(&painter, -rect.topLeft(), _spans, _color);
    }
    _image = image;
    _imageRect = rect;
    _imageChanged = true;
    update();
}

QSGNode *ArabicTextItem::updatePaintNode(QSGNode *oldNode, UpdatePaintNodeData *)
{
    if (!_imageChanged && oldNode)
        return oldNode;
    _imageChanged = false;
    // A fresh node per image: it owns its texture, and the old one goes with the old node.
    delete oldNode;
    if (_image.isNull())
        return nullptr;
    auto *node = window()->createImageNode();
    node->setTexture(window()->createTextureFromImage(_image));
    node->setOwnsTexture(true);
    node->setRect(_imageRect);  // marks may reach past the item; they are drawn, not clipped
    node->setFiltering(QSGTexture::Linear);
    return node;
}
