#pragma once

// The reading preferences by their names: their values, and a spy on each one's change signal.
#include "reader/reading_preferences.h"

#include <QMap>
#include <QMetaProperty>
#include <QSignalSpy>
#include <QStringList>
#include <QVariantMap>

#include <memory>

// Every reading preference by its name: the properties QML writes.
inline QStringList preferenceNames()
{
    QStringList names;
    const QMetaObject &meta = ReadingPreferences::staticMetaObject;
    for (int i = meta.propertyOffset(); i < meta.propertyCount(); ++i) {
        if (meta.property(i).isWritable())
            names << QString::fromLatin1(meta.property(i).name());
    }
    return names;
}

// The preferences' values by their names.
inline QVariantMap valuesOf(const ReadingPreferences *prefs)
{
    QVariantMap values;
    for (const QString &name : preferenceNames())
        values[name] = prefs->property(qPrintable(name));
    return values;
}

// A spy on each preference's own change signal.
struct ChangeSpies {
    explicit ChangeSpies(ReadingPreferences *prefs)
    {
        const QMetaObject &meta = ReadingPreferences::staticMetaObject;
        for (const QString &name : preferenceNames()) {
            const QMetaProperty p = meta.property(meta.indexOfProperty(qPrintable(name)));
            spies[name] = std::make_shared<QSignalSpy>(prefs, p.notifySignal());
        }
    }
    // How often each preference announced a change, those that did.
    QVariantMap counts() const
    {
        QVariantMap out;
        for (auto it = spies.begin(); it != spies.end(); ++it) {
            if (it.value()->count() > 0)
                out[it.key()] = int(it.value()->count());
        }
        return out;
    }
    QMap<QString, std::shared_ptr<QSignalSpy>> spies;
};
