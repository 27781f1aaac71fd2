#pragma once

#include <QObject>
#include <QQmlEngine>

// The reader's auto-scroll: whether it runs, and how fast. The list moves itself, a step down
// every period while it runs, from wherever it stands (a scroll of the reader's own in between
// is where the steps go on from); at its end it says so, and auto-scroll stops.
class AutoScroll : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by a view state")
    Q_PROPERTY(bool isAutoScrolling READ isAutoScrolling NOTIFY isAutoScrollingChanged)
    // One step, in logical pixels, every period.
    Q_PROPERTY(qreal scrollSpeed READ scrollSpeed CONSTANT)
    Q_PROPERTY(int period READ period CONSTANT)

public:
    explicit AutoScroll(QObject *parent = nullptr) : QObject(parent) { }

    bool isAutoScrolling() const { return _isAutoScrolling; }
    static constexpr qreal scrollSpeed() { return 0.6; }
    static constexpr int period() { return 16; }

    Q_INVOKABLE void toggleAutoscroll();
    // The list is at its end: auto-scroll stops.
    Q_INVOKABLE void reachedEnd();

Q_SIGNALS:
    void isAutoScrollingChanged();

private:
    bool _isAutoScrolling = false;
};
