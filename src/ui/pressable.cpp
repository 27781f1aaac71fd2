#include "ui/pressable.h"

#include "ui/focus_visibility.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QVariantAnimation>

Pressable::Pressable(QQuickItem *parent) : QQuickItem(parent)
{
    setAcceptedMouseButtons(Qt::LeftButton);
    setAcceptHoverEvents(_hoverEnabled);
    setActiveFocusOnTab(true);
    // Watching input from the first control on, so that its mark knows how the focus came.
    FocusVisibility::instance();
}

void Pressable::setHoverEnabled(bool enabled)
{
    if (_hoverEnabled == enabled)
        return;
    _hoverEnabled = enabled;
    setAcceptHoverEvents(enabled);
    if (!enabled)
        setHovered(false);
    Q_EMIT hoverEnabledChanged();
}

void Pressable::setPressed(bool pressed)
{
    if (_pressed == pressed)
        return;
    _pressed = pressed;
    Q_EMIT pressedChanged();
    if (!_inkAnimation) {
        if (!pressed)
            return;
        _inkAnimation = new QVariantAnimation(this);
        _inkAnimation->setDuration(120);
        connect(
            _inkAnimation, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) { setInk(v.toReal()); });
    }
    _inkAnimation->stop();
    _inkAnimation->setStartValue(_ink);
    _inkAnimation->setEndValue(pressed ? 1.0 : 0.0);
    _inkAnimation->start();
}

void Pressable::setInk(qreal ink)
{
    if (_ink != ink) {
        _ink = ink;
        Q_EMIT inkChanged();
    }
}

void Pressable::setHovered(bool hovered)
{
    if (_hovered != hovered) {
        _hovered = hovered;
        Q_EMIT hoveredChanged();
    }
}

void Pressable::setVisualFocus(bool visualFocus)
{
    if (_visualFocus != visualFocus) {
        _visualFocus = visualFocus;
        Q_EMIT visualFocusChanged();
    }
}

void Pressable::setFocusMark(QQmlComponent *component)
{
    if (_focusMark == component)
        return;
    _focusMark = component;
    delete _mark;
    Q_EMIT focusMarkChanged();
    updateMark();
}

void Pressable::setMarkEveryFocus(bool every)
{
    if (_markEveryFocus == every)
        return;
    _markEveryFocus = every;
    Q_EMIT markEveryFocusChanged();
    updateMark();
}

void Pressable::updateMark()
{
    const bool shown = _markEveryFocus ? hasActiveFocus() : _visualFocus;
    if (shown != _markShown) {
        _markShown = shown;
        Q_EMIT markShownChanged();
    }
    if (shown && !_mark && _focusMark) {
        // In the context it was written in, so that its bindings see the names around it.
        QObject *made = _focusMark->beginCreate(_focusMark->creationContext());
        if (auto *item = qobject_cast<QQuickItem *>(made)) {
            item->setParent(this);
            item->setParentItem(this);
            _mark = item;
        }
        if (made) {
            _focusMark->completeCreate();
            if (!_mark)
                delete made;  // not an item: nothing to show
        }
    }
}

void Pressable::mousePressEvent(QMouseEvent *event)
{
    // Only the main button presses: a right click is a context menu's, where an item has one.
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    // A click does not take the focus: only the keyboard moves it here.
    setPressed(true);
    event->accept();
}

void Pressable::mouseMoveEvent(QMouseEvent *event)
{
    // Pressed only while the pointer stays on the item, as a button does.
    setPressed(contains(event->position()));
    event->accept();
}

void Pressable::mouseReleaseEvent(QMouseEvent *event)
{
    const bool click = _pressed && contains(event->position());
    setPressed(false);
    event->accept();
    if (click)
        Q_EMIT clicked();
}

void Pressable::mouseUngrabEvent()
{
    // A list that takes the drag over: no click.
    setPressed(false);
}

void Pressable::hoverEnterEvent(QHoverEvent *event)
{
    setHovered(true);
    event->ignore();
}

void Pressable::hoverLeaveEvent(QHoverEvent *event)
{
    setHovered(false);
    event->ignore();
}

void Pressable::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        Q_EMIT clicked();
        return;
    }
    if (event->key() == Qt::Key_Space && !event->isAutoRepeat()) {
        _spacePressed = true;
        setPressed(true);
        event->accept();
        return;
    }
    QQuickItem::keyPressEvent(event);
}

void Pressable::keyReleaseEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Space && !event->isAutoRepeat() && _spacePressed) {
        _spacePressed = false;
        setPressed(false);
        event->accept();
        Q_EMIT clicked();
        return;
    }
    QQuickItem::keyReleaseEvent(event);
}

void Pressable::focusInEvent(QFocusEvent *event)
{
    QQuickItem::focusInEvent(event);
    const Qt::FocusReason reason = event->reason();
    setVisualFocus(
        reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::ShortcutFocusReason);
    updateMark();  // the keyboard's focus, or any focus for markEveryFocus
}

void Pressable::focusOutEvent(QFocusEvent *event)
{
    QQuickItem::focusOutEvent(event);
    _spacePressed = false;
    setPressed(false);
    setVisualFocus(false);
    updateMark();
}

void Pressable::itemChange(ItemChange change, const ItemChangeData &value)
{
    QQuickItem::itemChange(change, value);
    // Hidden or disabled under the pointer: neither hovered nor pressed any more.
    if ((change == ItemVisibleHasChanged && !value.boolValue)
        || (change == ItemEnabledHasChanged && !value.boolValue)) {
        setHovered(false);
        setPressed(false);
    }
}
