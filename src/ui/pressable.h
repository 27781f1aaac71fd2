#pragma once

#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>

class QVariantAnimation;

// What the home screen's buttons need of a button, on a plain item: pressed and hovered states,
// a click from the mouse or the Space key, and a focus mark only for focus the keyboard gave.
// The home screen is built from these rather than the control templates, so that its first
// frame does not wait for the templates' types to be registered (the reader's controls load
// after that frame). Return and Enter stay with each screen, which decides what they do.
class Pressable : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool pressed READ isPressed NOTIFY pressedChanged)
    Q_PROPERTY(bool hovered READ isHovered NOTIFY hoveredChanged)
    Q_PROPERTY(bool hoverEnabled READ hoverEnabled WRITE setHoverEnabled NOTIFY hoverEnabledChanged)
    Q_PROPERTY(bool visualFocus READ hasVisualFocus NOTIFY visualFocusChanged)
    Q_PROPERTY(qreal ink READ ink NOTIFY inkChanged)
    // The focus mark, made from this the first time it is to be shown, as a child that shows
    // while markShown holds: a screen of many buttons builds none for its first frame.
    Q_PROPERTY(QQmlComponent *focusMark READ focusMark WRITE setFocusMark NOTIFY focusMarkChanged)
    Q_PROPERTY(bool markShown READ markShown NOTIFY markShownChanged)
    // Marked for any focus, not only the keyboard's: for items that only the keyboard focuses.
    Q_PROPERTY(bool markEveryFocus READ markEveryFocus WRITE setMarkEveryFocus NOTIFY markEveryFocusChanged)

public:
    explicit Pressable(QQuickItem *parent = nullptr);

    bool isPressed() const { return _pressed; }
    bool isHovered() const { return _hovered; }
    bool hoverEnabled() const { return _hoverEnabled; }
    void setHoverEnabled(bool enabled);
    bool hasVisualFocus() const { return _visualFocus; }
    qreal ink() const { return _ink; }
    QQmlComponent *focusMark() const { return _focusMark; }
    void setFocusMark(QQmlComponent *component);
    bool markEveryFocus() const { return _markEveryFocus; }
    void setMarkEveryFocus(bool every);
    bool markShown() const { return _markShown; }

Q_SIGNALS:
    void pressedChanged();
    void hoveredChanged();
    void hoverEnabledChanged();
    void visualFocusChanged();
    void inkChanged();
    void focusMarkChanged();
    void markEveryFocusChanged();
    void markShownChanged();
    void clicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseUngrabEvent() override;
    void hoverEnterEvent(QHoverEvent *event) override;
    void hoverLeaveEvent(QHoverEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void itemChange(ItemChange change, const ItemChangeData &value) override;

private:
    void setPressed(bool pressed);
    void setHovered(bool hovered);
    void setVisualFocus(bool visualFocus);
    void setInk(qreal ink);
    void updateMark();

    QVariantAnimation *_inkAnimation = nullptr;  // made on the first press
    qreal _ink = 0;
    QQmlComponent *_focusMark = nullptr;
    QPointer<QQuickItem> _mark;  // made from _focusMark, a child of this
    bool _markEveryFocus = false;
    bool _markShown = false;

    bool _pressed = false;
    bool _hovered = false;
    bool _hoverEnabled = true;
    bool _visualFocus = false;
    bool _spacePressed = false;
};
