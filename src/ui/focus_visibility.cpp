/*
 * Filters the events of the whole application through one object and reduces them to a single flag
 * for QML. instance() and create() both reach that object, and setKeyboard() signals only real
 * changes.
 */
#include "ui/focus_visibility.h"

#include <QCoreApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QPointer>

FocusVisibility::FocusVisibility(QObject *parent) : QObject(parent)
{
}

FocusVisibility *FocusVisibility::instance()
{
    // The application owns the object; the QPointer clears itself when it is destroyed, so a later
    // application gets a new one.
    static QPointer<FocusVisibility> only;
    QCoreApplication *app = QCoreApplication::instance();
    if (!only && app) {
        only = new FocusVisibility(app);
        app->installEventFilter(only);
    }
    return only;
}

FocusVisibility *FocusVisibility::create(QQmlEngine *, QJSEngine *)
{
    FocusVisibility *made = instance();
    // Otherwise the QML engine could take ownership of an object the application already owns and
    // delete it.
    QJSEngine::setObjectOwnership(made, QJSEngine::CppOwnership);
    return made;
}

void FocusVisibility::setKeyboard(bool keyboard)
{
    if (_keyboard == keyboard)
        return;
    _keyboard = keyboard;
    Q_EMIT keyboardChanged();
}

bool FocusVisibility::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
        switch (static_cast<QKeyEvent *>(event)->key()) {
        case Qt::Key_Shift:
        case Qt::Key_Control:
        case Qt::Key_Meta:
        case Qt::Key_Alt:
        case Qt::Key_AltGr:
        case Qt::Key_CapsLock:
        case Qt::Key_NumLock:
            break;
        default:
            setKeyboard(true);
        }
        break;
    case QEvent::FocusIn: {
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        // Focus that comes for other reasons, such as a click, leaves the flag as it was.
        if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::ShortcutFocusReason)
            setKeyboard(true);
        break;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::TouchBegin:
    case QEvent::TabletPress:
        setKeyboard(false);
        break;
    default:
        break;
    }
    // The base filter returns false, so events are only observed and still reach their targets.
    return QObject::eventFilter(watched, event);
}
