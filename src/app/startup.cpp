#include "app/startup.h"
#include "platform/log_categories.h"

#include "app/sliced_incubation_controller.h"
#if defined(LUMORA_MPRIS)
#include "app/mpris_service.h"
#endif
#include "platform/asset_bundle.h"
#include "platform/documents_folder.h"
#include "search/search_index_format.h"
#include "services/quran_database.h"
#include "ui/app_fonts.h"
#include "ui/focus_visibility.h"

#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QGuiApplication>
#include <QLocale>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQuickWindow>

#include <cstdio>
#include <exception>

#if defined(Q_OS_LINUX)
#include <unistd.h>
#endif

bool Startup::wantsSoftwareSceneGraph(bool userChoseBackend, bool hasGpuRenderNode)
{
    return !userChoseBackend && !hasGpuRenderNode;
}

bool Startup::hasGpuRenderNode()
{
#if defined(Q_OS_LINUX)
    if (!QDir(QStringLiteral("/dev/dri")).entryList({QStringLiteral("renderD*")}, QDir::System).isEmpty())
        return true;
    return QFileInfo::exists(QStringLiteral("/dev/nvidia0"));
#else
    return true;  // elsewhere the platform's own drivers decide
#endif
}

bool Startup::chooseSceneGraphBackend()
{
    const bool userChose
        = qEnvironmentVariableIsSet("QT_QUICK_BACKEND") || qEnvironmentVariableIsSet("QSG_RHI_BACKEND");
    const bool gpu = hasGpuRenderNode();
    if (!wantsSoftwareSceneGraph(userChose, gpu)) {
        qCInfo(lcStartup) << "Scene graph: Qt's default"
                          << (userChose ? "(chosen in the environment)" : "(a GPU render node exists)");
        return false;
    }
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    qCInfo(lcStartup) << "Scene graph: software (no GPU render node, no backend chosen in the environment)";
    return true;
}

void Startup::keepToTheUsersBus()
{
#if defined(Q_OS_LINUX)
    if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        return;
    QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (runtime.isEmpty())
        runtime = QStringLiteral("/run/user/%1").arg(::getuid());
    // In a D-Bus address every byte but these is written as %xx.
    const auto plain = [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_'
            || c == '/' || c == '.' || c == '\\' || c == '*';
    };
    QByteArray address = "unix:path=";
    const QByteArray path = (runtime + QStringLiteral("/bus")).toLocal8Bit();
    for (const char c : path)
        address += plain(c) ? QByteArray(1, c) : QByteArray("%") + QByteArray(1, c).toHex();
    qputenv("DBUS_SESSION_BUS_ADDRESS", address);
#endif
}

void Startup::nameApplication()
{
    QGuiApplication::setApplicationName(QStringLiteral("Lumora"));
    QGuiApplication::setDesktopFileName(appId);
}

void Startup::printToConsole(const QString &line)
{
    std::fputs(line.toLocal8Bit().append('\n').constData(), stderr);
    std::fflush(stderr);
}

AppServices::Parts Startup::standardParts(const AssetBundle &assets)
{
    // The index is read in place from the packaged assets, on the first search.
    return {DocumentsFolder::standard(), assets.pathOf(QString::fromLatin1(SearchIndexFormat::assetKey))};
}

bool Startup::initializeTextStore(
    TextStore &store, const AssetBundle &assets, const DocumentsFolder &documents, const Console &console)
{
    QuranDatabase::serve(&store);
    try {
        QuranDatabase::initialize(assets, documents);
        return true;
    } catch (const std::exception &e) {
        console(QStringLiteral("Database init error: ") + QString::fromUtf8(e.what()));
    } catch (...) {
        console(QStringLiteral("Database init error: unknown failure"));
    }
    return false;
}

namespace {

const QUrl &rootUrl()
{
    static const QUrl url(QStringLiteral("qrc:/qt/qml/Lumora/app/LumoraApp.qml"));
    return url;
}

// The module's files sit in one folder per screen; their types are found through the module's
// qmldir, which Qt 6.4 does not look for in the resources by itself.
void addModuleImportPath(QQmlEngine &engine)
{
    const QString path = QStringLiteral("qrc:/qt/qml");
    if (!engine.importPathList().contains(path))
        engine.addImportPath(path);
}

}  // namespace

