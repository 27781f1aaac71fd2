#pragma once

#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QQuickWindow>

#include <functional>

// What the state knows of a surah's list (whether it is shown, its window) as the list reports
// it, and the one request the state makes of it: bring a row's ayah to the top. The list performs
// it on its own items; nothing here touches them.
class ListScrollController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by a view state")
    // Reported by the list.
    Q_PROPERTY(bool shown READ isShown WRITE setShown NOTIFY shownChanged)
    Q_PROPERTY(QQuickWindow *window READ window WRITE setWindow NOTIFY windowChanged)

public:
    explicit ListScrollController(QObject *parent = nullptr);

    bool isShown() const { return _shown; }
    void setShown(bool shown);
    QQuickWindow *window() const { return _window; }
    void setWindow(QQuickWindow *window);

    // Scrolls so that the top of row's ayah meets the top of the list, as far as the content
    // allows, over durationMs. A row that is not built is first built at the top when
    // buildIfNeeded, else nothing happens; nothing either while the list is not shown.
    void bringRowToTop(int row, int durationMs, bool buildIfNeeded);

    // Runs once after the list's window has drawn its next frame (at once when there is none).
    void afterNextFrame(QObject *context, std::function<void()> callback);

Q_SIGNALS:
    void shownChanged();
    void windowChanged();
    // The request the list performs on its items.
    void bringRowToTopRequested(int row, int durationMs, bool buildIfNeeded);

private:
    bool _shown = false;
    QPointer<QQuickWindow> _window;
};
