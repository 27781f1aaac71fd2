#include "app/sliced_incubation_controller.h"

#include <QMetaObject>
#include <QQuickWindow>

SlicedIncubationController::SlicedIncubationController(int sliceMs, QObject *parent)
    : QObject(parent), m_sliceMs(sliceMs)
{
    m_noFrame.setSingleShot(true);
    m_noFrame.setTimerType(Qt::PreciseTimer);
    m_noFrame.setInterval(kNoFrameWaitMs);
    connect(&m_noFrame, &QTimer::timeout, this, &SlicedIncubationController::start);
}

void SlicedIncubationController::followFrames(QQuickWindow *window)
{
    if (m_window)
        disconnect(m_window, nullptr, this, nullptr);
    m_window = window;
    // Emitted on the render thread with the threaded render loop: queued to this thread.
    if (window)
        connect(window, &QQuickWindow::frameSwapped, this, &SlicedIncubationController::start, Qt::QueuedConnection);
}

void SlicedIncubationController::incubatingObjectCountChanged(int count)
{
    if (count == 0 || m_waiting || m_running)
        return;
    m_waiting = true;
    m_noFrame.start();
}

void SlicedIncubationController::start()
{
    if (!m_waiting)
        return;
    m_waiting = false;
    m_noFrame.stop();
    m_running = true;
    runSlice();
}

void SlicedIncubationController::runSlice()
{
    incubateFor(m_sliceMs);
    if (incubatingObjectCount() == 0) {
        m_running = false;
        return;
    }
    // Queued: whatever is already waiting (input, timers, the next frame) goes first.
    QMetaObject::invokeMethod(this, &SlicedIncubationController::runSlice, Qt::QueuedConnection);
}
