#pragma once

#include <QObject>
#include <QQmlEngine>

class QQuickItem;

// A page the stack is done with leaves the item tree at once and is deleted from the event loop,
// not as a child of the stack: a reader open when the window closes would otherwise be deleted
// while its own bindings still run, and read objects of its own already gone.
class PageDisposal : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    Q_INVOKABLE static void dispose(QQuickItem *page);
};
