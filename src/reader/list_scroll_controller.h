#pragma once

#include <QEasingCurve>
#include <QObject>
#include <QPointer>
#include <QPropertyAnimation>
#include <QQmlEngine>
#include <QQuickItem>

#include <functional>

// The scroll controller of a surah's list: offset, maximum extent, jump and an animated scroll
// that brings a built item to the top. Attached to a ListView (any Flickable) while it is shown.
class ListScrollController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by a view state")
    Q_PROPERTY(QQuickItem *flickable READ flickable WRITE setFlickable NOTIFY flickableChanged)
    Q_PROPERTY(bool animating READ isAnimating NOTIFY animatingChanged)

public:
    explicit ListScrollController(QObject *parent = nullptr);
    ~ListScrollController() override;

    QQuickItem *flickable() const { return m_flickable; }
    void setFlickable(QQuickItem *flickable);

    // A scroll position exists only while the list is shown.
    bool hasClients() const;
    // Offset from the top of the content, and the largest offset the content allows.
    qreal offset() const;
    qreal maxScrollExtent() const;
    // Moves at once, ending any animated scroll; the offset is not limited to the extent.
    void jumpTo(qreal offset);
    // Scrolls so that item's top meets the top of the list, as far as the content allows.
    void animateToItem(QQuickItem *item, int durationMs);
    // Builds the item at model row `row` and places it at the top (for rows not built yet).
    void positionAtRow(int row);
    bool isAnimating() const;
    void stopAnimation();

    // Runs once after the list's window has drawn its next frame (at once when there is none).
    void afterNextFrame(QObject *context, std::function<void()> callback);

    // Ease-in-out as the toolkit's standard curve: cubic (0.42, 0, 0.58, 1).
    static QEasingCurve easeInOut();

Q_SIGNALS:
    void flickableChanged();
    void animatingChanged();

private:
    qreal contentY() const;
    qreal minContentY() const;
    qreal maxContentY() const;

    QPointer<QQuickItem> m_flickable;
    QPropertyAnimation m_animation;
};
