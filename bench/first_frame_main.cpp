// The application's own start-up, ending at the first frame of the home screen. Prints
// "first-frame <ms since main> rss-kb <resident set>" and exits.
#include "app/startup.h"
#include "platform/asset_bundle.h"
#include "platform/documents_folder.h"

#include "resident_memory.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>

#include <cstdio>
#include <cstdlib>

// The connections below are made where the locals they capture outlive them: in main, by a
// process that exits from them, or disconnected before the function returns.
// clazy:excludeall=lambda-in-connect

Q_IMPORT_QML_PLUGIN(LumoraPlugin)

int main(int argc, char *argv[])
{
    QElapsedTimer sinceMain;
    sinceMain.start();
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("Lumora"));
    const double appMs = sinceMain.nsecsElapsed() / 1e6;
    std::unique_ptr<AppServices> services;  // outlives the engine, as in the app
    QQmlApplicationEngine engine;
    // The steps of Startup::run, timed one by one.
    Startup::chooseSceneGraphBackend();
    Startup::compileRoot(engine);
    const AssetBundle assets = AssetBundle::packaged();
    Startup::initializeToolkit(assets, true);  // as the app: the reader's fonts after the first frame
    const double toolkitMs = sinceMain.nsecsElapsed() / 1e6;
    AppServices::Parts parts = Startup::standardParts(assets);
    const DocumentsFolder documents = parts.documents;
    services = std::make_unique<AppServices>(std::move(parts));
    Startup::initializeTextStore(services->textStore(), assets, documents);
    const double storeMs = sinceMain.nsecsElapsed() / 1e6;
    if (!Startup::loadRoot(engine, *services))
        return 1;
    const double rootMs = sinceMain.nsecsElapsed() / 1e6;
    auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().constFirst());
    // With a file name: a screenshot of the settled home screen instead of the timing line, to
    // compare the two scene-graph paths.
    if (argc > 1) {
        const QString file = QString::fromLocal8Bit(argv[1]);
        QTimer::singleShot(1500, &app, [&, file] { QCoreApplication::exit(window->grabWindow().save(file) ? 0 : 1); });
        return QGuiApplication::exec();
    }
    QObject::connect(
        window, &QQuickWindow::frameSwapped, &app,
        [&] {
            std::printf("first-frame %.2f rss-kb %ld app %.1f toolkit %.1f store %.1f root %.1f\n",
                sinceMain.nsecsElapsed() / 1e6, residentKb(), appMs, toolkitMs, storeMs, rootMs);
            std::fflush(stdout);
            // The figures are out; tearing the engine down is not part of a start.
            std::_Exit(0);
        },
        Qt::SingleShotConnection);
    return QGuiApplication::exec();
}
