#pragma once

#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QQuickItem>

// Turns `presented` true once the window showing `item` has presented a frame, so work that
// the first frame does not show (decoding images, say) can wait until the screen is up.
class FramePresented : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickItem *item READ item WRITE setItem NOTIFY itemChanged)
    Q_PROPERTY(bool presented READ presented NOTIFY presentedChanged)

public:
    explicit FramePresented(QObject *parent = nullptr) : QObject(parent) { }

    QQuickItem *item() const { return _item; }
    void setItem(QQuickItem *item);
    bool presented() const { return _presented; }

Q_SIGNALS:
    void itemChanged();
    void presentedChanged();

private:
    void watch(QQuickWindow *window);
    void markPresented();

    QPointer<QQuickItem> _item;
    QMetaObject::Connection _windowChanged;
    QMetaObject::Connection _frame;
    bool _presented = false;
};
