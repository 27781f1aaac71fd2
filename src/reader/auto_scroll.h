#pragma once

#include "reader/list_scroll_controller.h"

#include <QObject>
#include <QQmlEngine>
#include <QTimer>

// The reader's auto-scroll: a steady step down the surah's list every period until its end, or
// until it is toggled off. A scroll of the reader's own in between is where the steps go on from.
class AutoScroll : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by a view state")
    Q_PROPERTY(bool isAutoScrolling READ isAutoScrolling NOTIFY isAutoScrollingChanged)

public:
    static constexpr int periodMs = 16;
    static constexpr qreal stepPx = 0.6;

    AutoScroll(ListScrollController *scroll, QObject *parent = nullptr);

    bool isAutoScrolling() const { return _timer.isActive(); }
    Q_INVOKABLE void toggleAutoscroll();

Q_SIGNALS:
    void isAutoScrollingChanged();

private:
    void tick();

    ListScrollController *_scroll;
    QTimer _timer;
    qreal _lastTarget = -1;  // the offset of the last step, -1: none yet
};
