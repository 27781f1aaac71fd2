/*
 * Draws a tinted icon or label into an image, lays blurred copies of its alpha beneath it as the
 * glow, and caches the result. Setters that change a value emit contentChanged, whose handler
 * drops the cached image and label layout, remeasures and asks for a repaint; paint() then renders
 * at the window's pixel ratio. The glow goes through halfAlpha, blurAlpha and tintedDouble, which
 * brings it back to full size.
 */
#include "ui/glow_item.h"

#include <QFile>
#include <QFontMetricsF>
#include <QPainter>
#include <QQuickWindow>
#include <QSvgRenderer>

#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

namespace {

// The SVG renderer opens file names, not URLs: "qrc:/icons/a.svg" becomes ":/icons/a.svg".
QString localPath(const QUrl &url)
{
    if (url.scheme() == QLatin1String("qrc"))
        return QLatin1Char(':') + url.path();
    return url.isLocalFile() ? url.toLocalFile() : url.toString();
}

// Three box blurs approximate a Gaussian; sigma follows the usual blur-radius convention.
void blurAlpha(QImage &image, qreal blurRadius)
{
    const qreal sigma = blurRadius > 0 ? blurRadius * 0.57735 + 0.5 : 0;
    if (sigma <= 0)
        return;
    // For a radius of 6, sigma is about 3.96 and the box 8 wide; r is then 4, and the window, kept
    // symmetric around its pixel, spans 2 * 4 + 1 = 9.
    const int box = std::max(1, int(std::lround(std::sqrt(12.0 * sigma * sigma / 3.0 + 1.0))));
    const int r = box / 2;
    const int w = image.width(), h = image.height();
    uchar *bits = image.bits();  // detaches once, not per pixel
    const qsizetype stride = image.bytesPerLine();
    // Holds a copy of the row or column, since a pass writes in place while its sum still needs
    // the old values.
    std::vector<int> line(std::max(w, h));
    // One pass along rows (step 1) or columns (step stride).
    auto pass = [&](int outer, int inner, qsizetype outerStep, qsizetype innerStep) {
        for (int o = 0; o < outer; ++o) {
            uchar *p = bits + o * outerStep;
            for (int i = 0; i < inner; ++i)
                line[i] = p[i * innerStep];
            // The window of pixel 0 covers pixels 0 to r. What lies outside the image counts as
            // zero but the divisor stays the same, so alpha fades towards the edges.
            int sum = 0;
            for (int i = 0; i <= r && i < inner; ++i)
                sum += line[i];
            for (int i = 0; i < inner; ++i) {
                p[i * innerStep] = uchar(sum / (2 * r + 1));
                const int add = i + r + 1, drop = i - r;
                // Slides the window by one pixel, so the cost per pixel does not grow with the
                // radius.
                sum += (add < inner ? line[add] : 0) - (drop >= 0 ? line[drop] : 0);
            }
        }
    };
    for (int k = 0; k < 3; ++k) {
        pass(h, w, stride, 1);
        pass(w, h, 1, stride);
    }
}

// The alpha of `image` at half its width and height, each pixel the mean of four.
QImage halfAlpha(const QImage &image)
{
    const QImage alpha = image.convertToFormat(QImage::Format_Alpha8);
    // Odd sizes round up: a width of 5 gives 3 pixels, and the last one reads column 4 twice
    // because column 5 is clamped to it.
    QImage half((alpha.width() + 1) / 2, (alpha.height() + 1) / 2, QImage::Format_Alpha8);
    const int w = alpha.width(), h = alpha.height();
    for (int y = 0; y < half.height(); ++y) {
        const uchar *a = alpha.constScanLine(2 * y);
        const uchar *b = alpha.constScanLine(std::min(2 * y + 1, h - 1));
        uchar *out = half.scanLine(y);
        for (int x = 0; x < half.width(); ++x) {
            const int x1 = std::min(2 * x + 1, w - 1);
            out[x] = uchar((a[2 * x] + a[x1] + b[2 * x] + b[x1] + 2) / 4);
        }
    }
    return half;
}

// `color` over the alpha of `half`, at twice its size: bilinear, as a smooth scaling draws it,
// with weights 3:1 between neighbouring pixels. Cropped to `size`.
QImage tintedDouble(const QImage &half, const QColor &color, const QSize &size)
{
    const int hw = half.width(), hh = half.height();
    QImage out(size, QImage::Format_ARGB32_Premultiplied);
    // Every alpha's pixel, premultiplied, once.
    const QRgb premultiplied = qPremultiply(color.rgba());
    QRgb shade[256];
    for (int a = 0; a < 256; ++a) {
        // Scales one channel by a / 255, the 127 rounding to nearest, and puts it back in its
        // place. An alpha of 255 keeps the colour, 0 gives full transparency.
        auto part = [&](int shift) { return uint((((premultiplied >> shift) & 0xFF) * uint(a) + 127) / 255) << shift; };
        shade[a] = part(24) | part(16) | part(8) | part(0);
    }
    // Each half row doubled across (weights times 4), two of them kept for the rows below.
    std::vector<int> above(size_t(size.width())), below(size_t(size.width()));
    auto across = [&](int y, std::vector<int> &row) {
        const uchar *a = half.constScanLine(std::clamp(y, 0, hh - 1));
        for (int x = 0; x < size.width(); ++x) {
            // Output pixel 4 gets 3 * a[2] + a[1] and pixel 5 gets 3 * a[2] + a[3]: the nearer
            // neighbour has the smaller share. At the edges the clamp makes a pixel its own
            // neighbour.
            const int i = std::min(x / 2, hw - 1);
            const int j = std::clamp(x % 2 ? i + 1 : i - 1, 0, hw - 1);
            row[size_t(x)] = 3 * a[i] + a[j];
        }
    };
    // The first line asks for row -1, so the mark for "nothing kept yet" must be a number no row
    // can have.
    int cachedAbove = INT_MIN, cachedBelow = INT_MIN;
    for (int y = 0; y < size.height(); ++y) {
        const int i = y / 2;
        const int j = y % 2 ? i + 1 : i - 1;
        if (cachedAbove != i) {
            // From y = 1 to y = 2 the pair (i, j) goes from (0, 1) to (1, 0): swapping the buffers
            // serves both without computing a row again.
            if (cachedBelow == i) {
                std::swap(above, below);
                std::swap(cachedAbove, cachedBelow);
            } else {
                across(i, above);
                cachedAbove = i;
            }
        }
        if (cachedBelow != j) {
            across(j, below);
            cachedBelow = j;
        }
        auto *line = reinterpret_cast<QRgb *>(out.scanLine(y));
        // The weights 3 and 1 across and down add up to 16, so with 8 for rounding the index stays
        // within 0 to 255.
        for (int x = 0; x < size.width(); ++x)
            line[x] = shade[(3 * above[size_t(x)] + below[size_t(x)] + 8) / 16];
    }
    return out;
}

}  // namespace

