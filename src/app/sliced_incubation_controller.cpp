/*
 * Incubates QML objects in timed slices on the event loop. New work sets _waiting and starts a
 * timer; the next presented frame or the timer, whichever comes first, calls start(), and
 * runSlice() then requeues itself until nothing is left.
 */
#include "app/sliced_incubation_controller.h"

#include <QMetaObject>
#include <QQuickWindow>

SlicedIncubationController::SlicedIncubationController(int sliceMs, QObject *parent)
    : QObject(parent), _sliceMs(sliceMs)
{
    _noFrame.setSingleShot(true);
    _noFrame.setTimerType(Qt::PreciseTimer);
    _noFrame.setInterval(kNoFrameWaitMs);
    connect(&_noFrame, &QTimer::timeout, this, &SlicedIncubationController::start);
}

void SlicedIncubationController::followFrames(QQuickWindow *window)
{
    if (_window)
        disconnect(_window, nullptr, this, nullptr);
    _window = window;
    // Emitted on the render thread with the threaded render loop: queued to this thread.
    if (window)
        connect(window, &QQuickWindow::frameSwapped, this, &SlicedIncubationController::start, Qt::QueuedConnection);
}

void SlicedIncubationController::incubatingObjectCountChanged(int count)
{
    // Incubating changes the count too; while a wait or a run is under way, it must not start a
    // second one.
    if (count == 0 || _waiting || _running)
        return;
    _waiting = true;
    _noFrame.start();
}

void SlicedIncubationController::start()
{
    // Frames keep arriving with no work waiting; those are ignored.
    if (!_waiting)
        return;
    _waiting = false;
    _noFrame.stop();
    _running = true;
    runSlice();
}

void SlicedIncubationController::runSlice()
{
    incubateFor(_sliceMs);
    if (incubatingObjectCount() == 0) {
        _running = false;
        return;
    }
    // Queued: whatever is already waiting (input, timers, the next frame) goes first.
    QMetaObject::invokeMethod(this, &SlicedIncubationController::runSlice, Qt::QueuedConnection);
}
