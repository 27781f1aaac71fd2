#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QQuickPaintedItem>
#include <QTextLayout>
#include <QUrl>

#include <memory>

// An SVG icon or a one-line label, tinted, optionally with a soft white glow around it.
// Painted on the CPU, so it looks the same on every scene-graph backend. The item is larger than
// its content by `margin` on every side to leave room for the glow; the content stays centred.
class GlowItem : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QUrl iconSource READ iconSource WRITE setIconSource NOTIFY contentChanged)
    Q_PROPERTY(int iconSize READ iconSize WRITE setIconSize NOTIFY contentChanged)
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY contentChanged)
    Q_PROPERTY(QFont font READ font WRITE setFont NOTIFY contentChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY contentChanged)
    Q_PROPERTY(bool glowing READ isGlowing WRITE setGlowing NOTIFY contentChanged)
    Q_PROPERTY(qreal margin READ margin CONSTANT)
    Q_PROPERTY(qreal contentWidth READ contentWidth NOTIFY contentChanged)
    Q_PROPERTY(qreal contentHeight READ contentHeight NOTIFY contentChanged)

public:
    // A shadow as the screens describe it: colour, offset and blur radius.
    struct Shadow {
        QColor color;
        QPointF offset;
        qreal blurRadius;
    };

    explicit GlowItem(QQuickItem *parent = nullptr);

    QUrl iconSource() const { return _iconSource; }
    void setIconSource(const QUrl &source);
    int iconSize() const { return _iconSize; }
    void setIconSize(int size);
    QString text() const { return _text; }
    void setText(const QString &text);
    QFont font() const { return _font; }
    void setFont(const QFont &font);
    QColor color() const { return _color; }
    void setColor(const QColor &color);
    bool isGlowing() const { return _glowing; }
    void setGlowing(bool glowing);
    qreal margin() const { return kMargin; }
    qreal contentWidth() const;
    qreal contentHeight() const;

    // Icons glow with two shadows, labels with one.
    QList<Shadow> shadows() const;
    // The whole item as an image at the given scale (what paint() draws).
    QImage render(qreal scale) const;

    void paint(QPainter *painter) override;

protected:
    void componentComplete() override;

Q_SIGNALS:
    void contentChanged();

private:
    void changed();
    void resize();
    QImage renderContent(qreal scale) const;
    // The label laid out once: measured and drawn from the same shaping.
    QTextLine labelLine() const;

    static constexpr qreal kMargin = 32;
    QUrl _iconSource;
    int _iconSize = 24;
    QString _text;
    QFont _font;
    QColor _color = Qt::white;
    bool _glowing = false;
    QImage _cache;  // what paint() draws, until the content or the scale changes
    mutable std::unique_ptr<QTextLayout> _label;  // until the text or the font changes
    qreal _cacheScale = 0;
};
