#include "app/startup.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(LumoraPlugin)

int main(int argc, char *argv[])
{
    Startup::keepToTheUsersBus();
    QGuiApplication app(argc, argv);
    Startup::nameApplication();
    // Declared before the engine: the services outlive the objects that use them.
    std::unique_ptr<AppServices> services;
    QQmlApplicationEngine engine;
    services = Startup::run(engine);
    if (!services)
        return 1;
    return QGuiApplication::exec();
}
