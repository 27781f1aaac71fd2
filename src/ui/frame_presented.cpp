/*
 * Follows the item to its window and the window to its next swapped frame, then drops both
 * connections. Once set, the presented flag never goes back, even for a new item.
 */
#include "ui/frame_presented.h"

#include <QQuickWindow>

void FramePresented::setItem(QQuickItem *item)
{
    if (_item == item)
        return;
    disconnect(_windowChanged);
    disconnect(_frame);
    _item = item;
    if (item) {
        _windowChanged = connect(item, &QQuickItem::windowChanged, this, &FramePresented::watch);
        watch(item->window());
    }
    Q_EMIT itemChanged();
}

void FramePresented::watch(QQuickWindow *window)
{
    // The item may have moved to another window, so the old window's connection goes first.
    disconnect(_frame);
    if (_presented || !window)
        return;
    // frameSwapped may come from the render thread: queued onto ours.
    _frame = connect(window, &QQuickWindow::frameSwapped, this, &FramePresented::markPresented, Qt::QueuedConnection);
}

void FramePresented::markPresented()
{
    disconnect(_frame);
    disconnect(_windowChanged);
    // Several swaps may be queued before the first is handled; only that one emits.
    if (_presented)
        return;
    _presented = true;
    Q_EMIT presentedChanged();
}
