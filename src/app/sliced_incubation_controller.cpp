#include "app/sliced_incubation_controller.h"

#include <QMetaObject>

SlicedIncubationController::SlicedIncubationController(int sliceMs, QObject *parent)
    : QObject(parent), m_sliceMs(sliceMs)
{
}

void SlicedIncubationController::incubatingObjectCountChanged(int count)
{
    if (count > 0)
        scheduleSlice();
}

void SlicedIncubationController::scheduleSlice()
{
    if (m_scheduled)
        return;
    m_scheduled = true;
    // Queued: whatever is already waiting (input, timers, the next frame) goes first.
    QMetaObject::invokeMethod(this, &SlicedIncubationController::runSlice, Qt::QueuedConnection);
}

void SlicedIncubationController::runSlice()
{
    m_scheduled = false;
    incubateFor(m_sliceMs);
    if (incubatingObjectCount() > 0)
        scheduleSlice();
}
