#pragma once

#include <QList>
#include <QString>
#include <Qt>

#include <functional>

class AssetBundle;
class DocumentsFolder;
class QQmlApplicationEngine;
class QQmlEngine;

// The program's start-up sequence, each step finished before the next.
class Startup {
public:
    Startup() = delete;

    using Console = std::function<void(const QString &line)>;

    // Writes a line to standard error.
    static void printToConsole(const QString &line);

    // Step 2: the orientations the window accepts, in the order they are requested.
    static QList<Qt::ScreenOrientation> preferredOrientations();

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

    // Step 3, the only guarded one: any failure of the text store becomes one console line
    // "Database init error: <text>". Returns false when that happened.
    static bool initializeTextStore(
        const AssetBundle &assets, const DocumentsFolder &documents, const Console &console = printToConsole);

    // Steps 1 to 4 for the application; the QGuiApplication must exist. Returns false when the
    // root object could not be created.
    static bool run(QQmlApplicationEngine &engine);

    // The reader's documents and the styled controls they use, compiled in the background.
    static void preloadReader(QQmlEngine &engine);

    // Step 4: hands a new LumoraApp to the engine.
    static bool loadRoot(QQmlApplicationEngine &engine);
};
