// Cold start to the first frame of the home screen, measured from process start by a parent
// that launches the start-up binary repeatedly, and the resident memory at that frame.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

static double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

struct Figures {
    std::vector<double> wall, inside, rss;
};

// Starts the binary `runs` times (after two unmeasured starts) and collects what it reports.
static bool measure(const QString &binary, const QProcessEnvironment &env, int runs, Figures &out)
{
    for (int i = -2; i < runs; ++i) {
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
        if (i < 0 || fields.size() < 4)
            continue;
        out.wall.push_back(ms);
        out.inside.push_back(fields[1].toDouble());
        out.rss.push_back(fields[3].toDouble() / 1024.0);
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
        QFile::setPermissions(home.filePath(QStringLiteral("runtime")), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.filePath(QStringLiteral("runtime")));
    }

    constexpr int runs = 15;
    Figures start, libs;
    // Taking turns would not help here: each figure is a median over its own starts.
    if (!measure(dir + QStringLiteral("/lumora_first_frame"), env, runs, start)
        || !measure(dir + QStringLiteral("/lumora_libs_only"), env, runs, libs))
        return 1;
    std::printf("Cold start to first frame (%s platform), %d runs:\n", display ? "display" : "offscreen", runs);
    std::printf("  from process start: median %.1f ms, min %.1f ms (target <= 120 ms)\n", median(start.wall),
                *std::min_element(start.wall.begin(), start.wall.end()));
    std::printf("  from main():        median %.1f ms\n", median(start.inside));
    std::printf("  reference, loading the same libraries with an empty main: median %.1f ms\n", median(libs.wall));
    std::printf("  resident memory at first frame: median %.1f MB (target <= 120 MB)\n", median(start.rss));
    return 0;
}
