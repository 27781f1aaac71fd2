/*
 * The timer's end and a caller's dismiss() take one path, which shows the next queued notice or
 * clears the current one.
 */
#include "ui/snack_bar_host.h"

SnackBarHost::SnackBarHost(QObject *parent) : QObject(parent)
{
    _timer.setSingleShot(true);
    connect(&_timer, &QTimer::timeout, this, &SnackBarHost::dismiss);
}

void SnackBarHost::show(const QString &text, int durationMs)
{
    _queue.enqueue({text, durationMs});
    if (_active) {
        Q_EMIT pendingChanged();
        return;
    }
    showNext();
}

void SnackBarHost::dismiss()
{
    if (!_active)
        return;
    _timer.stop();
    _active = false;
    if (!_queue.isEmpty()) {
        showNext();
        return;
    }
    _current = {};
    Q_EMIT currentChanged();
}

void SnackBarHost::showNext()
{
    // Both callers make sure the queue is not empty, as dequeue() requires.
    _current = _queue.dequeue();
    _active = true;
    _timer.start(_current.durationMs);
    // Signalled after _active is set, so a handler calling show() only queues.
    Q_EMIT currentChanged();
    Q_EMIT pendingChanged();
}