void Startup::compileRoot(QQmlEngine &engine)
{
    addModuleImportPath(engine);
    // Kept by the engine, and the compiled types with it, until loadRoot makes the root from them.
    new QQmlComponent(&engine, rootUrl(), QQmlComponent::Asynchronous, &engine);
}

bool Startup::loadRoot(QQmlApplicationEngine &engine, AppServices &services)
{
    auto *incubation = dynamic_cast<SlicedIncubationController *>(engine.incubationController());
    if (!engine.incubationController()) {
        // Owned by the engine's life: a child of it.
        incubation = new SlicedIncubationController(2, &engine);
        engine.setIncubationController(incubation);
    }
    addModuleImportPath(engine);
    // The root's required property; the services stay C++'s.
    QQmlEngine::setObjectOwnership(&services, QQmlEngine::CppOwnership);
    engine.setInitialProperties({{QStringLiteral("services"), QVariant::fromValue(&services)}});
    engine.load(rootUrl());
    if (engine.rootObjects().isEmpty())
        return false;
    if (incubation)
        incubation->followFrames(qobject_cast<QQuickWindow *>(engine.rootObjects().constFirst()));
    return true;
}

void Startup::initializeToolkit(const AssetBundle &assets, bool deferArabicFonts)
{
    // The style (Material, dark) is named in qtquickcontrols2.conf, read when the reader first
    // imports the controls: naming it here would load the controls' libraries before the first
    // frame.
    AppFonts::registerInterfaceFonts(assets.root());
    if (!deferArabicFonts)
        AppFonts::ensureArabicFonts();
    QGuiApplication::setFont(QFont(QStringLiteral("Roboto")));
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // Focus marks follow the keyboard from the first key on.
    FocusVisibility::instance();
}

void Startup::preloadReader(QQmlEngine &engine)
{
    // Compiled on the engine's loader thread; kept by the engine so the first open finds it ready.
    new QQmlComponent(
        &engine, QUrl(QStringLiteral("qrc:/qt/qml/Lumora/reader/SurahPage.qml")), QQmlComponent::Asynchronous, &engine);
    // The search screen likewise, so Ctrl+F shows it at once.
    new QQmlComponent(&engine, QUrl(QStringLiteral("qrc:/qt/qml/Lumora/search/SearchScreen.qml")),
        QQmlComponent::Asynchronous, &engine);
}

void Startup::startMediaControls(AppServices &services, QWindow *window)
{
#if defined(LUMORA_MPRIS)
    // Connecting to the bus takes a round trip or two: after the first frame, never before it.
    // Without a bus there is one warning line, and recitation is as it was.
    MprisService::start(services.recitations()->nowPlaying(), window, &services);
#else
    // Windows' System Media Transport Controls would be wired here (docs/design.md).
    Q_UNUSED(services);
    Q_UNUSED(window);
#endif
}

std::unique_ptr<AppServices> Startup::run(QQmlApplicationEngine &engine)
{
    // 1. Platform binding: the application object exists; the look and the fonts come first.
    // The root's QML compiles on the engine's own thread meanwhile.
    chooseSceneGraphBackend();
    compileRoot(engine);
    const AssetBundle assets = AssetBundle::packaged();
    initializeToolkit(assets, true);

    // 2. Portrait only. A desktop window has no orientation lock; LumoraApp opens in portrait
    // proportions and declares its content portrait. Nothing to wait for.

    // 3. The app's services, made here once, and the text store among them, guarded.
    AppServices::Parts parts = standardParts(assets);
    const DocumentsFolder documents = parts.documents;
    auto services = std::make_unique<AppServices>(std::move(parts));
    initializeTextStore(services->textStore(), assets, documents);

    // 4. The root object. The reader's fonts and documents load once the home screen is on screen.
    if (!loadRoot(engine, *services))
        return nullptr;
    if (auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().constFirst())) {
        QObject::connect(
            window, &QQuickWindow::frameSwapped, window,
            [&engine, window, app = services.get()] {
                AppFonts::ensureArabicFonts();
                preloadReader(engine);
                startMediaControls(*app, window);
            },
            Qt::ConnectionType(Qt::QueuedConnection | Qt::SingleShotConnection));
    }
    return services;
}
