#pragma once

#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QQuickWindow>

#include <functional>

// The scroll position of a surah's list as the list reports it (offset, maximum extent, whether
// it is shown), and the requests the state makes of it: jump, bring a row to the top, stop. The
// list performs the requests on its own items; nothing here touches them.
class ListScrollController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by a view state")
    // Reported by the list.
    Q_PROPERTY(bool shown READ hasClients WRITE setShown NOTIFY metricsChanged)
    Q_PROPERTY(qreal offset READ offset WRITE setOffset NOTIFY metricsChanged)
    Q_PROPERTY(qreal maxScrollExtent READ maxScrollExtent WRITE setMaxScrollExtent NOTIFY metricsChanged)
    Q_PROPERTY(bool animating READ isAnimating WRITE setAnimating NOTIFY animatingChanged)
    Q_PROPERTY(QQuickWindow *window READ window WRITE setWindow NOTIFY windowChanged)

public:
    explicit ListScrollController(QObject *parent = nullptr);

    // A scroll position exists only while the list is shown.
    bool hasClients() const { return _shown; }
    // Offset from the top of the content, and the largest offset the content allows.
    qreal offset() const { return _shown ? _offset : 0; }
    qreal maxScrollExtent() const { return _shown ? _maxScrollExtent : 0; }
    bool isAnimating() const { return _animating; }
    QQuickWindow *window() const { return _window; }

    void setShown(bool shown);
    void setOffset(qreal offset);
    void setMaxScrollExtent(qreal extent);
    void setAnimating(bool animating);
    void setWindow(QQuickWindow *window);

    // Moves at once, ending any animated scroll; the offset is not limited to the extent.
    void jumpTo(qreal offset);
    // Scrolls so that the top of row's ayah meets the top of the list, as far as the content
    // allows, over durationMs. A row that is not built is first built at the top when
    // buildIfNeeded, else nothing happens.
    void bringRowToTop(int row, int durationMs, bool buildIfNeeded);
    void stopAnimation();

    // Runs once after the list's window has drawn its next frame (at once when there is none).
    void afterNextFrame(QObject *context, std::function<void()> callback);

Q_SIGNALS:
    void metricsChanged();
    void animatingChanged();
    void windowChanged();

    // Requests the list performs on its items.
    void jumpRequested(qreal offset);
    void bringRowToTopRequested(int row, int durationMs, bool buildIfNeeded);
    void stopRequested();

private:
    bool _shown = false;
    qreal _offset = 0;
    qreal _maxScrollExtent = 0;
    bool _animating = false;
    QPointer<QQuickWindow> _window;
};
