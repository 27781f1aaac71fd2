// Reference for the cold-start benchmark: a bare Qt Quick window of the app's size, nothing in it.
// Prints the same line as the start-up binary.
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QQuickWindow>

#include <cstdio>

static long residentKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    }
    return -1;
}

int main(int argc, char *argv[])
{
    QElapsedTimer sinceMain;
    sinceMain.start();
    QGuiApplication app(argc, argv);
    QQuickWindow window;
    window.resize(430, 860);
    window.setColor(Qt::black);
    QObject::connect(&window, &QQuickWindow::frameSwapped, &app, [&] {
        std::printf("first-frame %.2f rss-kb %ld app 0 toolkit 0 store 0 root 0\n", sinceMain.nsecsElapsed() / 1e6, residentKb());
        std::fflush(stdout);
        QCoreApplication::exit(0);
    }, Qt::SingleShotConnection);
    window.show();
    return QGuiApplication::exec();
}
