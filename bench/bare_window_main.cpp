// Reference for the cold-start benchmark: a bare Qt Quick window of the app's size, nothing in it.
// Prints the same line as the start-up binary. With LUMORA_BARE_QML=1 the window is a QML
// `Window` loaded by a QML engine, as a plain Qt Quick application starts; otherwise a
// QQuickWindow made in C++ without any QML engine. With LUMORA_BARE_QML=3 the QML window shows
// the home screen's first frame as plain rectangles and texts (same strings, sizes and weights,
// no icons, images, model or logic): the least any Qt Quick home screen like the app's costs.
#include "resident_memory.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>

#include <memory>

#include <cstdio>

// The connections below are made where the locals they capture outlive them: in main, by a
// process that exits from them, or disconnected before the function returns.
// clazy:excludeall=lambda-in-connect

static const char kHomeTextQml[] = R"(
import QtQuick
Window {
    width: 430; height: 860; color: "black"; visible: true
    Text { x: 72; y: 18; text: "Люмора"; color: "white"; font.family: "Roboto"; font.pixelSize: 18; font.weight: Font.Bold }
    Text { x: 16; y: 72; text: "БЫСТРЫЕ ССЫЛКИ"; color: "#99FFFFFF"; font.family: "Roboto"; font.pixelSize: 11; font.weight: Font.Bold }
    Row {
        x: 16; y: 104; spacing: 8
        Repeater {
            model: ["ЙА СИН", "АЛЬ-МУЛЬК", "АЯТ АЛЬ-КУРСИ", "АЛЬ-ВАКИА"]
            Rectangle {
                required property string modelData
                width: t.implicitWidth + 32; height: 36; radius: 20; color: "#1E1E1E"
                Text { id: t; anchors.centerIn: parent; text: parent.modelData; color: "white"; font.family: "Roboto"; font.pixelSize: 11; font.weight: Font.Bold }
            }
        }
    }
    Row {
        x: 16; y: 156; spacing: 8
        Repeater {
            model: ["Сура", "Страница", "Джуз", "Хизб", "Руку"]
            Rectangle {
                required property string modelData
                required property int index
                width: s.implicitWidth + 32; height: 36; radius: 20; color: index === 0 ? "#1E1E1E" : "transparent"
                Text { id: s; anchors.centerIn: parent; text: parent.modelData; color: "white"; font.family: "Roboto"; font.pixelSize: 13 }
            }
        }
    }
    Column {
        y: 209; width: parent.width
        Repeater {
            model: [["Аль-Фатиха", "Открывающая Книгу"], ["Аль-Бакара", "Корова"], ["Али Имран", "Семейство Имрана"],
                    ["Ан-Ниса", "Женщины"], ["Аль-Маида", "Трапеза"], ["Аль-Анам", "Скот"], ["Аль-Араф", "Ограды"],
                    ["Аль-Анфаль", "Трофеи"], ["Ат-Тауба", "Покаяние"]]
            Item {
                required property var modelData
                required property int index
                width: parent.width; height: 72
                Text { x: 16; width: 32; anchors.verticalCenter: parent.verticalCenter; horizontalAlignment: Text.AlignHCenter
                       text: parent.index + 1; color: "white"; font.family: "Roboto"; font.pixelSize: 16; font.weight: Font.Bold }
                Column {
                    x: 64; anchors.verticalCenter: parent.verticalCenter; spacing: 2
                    Text { text: modelData[0]; color: "white"; font.family: "Roboto"; font.pixelSize: 16; font.weight: Font.Bold }
                    Text { text: modelData[1]; color: "#99FFFFFF"; font.family: "Roboto"; font.pixelSize: 13 }
                }
                Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: "#1AFFFFFF" }
            }
        }
    }
    Rectangle {
        anchors.bottom: parent.bottom; width: parent.width; height: 57; color: "black"
        Row {
            anchors.fill: parent
            Repeater {
                model: ["Home", "Planner", "Library", "Profile", "More"]
                Item {
                    required property string modelData
                    width: parent.width / 5; height: parent.height
                    Text { anchors.horizontalCenter: parent.horizontalCenter; y: 36; text: parent.modelData; color: "white"; font.family: "Roboto"; font.pixelSize: 11 }
                }
            }
        }
    }
}
)";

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
        if (qml == 3)
            engine.loadData(kHomeTextQml);
        else
            engine.loadData(qml == 2
                    ? "import QtQuick\nimport QtQuick.Controls.Material\n"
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
    // The same fields as the app's; no Qt or text-store step here.
    QObject::connect(
        window, &QQuickWindow::frameSwapped, &app,
        [&] {
            std::printf("first-frame %.2f rss-kb %ld app %.1f toolkit %.1f store %.1f root %.1f\n",
                sinceMain.nsecsElapsed() / 1e6, residentKb(), appMs, appMs, appMs, rootMs);
            std::fflush(stdout);
            QCoreApplication::exit(0);
        },
        Qt::SingleShotConnection);
    window->show();
    return QGuiApplication::exec();
}
