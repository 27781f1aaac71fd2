// The reader in motion, in a real window (run under Xvfb; QT_QUICK_BACKEND=software for the
// software scene graph, LIBGL_ALWAYS_SOFTWARE=1 for OpenGL on llvmpipe):
//  1. auto-scroll over surah 2 with tajweed on for 10 s: intervals between presented frames and
//     how far the list moved between consecutive frames;
//  2. the Arabic size slider dragged across its range on surah 2: time per relayout of the
//     visible ayahs, and until the frame showing it is presented.
#include "app/startup.h"
#include "home/main_activity_state.h"
#include "platform/asset_bundle.h"
#include "platform/documents_folder.h"
#include "reader/surah_content_view_state.h"
#include "reader/surah_page_state.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QMutex>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>

#include <algorithm>
#include <cstdio>
#include <vector>

Q_IMPORT_QML_PLUGIN(LumoraPlugin)

namespace {

QQuickItem *findIn(QQuickItem *root, const QString &name)
{
    if (root->objectName() == name)
        return root;
    for (QQuickItem *child : root->childItems())
        if (QQuickItem *found = findIn(child, name))
            return found;
    return nullptr;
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
    double at;       // ms, when presented
    double offset;   // the list's offset the frame was synchronised with
};

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    QTemporaryDir documents;
    const AssetBundle assets(QStringLiteral(LUMORA_BUILD_DIR));
    Startup::initializeToolkit(assets);
    if (!Startup::initializeTextStore(assets, DocumentsFolder(documents.filePath("Documents")))) {
        std::fprintf(stderr, "text store not loaded from %s\n", LUMORA_BUILD_DIR);
        return 1;
    }
    QQmlApplicationEngine engine;
    if (!Startup::loadRoot(engine))
        return 1;
    auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().first());
    if (!QTest::qWaitForWindowExposed(window))
        return 1;
    std::printf("platform %s, scene graph %s\n", qPrintable(QGuiApplication::platformName()),
                window->rendererInterface()->graphicsApi() == QSGRendererInterface::Software ? "software"
                                                                                               : "OpenGL/RHI");

    findIn(window->contentItem(), "mainActivity")->property("state").value<MainActivityState *>()->openSurah(2, 0);
    runFor(1000);
    auto *reader = findIn(window->contentItem(), "surahPage");
    auto *pager = reader->property("state").value<SurahPageState *>();
    auto *view = findIn(window->contentItem(), "surahContentView2");
    auto *state = view->property("state").value<SurahContentViewState *>();
    auto *list = findIn(view, "ayahList");
    pager->onSettingsChanged(true, true, true, 33, 18, QStringLiteral("Hafs"));
    runFor(500);

    // Frames as presented, with the offset each was built from (read while the GUI thread
    // waits for the synchronisation, or on it with the basic render loop).
    QMutex lock;
    std::vector<Frame> frames;
    frames.reserve(4000);
    double pendingOffset = 0;
    QElapsedTimer clock;
    clock.start();
    bool recording = false;
    QObject::connect(window, &QQuickWindow::afterSynchronizing, window, [&] {
        pendingOffset = list->property("contentY").toReal();
    }, Qt::DirectConnection);
    QObject::connect(window, &QQuickWindow::frameSwapped, window, [&] {
        QMutexLocker guard(&lock);
        if (recording)
            frames.push_back({clock.nsecsElapsed() / 1e6, pendingOffset});
    }, Qt::DirectConnection);

    // 1. Auto-scroll.
    recording = true;
    state->toggleAutoscroll();
    int ticks = 0;
    for (QTimer *t : state->findChildren<QTimer *>())
        if (t->isActive() && t->interval() == SurahContentViewState::autoScrollPeriodMs)
            QObject::connect(t, &QTimer::timeout, [&] { ++ticks; });
    runFor(10000);
    std::printf("auto-scroll ticks: %d in 10 s\n", ticks);
    state->toggleAutoscroll();
    recording = false;
    {
        QMutexLocker guard(&lock);
        std::vector<double> intervals;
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
        std::printf("auto-scroll, surah 2, tajweed on, %.1f s: %zu frames (%.1f per s)\n", seconds, frames.size(),
                    seconds > 0 ? frames.size() / seconds : 0);
        std::printf("  frame interval: median %.2f ms, p99 %.2f ms, max %.2f ms; dropped (> 25 ms): %d\n",
                    percentile(intervals, 0.5), percentile(intervals, 0.99), percentile(intervals, 1.0), dropped);
        std::printf("  list moved on %zu of %zu frames; stood still: %d; moved 2 px or more: %d; "
                    "two still frames then a jump of 2 px or more: %d\n",
                    intervals.size() - still, intervals.size(), still, doubleSteps, stillThenJump);
        std::printf("  offset %.1f px in %.1f s (%.1f px/s; one 0.6 step per 16 ms is 37.5)\n",
                    frames.empty() ? 0 : frames.back().offset - frames.front().offset, seconds,
                    seconds > 0 ? (frames.back().offset - frames.front().offset) / seconds : 0);
    }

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
