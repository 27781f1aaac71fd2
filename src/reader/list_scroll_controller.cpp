/*
 * Stores what the list reports and turns requests into signals for it to carry out.
 */
#include "reader/list_scroll_controller.h"

#include <QTimer>

ListScrollController::ListScrollController(QObject *parent) : QObject(parent)
{
}

void ListScrollController::setShown(bool shown)
{
    if (shown == _shown)
        return;
    _shown = shown;
    Q_EMIT shownChanged();
}

void ListScrollController::setWindow(QQuickWindow *window)
{
    if (window == _window)
        return;
    _window = window;
    Q_EMIT windowChanged();
}

void ListScrollController::bringRowToTop(int row, int durationMs, bool buildIfNeeded)
{
    // A request made while the list is hidden is dropped, not kept for later; so is row -1, a
    // failed row lookup.
    if (_shown && row >= 0)
        Q_EMIT bringRowToTopRequested(row, durationMs, buildIfNeeded);
}

void ListScrollController::afterNextFrame(QObject *context, std::function<void()> callback)
{
    if (!_window) {
        // Still goes through the event loop, so the callback does not run inside this call.
        QTimer::singleShot(0, context, std::move(callback));
        return;
    }
    // frameSwapped may come from the render thread: queue the call onto the context's thread.
    connect(_window, &QQuickWindow::frameSwapped, context, std::move(callback),
        Qt::ConnectionType(Qt::QueuedConnection | Qt::SingleShotConnection));
}
