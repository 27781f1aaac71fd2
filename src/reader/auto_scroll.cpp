/*
 * Flips the auto-scroll flag on request and clears it at the list's end.
 */
#include "reader/auto_scroll.h"

void AutoScroll::toggleAutoscroll()
{
    _isAutoScrolling = !_isAutoScrolling;
    Q_EMIT isAutoScrollingChanged();
}

void AutoScroll::reachedEnd()
{
    if (!_isAutoScrolling)
        return;
    _isAutoScrolling = false;
    Q_EMIT isAutoScrollingChanged();
}
