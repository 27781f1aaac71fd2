// The reader's speed, printed as figures:
//   open     opening surahs 108, 2 and 18 from the index to their first drawn frame (median, ms)
//   scroll   surah 2 from top to bottom at a steady 600 px/s, tajweed on: intervals between
//            presented frames and dropped frames (> 25 ms), on the scene graph in use
//   memory   resident memory with the reader on surah 2, after ten surahs swiped and back
// Run on a real display (Xvfb): without arguments it runs every part on both the OpenGL and the
// software scene graph, each in a fresh process of its own. LUMORA_BENCH_OPEN_ONLY=1 runs only
// the opening (bench/open_instructions.sh counts its instructions).
#include "app/startup.h"
#include "platform/asset_bundle.h"
#include "platform/documents_folder.h"
#include "reader/surah_page_state.h"

#include "resident_memory.h"
#include "support/home_app.h"
#include <QDir>

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>

#include <algorithm>
#include <cstdio>
#include <mutex>

// Figures appear as they are measured, also when stdout is a file.
static const bool unbuffered = (std::setvbuf(stdout, nullptr, _IONBF, 0), true);

Q_IMPORT_QML_PLUGIN(LumoraPlugin)

namespace {

double percentile(QList<double> v, double p)
{
    if (v.isEmpty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[std::min<qsizetype>(v.size() - 1, qsizetype(p * (v.size() - 1) + 0.5))];
}

void spin(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

template<typename F> bool waitFor(F condition, int ms = 5000)
{
    QElapsedTimer t;
    t.start();
    while (!condition()) {
        if (t.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

struct App {
    explicit App(AppServices &services) : services(services) { }

    AppServices &services;
    QQmlApplicationEngine engine;
    QQuickWindow *window = nullptr;
    QQuickItem *stack = nullptr;

    bool load()
    {
        if (!Startup::loadRoot(engine, services))
            return false;
        window = qobject_cast<QQuickWindow *>(engine.rootObjects().constFirst());
        stack = QuickApp::findIn(window->contentItem(), "pages");
        if (!waitFor([&] { return window->isExposed(); }))
            return false;
        // As the app does after its first frame; a reader takes a moment before the first tap.
        Startup::preloadReader(engine);
        spin(1500);
        return true;
    }
    void openSurah(int surah) const { HomeApp::openSurahIn(window->contentItem(), surah); }
    QQuickItem *view(int surah) const
    {
        return QuickApp::findIn(window->contentItem(), "surahContentView" + QString::number(surah));
    }
    void closeReader()
    {
        auto *reader = stack->property("currentItem").value<QQuickItem *>();
        QMetaObject::invokeMethod(reader, "close");
        waitFor([&] { return stack->property("depth").toInt() == 1 && !stack->property("busy").toBool(); });
        spin(100);
    }
};

// From the tap's handler to the first frame that shows the surah.
void benchOpen(App &app)
{
    for (int surah : {108, 2, 18}) {
        QList<double> samples;
        for (int i = 0; i < 15; ++i) {
            QElapsedTimer t;
            double firstFrame = -1;
            std::mutex m;
            auto conn = QObject::connect(
                app.window, &QQuickWindow::afterRendering, app.window,
                [&] {
                    std::lock_guard lock(m);
                    if (firstFrame < 0 && app.view(surah))
                        firstFrame = t.nsecsElapsed() / 1e6;
                },
                Qt::DirectConnection);
            t.start();
            app.openSurah(surah);
            waitFor([&] {
                std::lock_guard lock(m);
                return firstFrame >= 0;
            });
            QObject::disconnect(conn);
            samples << firstFrame;
            spin(400);  // the push transition
            app.closeReader();
        }
        if (surah == 108)
            std::printf("first open after start (reader compiled in the background): %.1f ms\n", samples.first());
        std::printf("open surah %3d: median %.1f ms  min %.1f  max %.1f\n", surah, percentile(samples, 0.5),
            percentile(samples, 0), percentile(samples, 1));
    }
}

void benchScroll(App &app, const char *backend)
{
    app.openSurah(2);
    waitFor([&] { return app.view(2) && !app.stack->property("busy").toBool(); });
    auto *reader = app.stack->property("currentItem").value<QQuickItem *>();
    reader->property("pageState").value<SurahPageState *>()->onSettingsChanged(true, true, true, 33, 18, "Hafs");
    QQuickItem *list = QuickApp::findIn(app.view(2), "ayahList");
    spin(500);
    // The same surah drawn by this scene graph, to hold beside the other one.
    const QString shots = QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots");
    QDir().mkpath(shots);
    app.window->grabWindow().save(
        shots + QStringLiteral("/xvfb_surah2_tajweed_%1.png").arg(QString::fromLatin1(backend)));

    QList<double> intervals;
    std::mutex m;
    QElapsedTimer clock;
    clock.start();
    double last = -1;
    auto swapped = QObject::connect(
        app.window, &QQuickWindow::frameSwapped, app.window,
        [&] {
            std::lock_guard lock(m);
            const double now = clock.nsecsElapsed() / 1e6;
            if (last >= 0)
                intervals << now - last;
            last = now;
        },
        Qt::DirectConnection);
    // Steady speed: the position follows the clock, set before each frame is drawn.
    const double startY = list->property("contentY").toReal();
    QElapsedTimer scroll;
    scroll.start();
    bool atEnd = false;
    QQuickItem *view = app.view(2);
    auto animate = QObject::connect(app.window, &QQuickWindow::afterAnimating, app.window, [&] {
        const double y = startY + 0.6 * scroll.elapsed();
        const double maxY
            = list->property("originY").toReal() + list->property("contentHeight").toReal() - list->height();
        atEnd = y >= maxY && QuickApp::findIn(view, "ayahItem286");
        list->setProperty("contentY", std::min(y, maxY));
        app.window->update();
    });
    app.window->update();
    waitFor([&] { return atEnd || scroll.elapsed() > 90000; }, 100000);
    QObject::disconnect(animate);
    QObject::disconnect(swapped);
    std::lock_guard lock(m);
    const int dropped = int(std::count_if(intervals.begin(), intervals.end(), [](double v) { return v > 25; }));
    std::printf("scroll surah 2 at 600 px/s, tajweed on, %s: %.1f s, %lld frames; interval median %.1f ms, "
                "p99 %.1f ms, max %.1f ms; dropped (>25 ms) %d\n",
        backend, scroll.elapsed() / 1000.0, qlonglong(intervals.size()), percentile(intervals, 0.5),
        percentile(intervals, 0.99), percentile(intervals, 1), dropped);
    app.closeReader();
}

void benchMemory(App &app)
{
    app.openSurah(2);
    waitFor([&] { return app.view(2) && !app.stack->property("busy").toBool(); });
    spin(800);
    const long open = residentKb();
    auto *reader = app.stack->property("currentItem").value<QQuickItem *>();
    QQuickItem *pager = QuickApp::findIn(reader, "surahPager");
    for (int i = 2; i <= 11; ++i) {
        pager->setProperty("currentIndex", i);
        waitFor([&] { return app.view(i + 1) && !pager->property("moving").toBool(); });
        spin(400);
    }
    const long far = residentKb();
    for (int i = 10; i >= 1; --i) {
        pager->setProperty("currentIndex", i);
        waitFor([&] { return app.view(i + 1) && !pager->property("moving").toBool(); });
        spin(400);
    }
    spin(1000);
    const long back = residentKb();
    std::printf("memory: reader on surah 2 %ld MB; after ten surahs %ld MB; back on surah 2 %ld MB\n", open / 1024,
        far / 1024, back / 1024);
    app.closeReader();
}

int child(int argc, char *argv[], const QString &backend)
{
    QGuiApplication qapp(argc, argv);
    QTemporaryDir documents;
    const AssetBundle assets = AssetBundle::packaged();
    Startup::initializeToolkit(assets);
    AppServices services(Startup::standardParts(assets));
    Startup::initializeTextStore(services.textStore(), assets, DocumentsFolder(documents.filePath("Documents")));
    App app(services);
    if (!app.load())
        return 1;
    const QByteArray name = backend.toUtf8();
    std::printf("--- %s scene graph ---\n", name.constData());
    // Only the opening, for a run under callgrind: its count of instructions does not move with
    // the load of a shared machine.
    const bool openOnly = qEnvironmentVariableIsSet("LUMORA_BENCH_OPEN_ONLY");
    if (!openOnly)
        benchMemory(app);
    benchOpen(app);
    if (!openOnly)
        benchScroll(app, name.constData());
    std::fflush(stdout);
    return 0;
}

}  // namespace

int main(int argc, char *argv[])
{
    if (argc >= 3 && QByteArray(argv[1]) == "--child")
        return child(argc, argv, QString::fromLatin1(argv[2]));
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        std::fprintf(stderr, "needs a display: xvfb-run -a -s '-screen 0 1280x1024x24' %s\n", argv[0]);
        return 2;
    }
    int status = 0;
    const QByteArrayList backends = argc >= 2 ? QByteArrayList {argv[1]} : QByteArrayList {"opengl", "software"};
    for (const QByteArray &backend : backends) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove("QT_QUICK_BACKEND");
        if (backend == "software")
            env.insert("QT_QUICK_BACKEND", "software");
        p.setProcessEnvironment(env);
        p.setProcessChannelMode(QProcess::ForwardedChannels);
        p.start(QString::fromLocal8Bit(argv[0]), {"--child", QString::fromLatin1(backend)});
        p.waitForFinished(-1);
        status |= p.exitCode();
    }
    return status;
}
