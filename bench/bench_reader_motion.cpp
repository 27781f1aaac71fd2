// The reader in motion, in a real window (run under Xvfb; QT_QUICK_BACKEND=software for the
// software scene graph, LIBGL_ALWAYS_SOFTWARE=1 for OpenGL on llvmpipe):
//  1. auto-scroll over surah 2 with tajweed on for 10 s: intervals between presented frames and
//     how far the list moved between consecutive frames; before and after it, the same 10 s in a
//     reference window of plain rectangles moved by the same 16 ms, 0.6 px timer, so the machine's
//     own pacing is measured in the same run;
//  2. the Arabic size slider dragged across its range on surah 2: time per relayout of the
//     visible ayahs, and until the frame showing it is presented.
#include "app/startup.h"
#include "platform/asset_bundle.h"
#include "platform/documents_folder.h"
#include "reader/surah_content_view_state.h"
#include "reader/surah_page_state.h"
#include "support/home_app.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QMutex>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

// The connections below are made where the locals they capture outlive them: in main, by a
// process that exits from them, or disconnected before the function returns.
// clazy:excludeall=lambda-in-connect

Q_IMPORT_QML_PLUGIN(LumoraPlugin)

namespace {

QQuickItem *findIn(QQuickItem *root, const QString &name)
{
    return QuickApp::findIn(root, name);
}

double percentile(std::vector<double> v, double p)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(p * (v.size() - 1) + 0.5))];
}

// A real event loop for the measured spans: QTest::qWait sleeps 10 ms between batches of
// events, which bunches timer ticks and frames together and would be measured as jitter.
void runFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

struct Frame {
    double at;  // ms, when presented
    double offset;  // the list's offset the frame was synchronised with
    double work;  // ms from the start of its synchronisation to its presentation
};

// Records the frames `window` presents while `run` runs, with the offset each was built from
// (read while the GUI thread waits for the synchronisation, or on it with the basic render loop),
// and prints their pacing.
void measureMotion(const char *title, QQuickWindow *window, QQuickItem *list, const std::function<void()> &run)
{
    QMutex lock;
    std::vector<Frame> frames;
    frames.reserve(4000);
    double pendingOffset = 0, syncStart = 0;
    QElapsedTimer clock;
    clock.start();
    bool recording = true;
    auto syncing = QObject::connect(
        window, &QQuickWindow::beforeSynchronizing, window, [&] { syncStart = clock.nsecsElapsed() / 1e6; },
        Qt::DirectConnection);
    auto synced = QObject::connect(
        window, &QQuickWindow::afterSynchronizing, window, [&] { pendingOffset = list->property("contentY").toReal(); },
        Qt::DirectConnection);
    auto swapped = QObject::connect(
        window, &QQuickWindow::frameSwapped, window,
        [&] {
            QMutexLocker guard(&lock);
            const double now = clock.nsecsElapsed() / 1e6;
            if (recording)
                frames.push_back({now, pendingOffset, now - syncStart});
        },
        Qt::DirectConnection);
    run();
    {
        QMutexLocker guard(&lock);
        recording = false;
    }
    QObject::disconnect(syncing);
    QObject::disconnect(synced);
    QObject::disconnect(swapped);

    std::vector<double> intervals, work;
    for (const Frame &f : frames)
        work.push_back(f.work);
    int dropped = 0, still = 0, doubleSteps = 0, stillThenJump = 0, stillRun = 0;
    for (size_t i = 1; i < frames.size(); ++i) {
        const double dt = frames[i].at - frames[i - 1].at;
        intervals.push_back(dt);
        dropped += dt > 25;
        const double moved = frames[i].offset - frames[i - 1].offset;
        // The list draws at whole pixels: 0.6 a frame is 1, 1, 0, 1, 0 ... A fault is two
        // still frames in a row and then a jump of two pixels or more.
        if (moved < 1e-9) {
            ++still;
            ++stillRun;
            continue;
        }
        doubleSteps += moved >= 2 - 1e-9;
        stillThenJump += stillRun >= 2 && moved >= 2 - 1e-9;
        stillRun = 0;
    }
    const double seconds = frames.empty() ? 0 : (frames.back().at - frames.front().at) / 1000;
    std::printf("%s, %.1f s: %zu frames (%.1f per s)\n", title, seconds, frames.size(),
        seconds > 0 ? frames.size() / seconds : 0);
    std::printf("  frame interval: median %.2f ms, p99 %.2f ms, max %.2f ms; dropped (> 25 ms): %d\n",
        percentile(intervals, 0.5), percentile(intervals, 0.99), percentile(intervals, 1.0), dropped);
    std::printf("  per frame, synchronisation to presentation: median %.2f ms, p99 %.2f ms\n", percentile(work, 0.5),
        percentile(work, 0.99));
    std::printf("  list moved on %zu of %zu frames; stood still: %d; moved 2 px or more: %d; "
                "two still frames then a jump of 2 px or more: %d\n",
        intervals.size() - still, intervals.size(), still, doubleSteps, stillThenJump);
    std::printf("  offset %.1f px in %.1f s (%.1f px/s; one 0.6 step per 16 ms is 37.5)\n",
        frames.empty() ? 0 : frames.back().offset - frames.front().offset, seconds,
        seconds > 0 ? (frames.back().offset - frames.front().offset) / seconds : 0);
}

