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
    Q_EMIT metricsChanged();
}

void ListScrollController::setOffset(qreal offset)
{
    if (offset == _offset)
        return;
    _offset = offset;
    Q_EMIT metricsChanged();
}

void ListScrollController::setMaxScrollExtent(qreal extent)
{
    if (extent == _maxScrollExtent)
        return;
    _maxScrollExtent = extent;
    Q_EMIT metricsChanged();
}

void ListScrollController::setAnimating(bool animating)
{
    if (animating == _animating)
        return;
    _animating = animating;
    Q_EMIT animatingChanged();
}

void ListScrollController::setWindow(QQuickWindow *window)
{
    if (window == _window)
        return;
    _window = window;
    Q_EMIT windowChanged();
}

void ListScrollController::jumpTo(qreal offset)
{
    if (_shown)
        Q_EMIT jumpRequested(offset);
}

void ListScrollController::bringRowToTop(int row, int durationMs, bool buildIfNeeded)
{
    if (_shown && row >= 0)
        Q_EMIT bringRowToTopRequested(row, durationMs, buildIfNeeded);
}

void ListScrollController::stopAnimation()
{
    Q_EMIT stopRequested();
}

void ListScrollController::afterNextFrame(QObject *context, std::function<void()> callback)
{
    if (!_window) {
        QTimer::singleShot(0, context, std::move(callback));
        return;
    }
    // frameSwapped may come from the render thread: queue the call onto the context's thread.
    connect(_window, &QQuickWindow::frameSwapped, context, std::move(callback),
        Qt::ConnectionType(Qt::QueuedConnection | Qt::SingleShotConnection));
}
