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

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QString binary = QCoreApplication::applicationDirPath() + QStringLiteral("/lumora_first_frame");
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
    std::vector<double> wall, inside, rss;
    for (int i = -2; i < runs; ++i) {  // two warm-up starts: the first copies the database
        QProcess p;
        p.setProcessEnvironment(env);
        p.setProcessChannelMode(QProcess::SeparateChannels);
        QElapsedTimer t;
        t.start();
        p.start(binary, {});
        if (!p.waitForReadyRead(30000)) {
            std::fprintf(stderr, "start-up binary did not report a frame: %s\n", p.readAllStandardError().constData());
            return 1;
        }
        const double ms = t.nsecsElapsed() / 1e6;
        const QList<QByteArray> fields = p.readAllStandardOutput().trimmed().split(' ');
        p.waitForFinished(10000);
        if (i < 0 || fields.size() < 4)
            continue;
        wall.push_back(ms);
        inside.push_back(fields[1].toDouble());
        rss.push_back(fields[3].toDouble() / 1024.0);
    }
    std::printf("Cold start to first frame (%s platform), %d runs:\n", display ? "display" : "offscreen", runs);
    std::printf("  from process start: median %.1f ms, min %.1f ms (target <= 120 ms)\n", median(wall),
                *std::min_element(wall.begin(), wall.end()));
    std::printf("  from main():        median %.1f ms\n", median(inside));
    std::printf("  resident memory at first frame: median %.1f MB (target <= 120 MB)\n", median(rss));
    return 0;
}