// The reference: the same window size and pacing (a precise 16 ms timer adding 0.6 px to a list's
// offset), with nothing to draw but plain rectangles.
const char *const kReferenceQml = R"(
import QtQuick
Window {
    width: 430; height: 860; visible: true; color: "#121212"
    ListView {
        id: list
        objectName: "referenceList"
        anchors.fill: parent
        model: 2000
        delegate: Rectangle { width: ListView.view.width; height: 60; color: index % 2 ? "#1E1E1E" : "#2A2A2A" }
    }
}
)";

void measureReference(const char *title)
{
    QQmlEngine engine;
    QQmlComponent component(&engine);
    component.setData(kReferenceQml, QUrl());
    std::unique_ptr<QObject> root(component.create());
    auto *window = qobject_cast<QQuickWindow *>(root.get());
    if (!window || !QTest::qWaitForWindowExposed(window)) {
        std::fprintf(stderr, "reference window not shown: %s\n", qPrintable(component.errorString()));
        return;
    }
    auto *list = findIn(window->contentItem(), QStringLiteral("referenceList"));
    runFor(500);
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    tick.setInterval(16);
    QObject::connect(&tick, &QTimer::timeout, list,
        [list] { list->setProperty("contentY", list->property("contentY").toReal() + 0.6); });
    measureMotion(title, window, list, [&] {
        tick.start();
        runFor(10000);
        tick.stop();
    });
}

}  // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    QTemporaryDir documents;
    const AssetBundle assets(QStringLiteral(LUMORA_BUILD_DIR));
    Startup::initializeToolkit(assets);
    AppServices services(Startup::standardParts(assets));
    if (!Startup::initializeTextStore(services.textStore(), assets, DocumentsFolder(documents.filePath("Documents")))) {
        std::fprintf(stderr, "text store not loaded from %s\n", LUMORA_BUILD_DIR);
        return 1;
    }
    QQmlApplicationEngine engine;
    if (!Startup::loadRoot(engine, services))
        return 1;
    auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().constFirst());
    if (!QTest::qWaitForWindowExposed(window))
        return 1;
    std::printf("platform %s, scene graph %s\n", qPrintable(QGuiApplication::platformName()),
        window->rendererInterface()->graphicsApi() == QSGRendererInterface::Software ? "software" : "OpenGL/RHI");

    HomeApp::openSurahIn(window->contentItem(), 2);
    runFor(1000);
    auto *reader = findIn(window->contentItem(), "surahPage");
    auto *pager = reader->property("pageState").value<SurahPageState *>();
    auto *view = findIn(window->contentItem(), "surahContentView2");
    auto *state = view->property("viewState").value<SurahContentViewState *>();
    auto *list = findIn(view, "ayahList");
    pager->onSettingsChanged(true, true, true, 33, 18, QStringLiteral("Hafs"));
    runFor(500);

    // 1. Auto-scroll, between two runs of the reference.
    window->hide();
    measureReference("reference window, rectangles, before");
    window->show();
    if (!QTest::qWaitForWindowExposed(window))
        return 1;
    runFor(500);
    // The list's own ticks.
    QSignalSpy ticks(view->findChild<QObject *>(QStringLiteral("autoScrollTick")), SIGNAL(triggered()));
    measureMotion("auto-scroll, surah 2, tajweed on", window, list, [&] {
        state->autoScroll()->toggleAutoscroll();
        runFor(10000);
        state->autoScroll()->toggleAutoscroll();
    });
    std::printf("  auto-scroll ticks: %d in 10 s\n", int(ticks.count()));
    window->hide();
    measureReference("reference window, rectangles, after");
    window->show();
    if (!QTest::qWaitForWindowExposed(window))
        return 1;

    // 2. The Arabic size slider across its range, as its moved() reports a drag.
    list->setProperty("contentY", 0);
    runFor(300);
    std::vector<double> relayout, presented;
    for (qreal size = 20; size <= 48.0001; size += 0.5) {
        QEventLoop loop;
        auto c = QObject::connect(window, &QQuickWindow::frameSwapped, &loop, &QEventLoop::quit, Qt::QueuedConnection);
        QTimer::singleShot(1000, &loop, &QEventLoop::quit);
        QElapsedTimer t;
        t.start();
        pager->onSettingsChanged(true, true, true, size, 18, QStringLiteral("Hafs"));
        relayout.push_back(t.nsecsElapsed() / 1e6);
        loop.exec();
        presented.push_back(t.nsecsElapsed() / 1e6);
        QObject::disconnect(c);
    }
    std::printf("Arabic size 20 -> 48 in 0.5 steps, %zu changes, tajweed on:\n", relayout.size());
    std::printf("  relayout of the visible ayahs: median %.2f ms, p99 %.2f ms, max %.2f ms\n",
        percentile(relayout, 0.5), percentile(relayout, 0.99), percentile(relayout, 1.0));
    std::printf("  change to frame presented (paint, sync, render): median %.2f ms, p99 %.2f ms, max %.2f ms\n",
        percentile(presented, 0.5), percentile(presented, 0.99), percentile(presented, 1.0));
    return 0;
}
