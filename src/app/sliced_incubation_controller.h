#pragma once

#include <QObject>
#include <QQmlIncubationController>

// Builds asynchronously created objects (list items ahead of the view) in short slices, each a
// separate event, so a timer that falls due meanwhile waits at most one slice. Qt's own window
// controller spends 5 to 10 ms at a time after a frame, which delays the auto-scroll tick and
// the frame after it.
class SlicedIncubationController : public QObject, public QQmlIncubationController {
public:
    explicit SlicedIncubationController(int sliceMs = 2, QObject *parent = nullptr);

protected:
    void incubatingObjectCountChanged(int count) override;

private:
    void scheduleSlice();
    void runSlice();

    int m_sliceMs;
    bool m_scheduled = false;
};
