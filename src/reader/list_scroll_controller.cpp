#include "reader/list_scroll_controller.h"

#include <QQuickWindow>

#include <algorithm>

ListScrollController::ListScrollController(QObject *parent) : QObject(parent)
{
    m_animation.setPropertyName("contentY");
    m_animation.setEasingCurve(easeInOut());
    connect(&m_animation, &QAbstractAnimation::stateChanged, this, &ListScrollController::animatingChanged);
}

ListScrollController::~ListScrollController()
{
    m_animation.stop();
}

QEasingCurve ListScrollController::easeInOut()
{
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(0.42, 0.0), QPointF(0.58, 1.0), QPointF(1.0, 1.0));
    return curve;
}

void ListScrollController::setFlickable(QQuickItem *flickable)
{
    if (flickable == m_flickable)
        return;
    m_animation.stop();
    m_flickable = flickable;
    m_animation.setTargetObject(flickable);
    Q_EMIT flickableChanged();
}

bool ListScrollController::hasClients() const
{
    return m_flickable && m_flickable->isVisible();
}

qreal ListScrollController::contentY() const
{
    return m_flickable->property("contentY").toReal();
}

qreal ListScrollController::minContentY() const
{
    return m_flickable->property("originY").toReal() - m_flickable->property("topMargin").toReal();
}

qreal ListScrollController::maxContentY() const
{
    const qreal end = m_flickable->property("originY").toReal() + m_flickable->property("contentHeight").toReal()
                      + m_flickable->property("bottomMargin").toReal() - m_flickable->height();
    return std::max(minContentY(), end);
}

qreal ListScrollController::offset() const
{
    return hasClients() ? contentY() - minContentY() : 0;
}

qreal ListScrollController::maxScrollExtent() const
{
    return hasClients() ? maxContentY() - minContentY() : 0;
}

void ListScrollController::jumpTo(qreal offset)
{
    if (!hasClients())
        return;
    stopAnimation();
    m_flickable->setProperty("contentY", minContentY() + offset);
}

void ListScrollController::animateToItem(QQuickItem *item, int durationMs)
{
    if (!hasClients() || !item)
        return;
    auto *content = m_flickable->property("contentItem").value<QQuickItem *>();
    if (!content)
        return;
    QMetaObject::invokeMethod(m_flickable, "cancelFlick");
    const qreal top = item->mapToItem(content, QPointF(0, 0)).y();
    const qreal target = std::clamp(top, minContentY(), maxContentY());
    m_animation.stop();
    m_animation.setDuration(durationMs);
    m_animation.setStartValue(contentY());
    m_animation.setEndValue(target);
    m_animation.start();
}

void ListScrollController::positionAtRow(int row)
{
    if (!hasClients())
        return;
    stopAnimation();
    constexpr int beginning = 0;  // ListView.Beginning
    QMetaObject::invokeMethod(m_flickable, "positionViewAtIndex", Q_ARG(int, row), Q_ARG(int, beginning));
}

bool ListScrollController::isAnimating() const
{
    return m_animation.state() == QAbstractAnimation::Running;
}

void ListScrollController::stopAnimation()
{
    m_animation.stop();
}

void ListScrollController::afterNextFrame(QObject *context, std::function<void()> callback)
{
    QQuickWindow *window = m_flickable ? m_flickable->window() : nullptr;
    if (!window) {
        QMetaObject::invokeMethod(context, std::move(callback), Qt::QueuedConnection);
        return;
    }
    // frameSwapped may come from the render thread: queue the call onto the context's thread.
    connect(window, &QQuickWindow::frameSwapped, context, std::move(callback),
            Qt::ConnectionType(Qt::QueuedConnection | Qt::SingleShotConnection));
}
