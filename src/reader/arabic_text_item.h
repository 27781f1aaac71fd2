#pragma once

#include <QQuickPaintedItem>

// Placeholder for the ayah text item.
class ArabicTextItem : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
public:
    explicit ArabicTextItem(QQuickItem *parent = nullptr) : QQuickPaintedItem(parent) {}
    void paint(QPainter *) override {}
};
