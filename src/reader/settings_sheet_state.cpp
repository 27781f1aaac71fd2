/*
 * Turns each control of the settings sheet into one edit of the shared preferences. The setters go
 * through change(), which copies the current values, alters one of them and sets the whole back.
 * With no preferences set, or once their owner has destroyed them, an edit does nothing.
 */
#include "reader/settings_sheet_state.h"

#include <cmath>

SettingsSheetState::SettingsSheetState(QObject *parent) : QObject(parent)
{
}

void SettingsSheetState::setPreferences(ReadingPreferences *preferences)
{
    if (preferences == _preferences)
        return;
    _preferences = preferences;
    Q_EMIT preferencesChanged();
}

// A size of 20.5 gives "21"; the integer cast keeps decimals and exponents out of the label.
QString SettingsSheetState::sizeLabel(qreal size)
{
    // std::round takes halves away from zero.
    return QString::number(qint64(std::round(size)));
}

template<typename Change> void SettingsSheetState::change(Change &&apply)
{
    if (!_preferences)
        return;
    ReadingPreferences::Values values = _preferences->values();
    apply(values);
    _preferences->set(values);
}

void SettingsSheetState::setShowArabic(bool on)
{
    change([on](ReadingPreferences::Values &p) { p.showArabic = on; });
}

void SettingsSheetState::setShowTranslation(bool on)
{
    change([on](ReadingPreferences::Values &p) { p.showTranslation = on; });
}

void SettingsSheetState::setShowTajweed(bool on)
{
    change([on](ReadingPreferences::Values &p) { p.showTajweed = on; });
}

void SettingsSheetState::setArabicFontSize(qreal size)
{
    change([size](ReadingPreferences::Values &p) { p.arabicFontSize = size; });
}

void SettingsSheetState::setTranslationFontSize(qreal size)
{
    change([size](ReadingPreferences::Values &p) { p.translationFontSize = size; });
}

void SettingsSheetState::chooseArabicFont(int index)
{
    const QStringList values = ReadingPreferences::fontValues();
    // The index comes from the view and may be -1 for no selection, so it is checked before
    // values.at().
    if (index < 0 || index >= values.size())
        return;
    // Capturing by reference works because change() runs the lambda before it returns.
    change([&](ReadingPreferences::Values &p) { p.arabicFont = values.at(index); });
}
