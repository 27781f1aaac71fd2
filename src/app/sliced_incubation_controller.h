#pragma once

#include <QObject>
#include <QPointer>
#include <QQmlIncubationController>
#include <QTimer>

class QQuickWindow;

// Builds asynchronously created objects (list items ahead of the view) in short slices, each a
// separate event, so a timer that falls due meanwhile waits at most one slice. Qt's own window
// controller spends 5 to 10 ms at a time, which delays the auto-scroll tick and the frame after
// it. New work starts right after a frame is presented, the moment furthest from the next one;
// without frames, after a short wait.
class SlicedIncubationController : public QObject, public QQmlIncubationController {
public:
    explicit SlicedIncubationController(int sliceMs = 2, QObject *parent = nullptr);

    // The window whose presented frames start new work.
    void followFrames(QQuickWindow *window);

protected:
    void incubatingObjectCountChanged(int count) override;

private:
    static constexpr int kNoFrameWaitMs = 20;
    void start();
    void runSlice();

    int _sliceMs;
    bool _waiting = false;  // work is there, no slice is running or queued
    bool _running = false;  // slices run, one after another, until nothing is left
    QTimer _noFrame;
    QPointer<QQuickWindow> _window;
};
