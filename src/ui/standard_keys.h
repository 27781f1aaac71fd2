#pragma once

#include <QKeySequence>
#include <QObject>
#include <QQmlEngine>
#include <QVariantList>

// The platform's standard key sequences for QML, which Qt 6.4's qmllint cannot read from the
// engine's `StandardKey` enumeration.
class StandardKeys : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    // Every sequence that means Find here (Ctrl+F on the usual desktops).
    Q_PROPERTY(QVariantList find READ find CONSTANT)

public:
    using QObject::QObject;

    static QVariantList find() { return sequences(QKeySequence::Find); }

private:
    // As a Shortcut's `sequences` takes them.
    static QVariantList sequences(QKeySequence::StandardKey key)
    {
        QVariantList out;
        const auto bindings = QKeySequence::keyBindings(key);
        for (const QKeySequence &sequence : bindings)
            out << sequence.toString(QKeySequence::PortableText);
        return out;
    }
};
