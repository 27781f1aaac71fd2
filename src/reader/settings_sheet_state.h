#pragma once

#include "reader/reading_preferences.h"

#include <QObject>
#include <QPointer>
#include <QQmlEngine>

// The reading settings sheet's rules. It keeps no copy of the preferences: every change is
// built from the current preferences, the changed value in its place, and set as a whole; the
// sheet then redraws from the preferences again.
class SettingsSheetState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // The preferences the sheet shows and changes: the pager's.
    Q_PROPERTY(ReadingPreferences *preferences READ preferences WRITE setPreferences NOTIFY preferencesChanged)

public:
    explicit SettingsSheetState(QObject *parent = nullptr);

    ReadingPreferences *preferences() const { return _preferences; }
    void setPreferences(ReadingPreferences *preferences);

    Q_INVOKABLE void setShowArabic(bool on);
    Q_INVOKABLE void setShowTranslation(bool on);
    Q_INVOKABLE void setShowTajweed(bool on);
    Q_INVOKABLE void setArabicFontSize(qreal size);
    Q_INVOKABLE void setTranslationFontSize(qreal size);
    // A choice of the drop-down by its index; an index without a value changes nothing.
    Q_INVOKABLE void chooseArabicFont(int index);
    // A size as the sheet labels it: the nearest whole number, halves away from zero.
    Q_INVOKABLE static QString sizeLabel(qreal size);

Q_SIGNALS:
    void preferencesChanged();

private:
    template<typename Change> void change(Change &&apply);

    QPointer<ReadingPreferences> _preferences;
};
