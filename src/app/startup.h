#pragma once

#include "app/app_services.h"

#include <QString>

#include <functional>
#include <memory>

class AssetBundle;
class DocumentsFolder;
class QQmlApplicationEngine;
class QQmlEngine;
class QWindow;
struct TextStore;

// The program's start-up sequence, each step finished before the next.
class Startup {
public:
    Startup() = delete;

    using Console = std::function<void(const QString &line)>;

    // The desktop file's name without ".desktop": the window's app id on Wayland, and the
    // desktop's media controls' DesktopEntry.
    static inline const QString appId = QStringLiteral("org.lumora.Lumora");

    // Before the QGuiApplication: with no session bus address given, the user's bus where it
    // stands (XDG_RUNTIME_DIR/bus), whether it is there or not. With none at all, the D-Bus
    // library would start a bus of its own (dbus-launch) for the media controls, or for anything
    // else in the process that asks for the session bus, and that bus outlives the app.
    static void keepToTheUsersBus();
    // The application's name and desktop file; the QGuiApplication must exist.
    static void nameApplication();

    // Writes a line to standard error.
    static void printToConsole(const QString &line);

    // Step 1 beyond the application object: the look, the fonts and the locale.
    // With deferArabicFonts the reader's fonts load after the first frame (or when first used).
    static void initializeToolkit(const AssetBundle &assets, bool deferArabicFonts = false);

    // Qt's software scene graph when the user chose no graphics backend and the machine has no
    // GPU render node: drawing through a CPU OpenGL emulation is slower and heavier than Qt's
    // own software renderer. Must run before the first window exists. Returns whether it did.
    static bool chooseSceneGraphBackend();
    // The same decision on given facts, for tests.
    static bool wantsSoftwareSceneGraph(bool userChoseBackend, bool hasGpuRenderNode);
    static bool hasGpuRenderNode();

    // The installed app's services: the packaged search index, the user's documents folder,
    // the real player.
    static AppServices::Parts standardParts(const AssetBundle &assets);

    // Step 3, the only guarded one: QuranDatabase serves `store` from now on, initialised from
    // the assets; any failure becomes one console line "Database init error: <text>". Returns
    // false when that happened.
    static bool initializeTextStore(TextStore &store, const AssetBundle &assets, const DocumentsFolder &documents,
        const Console &console = printToConsole);

    // Steps 1 to 4 for the application; the QGuiApplication must exist. Returns the services the
    // root was given, which must outlive the engine's objects; null when the root object could
    // not be created.
    static std::unique_ptr<AppServices> run(QQmlApplicationEngine &engine);

    // The reader's documents and the styled controls they use, compiled in the background.
    static void preloadReader(QQmlEngine &engine);

    // Before step 3: starts compiling LumoraApp and the home screen on the engine's loader thread,
    // beside the fonts and the text store on this one. No object is made until loadRoot.
    static void compileRoot(QQmlEngine &engine);

    // After the first frame: the desktop's media controls for the services' NowPlaying, the
    // window raised by them. Where there are none, nothing.
    static void startMediaControls(AppServices &services, QWindow *window);

    // Step 4: hands a new LumoraApp with these services to the engine.
    static bool loadRoot(QQmlApplicationEngine &engine, AppServices &services);
};