GlowItem::GlowItem(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    connect(this, &GlowItem::contentChanged, this, [this] {
        _cache = {};
        // The layout depends on text and font; the next measurement or drawing makes it again.
        _label.reset();
        // QML sets the properties one by one: measured once they are all set, not for each.
        if (isComponentComplete())
            resize();
        update();
    });
}

void GlowItem::componentComplete()
{
    QQuickPaintedItem::componentComplete();
    // Makes up for the measuring held back while QML was setting the properties.
    resize();
}

void GlowItem::resize()
{
    setImplicitSize(contentWidth() + 2 * kMargin, contentHeight() + 2 * kMargin);
}

void GlowItem::changed()
{
    Q_EMIT contentChanged();
}

void GlowItem::setIconSource(const QUrl &source)
{
    if (_iconSource != source) {
        _iconSource = source;
        changed();
    }
}
void GlowItem::setIconSize(int size)
{
    if (_iconSize != size) {
        _iconSize = size;
        changed();
    }
}
void GlowItem::setText(const QString &text)
{
    if (_text != text) {
        _text = text;
        changed();
    }
}
void GlowItem::setFont(const QFont &font)
{
    if (_font != font) {
        _font = font;
        changed();
    }
}
void GlowItem::setColor(const QColor &color)
{
    if (_color != color) {
        _color = color;
        changed();
    }
}
void GlowItem::setGlowing(bool glowing)
{
    if (_glowing != glowing) {
        _glowing = glowing;
        changed();
    }
}

