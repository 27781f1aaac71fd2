#include "ui/snack_bar_host.h"

SnackBarHost::SnackBarHost(QObject *parent) : QObject(parent)
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &SnackBarHost::dismiss);
}

void SnackBarHost::show(const QString &text, int durationMs)
{
    m_queue.enqueue({text, durationMs});
    if (m_active) {
        Q_EMIT pendingChanged();
        return;
    }
    showNext();
}

void SnackBarHost::dismiss()
{
    if (!m_active)
        return;
    m_timer.stop();
    m_active = false;
    if (!m_queue.isEmpty()) {
        showNext();
        return;
    }
    m_current = {};
    Q_EMIT currentChanged();
}

void SnackBarHost::showNext()
{
    m_current = m_queue.dequeue();
    m_active = true;
    m_timer.start(m_current.durationMs);
    Q_EMIT currentChanged();
    Q_EMIT pendingChanged();
}
