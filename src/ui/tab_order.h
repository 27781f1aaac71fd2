#pragma once

#include <QObject>
#include <QQmlEngine>

class QQuickItem;

// Tab walks siblings in the order they are stacked. A page keeps its footer, then its header,
// before its content, so Tab would start at the bottom bar; this puts them top to bottom.
class TabOrder : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    // Header before content, footer after it; either may be null. Items of another parent are
    // left alone.
    Q_INVOKABLE static void topToBottom(QQuickItem *header, QQuickItem *content, QQuickItem *footer);
};
