#include "reader/list_scroll_controller.h"

#include <QTimer>

ListScrollController::ListScrollController(QObject *parent) : QObject(parent)
{
}

void ListScrollController::setShown(bool shown)
{
    if (shown == m_shown)
        return;
    m_shown = shown;
    Q_EMIT metricsChanged();
}

void ListScrollController::setOffset(qreal offset)
{
    if (offset == m_offset)
        return;
    m_offset = offset;
    Q_EMIT metricsChanged();
}

void ListScrollController::setMaxScrollExtent(qreal extent)
{
    if (extent == m_maxScrollExtent)
        return;
    m_maxScrollExtent = extent;
    Q_EMIT metricsChanged();
}

void ListScrollController::setAnimating(bool animating)
{
    if (animating == m_animating)
        return;
    m_animating = animating;
    Q_EMIT animatingChanged();
}

void ListScrollController::setWindow(QQuickWindow *window)
{
    if (window == m_window)
        return;
    m_window = window;
    Q_EMIT windowChanged();
}

void ListScrollController::jumpTo(qreal offset)
{
    if (m_shown)
        Q_EMIT jumpRequested(offset);
}

void ListScrollController::bringRowToTop(int row, int durationMs, bool buildIfNeeded)
{
    if (m_shown && row >= 0)
        Q_EMIT bringRowToTopRequested(row, durationMs, buildIfNeeded);
}

void ListScrollController::stopAnimation()
{
    Q_EMIT stopRequested();
}

void ListScrollController::afterNextFrame(QObject *context, std::function<void()> callback)
{
    if (!m_window) {
        QTimer::singleShot(0, context, std::move(callback));
        return;
    }
    // frameSwapped may come from the render thread: queue the call onto the context's thread.
    connect(m_window, &QQuickWindow::frameSwapped, context, std::move(callback),
        Qt::ConnectionType(Qt::QueuedConnection | Qt::SingleShotConnection));
}
