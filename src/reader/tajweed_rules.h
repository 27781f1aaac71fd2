#pragma once

#include <QObject>
#include <QQmlEngine>
#include <QVariantList>

// What the tajweed colours mean, for the legend of the settings sheet: each rule's Russian name
// and the colour the parser paints it with, in the parser's order.
class TajweedRules : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    // [{ name: "Гунна", color: QColor }, …]
    Q_PROPERTY(QVariantList legend READ legend CONSTANT)

public:
    using QObject::QObject;
    static QVariantList legend();
};
