#pragma once

#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QQuickTextDocument>

// Gives every paragraph of a TextEdit's document a fixed line height, as Text's
// lineHeightMode FixedHeight does for text that cannot be selected.
class FixedLineHeight : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickTextDocument *document READ document WRITE setDocument NOTIFY documentChanged)
    Q_PROPERTY(qreal lineHeight READ lineHeight WRITE setLineHeight NOTIFY lineHeightChanged)

public:
    explicit FixedLineHeight(QObject *parent = nullptr);

    QQuickTextDocument *document() const { return _document; }
    void setDocument(QQuickTextDocument *document);
    qreal lineHeight() const { return _lineHeight; }
    void setLineHeight(qreal height);

Q_SIGNALS:
    void documentChanged();
    void lineHeightChanged();

private:
    void apply();

    QPointer<QQuickTextDocument> _document;
    QMetaObject::Connection _contents;
    qreal _lineHeight = 0;
    bool _applying = false;
};
