// Cold start to the first frame of the home screen, measured from process start by a parent
// that launches the start-up binary repeatedly, and the resident memory at that frame.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <tuple>
#include <utility>
#include <vector>

static double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

struct Figures {
    std::vector<double> wall, inside, rss, app, toolkit, store, root;
    // The first frame after the root exists: window, polish, render.
    std::vector<double> frame() const
    {
        std::vector<double> f;
        for (size_t i = 0; i < inside.size(); ++i)
            f.push_back(inside[i] - app[i] - toolkit[i] - store[i] - root[i]);
        return f;
    }
};

// Starts the binary `runs` times (after two unmeasured starts) and collects what it reports.
static bool measure(const QString &binary, const QProcessEnvironment &env, int runs, Figures &out, int unmeasured = 2)
{
    for (int i = -unmeasured; i < runs; ++i) {
        QProcess p;
        p.setProcessEnvironment(env);
        QElapsedTimer t;
        t.start();
        p.start(binary, {});
        if (!p.waitForReadyRead(30000)) {
            std::fprintf(stderr, "%s did not report: %s\n", qPrintable(binary), p.readAllStandardError().constData());
            return false;
        }
        const double ms = t.nsecsElapsed() / 1e6;
        const QList<QByteArray> fields = p.readAllStandardOutput().trimmed().split(' ');
        p.waitForFinished(10000);
        if (i < 0 || fields.size() < 12)
            continue;
        out.wall.push_back(ms);
        out.inside.push_back(fields[1].toDouble());
        out.rss.push_back(fields[3].toDouble() / 1024.0);
        out.app.push_back(fields[5].toDouble());
        out.toolkit.push_back(fields[7].toDouble() - fields[5].toDouble());
        out.store.push_back(fields[9].toDouble() - fields[7].toDouble());
        out.root.push_back(fields[11].toDouble() - fields[9].toDouble());
    }
    return true;
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QString dir = QCoreApplication::applicationDirPath();
    QTemporaryDir home;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home.path());  // a documents folder of its own
    const bool display = env.contains(QStringLiteral("DISPLAY"));
    if (!display)
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    if (!env.contains(QStringLiteral("XDG_RUNTIME_DIR"))) {
        QDir(home.path()).mkpath(QStringLiteral("runtime"));
        QFile::setPermissions(home.filePath(QStringLiteral("runtime")),
            QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.filePath(QStringLiteral("runtime")));
    }

    constexpr int runs = 15;
    Figures start, libs;
    if (!measure(dir + QStringLiteral("/lumora_first_frame"), env, runs, start)
        || !measure(dir + QStringLiteral("/lumora_libs_only"), env, runs, libs))
        return 1;
    std::printf("Cold start to first frame (%s platform), %d runs:\n", display ? "display" : "offscreen", runs);
    std::printf("  from process start: median %.1f ms, min %.1f ms (target <= 120 ms)\n", median(start.wall),
        *std::min_element(start.wall.begin(), start.wall.end()));
    std::printf("  from main():        median %.1f ms\n", median(start.inside));
    std::printf("  reference, loading the same libraries with an empty main: median %.1f ms\n", median(libs.wall));
    std::printf("  resident memory at first frame: median %.1f MB (target <= 120 MB)\n", median(start.rss));

    // The recitation files on the disk are read off the interface's thread: a documents folder
    // holding all 6,236 of them against an empty one, taking turns one start at a time.
    {
        QTemporaryDir full;
        const QString documents = full.filePath(QStringLiteral("Documents"));
        QDir().mkpath(documents);
        const QByteArray bytes(4096, '\x55');
        // Every ayah's file, as after "Весь Коран": the ayahs of each surah.
        static constexpr int ayahs[114] = {7, 286, 200, 176, 120, 165, 206, 75, 129, 109, 123, 111, 43, 52, 99, 128,
            111, 110, 98, 135, 112, 78, 118, 64, 77, 227, 93, 88, 69, 60, 34, 30, 73, 54, 45, 83, 182, 88, 75, 85, 54,
            53, 89, 59, 37, 35, 38, 29, 18, 45, 60, 49, 62, 55, 78, 96, 29, 22, 24, 13, 14, 11, 11, 18, 12, 12, 30, 52,
            52, 44, 28, 28, 20, 56, 40, 31, 50, 40, 46, 42, 29, 19, 36, 25, 22, 17, 19, 26, 30, 20, 15, 21, 11, 8, 8,
            19, 5, 8, 8, 11, 11, 8, 3, 9, 5, 4, 7, 3, 6, 3, 5, 4, 5, 6};
        int files = 0;
        for (int surah = 1; surah <= 114; ++surah) {
            for (int ayah = 1; ayah <= ayahs[surah - 1]; ++ayah) {
                QFile file(QStringLiteral("%1/verdani_%2_%3.mp3")
                               .arg(documents)
                               .arg(surah, 3, 10, QLatin1Char('0'))
                               .arg(ayah, 3, 10, QLatin1Char('0')));
                if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size())
                    ++files;
            }
        }
        QProcessEnvironment cached = env;
        cached.insert(QStringLiteral("HOME"), full.path());
        Figures empty, stored;
        for (int round = -1; round < runs; ++round) {
            Figures a, b;
            if (!measure(dir + QStringLiteral("/lumora_first_frame"), env, 1, a, 0)
                || !measure(dir + QStringLiteral("/lumora_first_frame"), cached, 1, b, 0))
                return 1;
            if (round < 0)
                continue;
            empty.wall.push_back(a.wall.front());
            stored.wall.push_back(b.wall.front());
        }
        std::printf("  with %d recitation files cached: median %.1f ms, min %.1f ms; empty cache, same turns: "
                    "median %.1f ms, min %.1f ms\n",
            files, median(stored.wall), *std::min_element(stored.wall.begin(), stored.wall.end()), median(empty.wall),
            *std::min_element(empty.wall.begin(), empty.wall.end()));
    }

    // The two scene-graph paths, the app against a bare Qt Quick window, taking turns one start
    // at a time. "default" is what Qt does when nothing is chosen: OpenGL, here through Mesa's
    // CPU rasteriser where there is no GPU; the app picks the software path itself then.
    struct Config {
        const char *name;
        QString binary;
        QStringList environment;  // NAME=value
        Figures figures;
    };
    std::vector<Config> configs = {
        {"app, default (OpenGL)", dir + QStringLiteral("/lumora_first_frame"), {"QSG_RHI_BACKEND=opengl"}, {}},
        {"app, software (its own choice)", dir + QStringLiteral("/lumora_first_frame"), {}, {}},
        {"bare window, default (OpenGL)", dir + QStringLiteral("/lumora_bare_window"), {}, {}},
        {"bare window, software", dir + QStringLiteral("/lumora_bare_window"), {"QT_QUICK_BACKEND=software"}, {}},
        {"bare QML window, default (OpenGL)", dir + QStringLiteral("/lumora_bare_window"), {"LUMORA_BARE_QML=1"}, {}},
        {"bare QML window, software", dir + QStringLiteral("/lumora_bare_window"),
            {"LUMORA_BARE_QML=1", "QT_QUICK_BACKEND=software"}, {}},
        {"bare Material window, default (OpenGL)", dir + QStringLiteral("/lumora_bare_window"), {"LUMORA_BARE_QML=2"},
            {}},
        {"bare Material window, software", dir + QStringLiteral("/lumora_bare_window"),
            {"LUMORA_BARE_QML=2", "QT_QUICK_BACKEND=software"}, {}},
        {"home texts only, default (OpenGL)", dir + QStringLiteral("/lumora_bare_window"), {"LUMORA_BARE_QML=3"}, {}},
        {"home texts only, software", dir + QStringLiteral("/lumora_bare_window"),
            {"LUMORA_BARE_QML=3", "QT_QUICK_BACKEND=software"}, {}},
    };
    constexpr int turns = 15;
    for (int round = -1; round < turns; ++round) {
        // Every other round in the opposite order, so that no start always follows the same one;
        // and each on a quiet machine: the display server is still taking the last window down
        // (an OpenGL one most of all) when its process has ended.
        std::vector<Config *> order;
        for (Config &c : configs)
            order.push_back(&c);
        if (round % 2 != 0)
            std::reverse(order.begin(), order.end());
        for (Config *config : order) {
            Config &c = *config;
            QThread::msleep(150);
            QProcessEnvironment e = env;
            e.remove(QStringLiteral("QT_QUICK_BACKEND"));
            e.remove(QStringLiteral("QSG_RHI_BACKEND"));
            for (const QString &v : c.environment)
                e.insert(v.section(QLatin1Char('='), 0, 0), v.section(QLatin1Char('='), 1));
            Figures once;
            if (!measure(c.binary, e, 1, once, 0))
                return 1;
            if (round < 0)
                continue;  // warming the file cache
            for (auto [to, from] : {std::pair {&c.figures.wall, &once.wall}, {&c.figures.inside, &once.inside},
                     {&c.figures.rss, &once.rss}, {&c.figures.app, &once.app}, {&c.figures.toolkit, &once.toolkit},
                     {&c.figures.store, &once.store}, {&c.figures.root, &once.root}})
                to->push_back(from->front());
        }
    }
    std::printf(
        "Scene-graph paths, %d starts each, taking turns (median from process start / resident memory):\n", turns);
    for (const Config &c : configs)
        std::printf("  %-32s %7.1f ms  %6.1f MB\n", c.name, median(c.figures.wall), median(c.figures.rss));
    const double appSoft = median(configs[1].figures.wall), appGl = median(configs[0].figures.wall);
    for (auto [name, gl, soft] : {std::tuple {"bare window", 2, 3}, std::tuple {"bare QML window", 4, 5},
             std::tuple {"bare Material window", 6, 7}, std::tuple {"home texts only", 8, 9}}) {
        std::printf("  app / %s: software %.2fx, default %.2fx (target <= 1.25x); memory above it: software %.1f MB, "
                    "default %.1f MB (target <= 20 MB)\n",
            name, appSoft / median(configs[soft].figures.wall), appGl / median(configs[gl].figures.wall),
            median(configs[1].figures.rss) - median(configs[soft].figures.rss),
            median(configs[0].figures.rss) - median(configs[gl].figures.rss));
    }
    // The floor: the home screen's texts alone against the empty QML window.
    std::printf("  home texts only / bare QML window: software %.2fx, default %.2fx\n",
        median(configs[9].figures.wall) / median(configs[5].figures.wall),
        median(configs[8].figures.wall) / median(configs[4].figures.wall));
    // What lies between the app and the home texts window, step by step (medians, ms).
    auto preMain = [](const Figures &f) {
        std::vector<double> v;
        for (size_t i = 0; i < f.wall.size(); ++i)
            v.push_back(f.wall[i] - f.inside[i]);
        return v;
    };
    for (auto [path, app, bare] : {std::tuple {"software", 1, 9}, std::tuple {"default", 0, 8}}) {
        const Figures &a = configs[size_t(app)].figures, &b = configs[size_t(bare)].figures;
        std::printf(
            "  steps on the %s path, app | home texts only (ms): exec and libraries %.1f | %.1f; QGuiApplication "
            "%.1f | %.1f; QML engine, fonts, style %.1f, text store %.1f, root QML %.1f | engine and root %.1f; "
            "first frame %.1f | %.1f\n",
            path, median(preMain(a)), median(preMain(b)), median(a.app), median(b.app), median(a.toolkit),
            median(a.store), median(a.root), median(b.root), median(a.frame()), median(b.frame()));
    }
    return 0;
}