qreal GlowItem::contentWidth() const
{
    // An icon takes precedence: with both set, the text is neither measured nor drawn.
    if (!_iconSource.isEmpty())
        return _iconSize;
    return std::ceil(labelLine().naturalTextWidth());
}

QTextLine GlowItem::labelLine() const
{
    if (!_label) {
        _label = std::make_unique<QTextLayout>(_text, _font);
        // The line gets no width limit, so the text is not wrapped to fit one.
        _label->beginLayout();
        _label->createLine();
        _label->endLayout();
    }
    return _label->lineAt(0);
}

qreal GlowItem::contentHeight() const
{
    if (!_iconSource.isEmpty())
        return _iconSize;
    return std::ceil(QFontMetricsF(_font).height());
}

QList<GlowItem::Shadow> GlowItem::shadows() const
{
    if (!_glowing)
        return {};
    // The second shadow is white at 40 % (0x66 is 102 of 255), 4 units lower and more widely
    // blurred.
    if (!_iconSource.isEmpty())
        return {{QColor::fromRgba(0xFFFFFFFF), {0, 0}, 12}, {QColor::fromRgba(0x66FFFFFF), {0, 4}, 20}};
    return {{QColor::fromRgba(0xFFFFFFFF), {0, 0}, 8}};
}

QImage GlowItem::renderContent(qreal scale) const
{
    const qreal w = contentWidth(), h = contentHeight();
    // An icon of 24 at scale 1.5 needs (24 + 2 * 32) * 1.5 = 132 pixels; fractions round up so
    // that nothing is cut off.
    const QSize size(int(std::ceil((w + 2 * kMargin) * scale)), int(std::ceil((h + 2 * kMargin) * scale)));
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    p.scale(scale, scale);
    const QRectF box(kMargin, kMargin, w, h);
    if (!_iconSource.isEmpty()) {
        QSvgRenderer svg(localPath(_iconSource));
        svg.render(&p, box);
        // SourceIn keeps the alpha of the drawn icon and replaces its colours with the fill, so
        // the SVG's own colours do not matter.
        p.setCompositionMode(QPainter::CompositionMode_SourceIn);
        p.fillRect(box, _color);
    } else {
        p.setPen(_color);
        // Must come before the draw: labelLine() creates _label when a change has dropped it.
        const QTextLine line = labelLine();
        _label->draw(&p, box.topLeft() + QPointF((w - line.naturalTextWidth()) / 2, (h - line.height()) / 2));
    }
    return image;
}

QImage GlowItem::render(qreal scale) const
{
    const QImage content = renderContent(scale);
    const QList<Shadow> list = shadows();
    if (list.isEmpty())
        return content;
    QImage result(content.size(), QImage::Format_ARGB32_Premultiplied);
    result.fill(Qt::transparent);
    QPainter p(&result);
    // A glow is soft: blurred at half the resolution and scaled back, it looks the same and
    // costs a quarter of the work on the first frame.
    const QImage half = halfAlpha(content);
    // Shadows in list order, each over the previous, then the content on top.
    for (auto it = list.cbegin(); it != list.cend(); ++it) {
        // blurAlpha works in place; the copy detaches there, leaving `half` intact for the next
        // shadow.
        QImage alpha = half;
        // The radius is in item units: scale turns it into pixels, and the halved image halves it.
        // At scale 1 a radius of 12 becomes 6.
        blurAlpha(alpha, it->blurRadius * scale / 2);
        p.drawImage(it->offset * scale, tintedDouble(alpha, it->color, content.size()));
    }
    p.drawImage(0, 0, content);
    return result;
}

void GlowItem::paint(QPainter *painter)
{
    const qreal scale = window() ? window()->effectiveDevicePixelRatio() : 1.0;
    // A null cache means changed content; a different scale means the window's pixel ratio is no
    // longer the one rendered for.
    if (_cache.isNull() || _cacheScale != scale) {
        _cache = render(scale);
        // Makes the image draw at its logical size: 132 pixels at a ratio of 1.5 cover 88 units.
        _cache.setDevicePixelRatio(scale);
        _cacheScale = scale;
    }
    painter->drawImage(QPointF(0, 0), _cache);
}
