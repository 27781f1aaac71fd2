#pragma once

#include <QObject>
#include <QQmlEngine>

// Whether focus marks are drawn: while the keyboard is in use, not after the mouse (as browsers
// decide :focus-visible). A key press (not a modifier alone), or focus given by Tab, Shift+Tab
// or a shortcut, turns the marks on; a mouse button, a touch or a pen turns them off, so a click
// on a control that had the ring hides it. One for the application, watching its events.
class FocusVisibility : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool keyboard READ keyboard NOTIFY keyboardChanged)

public:
    // Made on first use, once an application object exists; null before.
    static FocusVisibility *instance();
    static FocusVisibility *create(QQmlEngine *, QJSEngine *);

    bool keyboard() const { return _keyboard; }

Q_SIGNALS:
    void keyboardChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit FocusVisibility(QObject *parent);
    void setKeyboard(bool keyboard);

    bool _keyboard = false;
};
