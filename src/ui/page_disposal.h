#pragma once

#include <QObject>
#include <QQmlEngine>

class QQuickItem;

// A page the stack is done with leaves the item tree at once and is deleted from the event loop,
// not as a child of the stack, whose children go in the order they were made. When the stack goes
// with pages on it, they go first and at once: deleted later, they would outlive the engine.
class PageDisposal : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    Q_INVOKABLE static void dispose(QQuickItem *page);
    // At once, while the engine and the window are still whole: the stack is going.
    Q_INVOKABLE static void disposeNow(QQuickItem *page);
};
