#include "ui/frame_presented.h"

#include <QQuickWindow>

void FramePresented::setItem(QQuickItem *item)
{
    if (m_item == item)
        return;
    disconnect(m_windowChanged);
    disconnect(m_frame);
    m_item = item;
    if (item) {
        m_windowChanged = connect(item, &QQuickItem::windowChanged, this, &FramePresented::watch);
        watch(item->window());
    }
    Q_EMIT itemChanged();
}

void FramePresented::watch(QQuickWindow *window)
{
    disconnect(m_frame);
    if (m_presented || !window)
        return;
    // frameSwapped may come from the render thread: queued onto ours.
    m_frame = connect(window, &QQuickWindow::frameSwapped, this, &FramePresented::markPresented, Qt::QueuedConnection);
}

void FramePresented::markPresented()
{
    disconnect(m_frame);
    disconnect(m_windowChanged);
    if (m_presented)
        return;
    m_presented = true;
    Q_EMIT presentedChanged();
}
