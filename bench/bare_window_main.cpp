// Reference for the cold-start benchmark: a bare Qt Quick window of the app's size, nothing in it.
// Prints the same line as the start-up binary. With LUMORA_BARE_QML=1 the window is a QML
// `Window` loaded by a QML engine, as a plain Qt Quick application starts; otherwise a
// QQuickWindow made in C++ without any QML engine.
#include "resident_memory.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>

#include <memory>

#include <cstdio>

int main(int argc, char *argv[])
{
    QElapsedTimer sinceMain;
    sinceMain.start();
    QGuiApplication app(argc, argv);
    const double appMs = sinceMain.nsecsElapsed() / 1e6;
    std::unique_ptr<QQuickWindow> owned;
    QQmlApplicationEngine engine;
    QQuickWindow *window = nullptr;
    if (const int qml = qEnvironmentVariableIntValue("LUMORA_BARE_QML")) {
        // 2: the same window from Qt Quick Controls in the Material style, as the app's is.
        engine.loadData(qml == 2 ? "import QtQuick\nimport QtQuick.Controls.Material\n"
                                   "ApplicationWindow { width: 430; height: 860; color: \"black\"; visible: true; "
                                   "Material.theme: Material.Dark; Label { text: \"Lumora\" } }"
                                 : "import QtQuick\nWindow { width: 430; height: 860; color: \"black\"; visible: true }");
        window = qobject_cast<QQuickWindow *>(engine.rootObjects().value(0));
        if (!window)
            return 1;
    } else {
        owned = std::make_unique<QQuickWindow>();
        window = owned.get();
        window->resize(430, 860);
        window->setColor(Qt::black);
    }
    const double rootMs = sinceMain.nsecsElapsed() / 1e6;
    // The same fields as the app's; no toolkit or text-store step here.
    QObject::connect(window, &QQuickWindow::frameSwapped, &app, [&] {
        std::printf("first-frame %.2f rss-kb %ld app %.1f toolkit %.1f store %.1f root %.1f\n", sinceMain.nsecsElapsed() / 1e6,
                    residentKb(), appMs, appMs, appMs, rootMs);
        std::fflush(stdout);
        QCoreApplication::exit(0);
    }, Qt::SingleShotConnection);
    window->show();
    return QGuiApplication::exec();
}
