#include "reader/auto_scroll.h"

AutoScroll::AutoScroll(ListScrollController *scroll, QObject *parent) : QObject(parent), _scroll(scroll), _timer(this)
{
    _timer.setTimerType(Qt::PreciseTimer);
    _timer.setInterval(periodMs);
    connect(&_timer, &QTimer::timeout, this, &AutoScroll::tick);
}

void AutoScroll::toggleAutoscroll()
{
    if (_timer.isActive()) {
        _timer.stop();
    } else {
        _lastTarget = -1;
        _timer.start();
    }
    Q_EMIT isAutoScrollingChanged();
}

void AutoScroll::tick()
{
    if (!_scroll->hasClients())
        return;
    qreal offset = _scroll->offset();
    // The list keeps its content at whole pixels past its header, so 0.6 reads back as 1: a
    // position within a pixel of the last step is that step, or the speed would be 1 px a tick.
    // Anything farther is the user's own scroll, and the steps go on from there.
    if (_lastTarget >= 0 && qAbs(offset - _lastTarget) < 1.0)
        offset = _lastTarget;
    if (offset >= _scroll->maxScrollExtent()) {
        _timer.stop();
        Q_EMIT isAutoScrollingChanged();
        return;
    }
    _lastTarget = offset + stepPx;
    _scroll->jumpTo(_lastTarget);
}
