#include "reader/settings_sheet_state.h"

#include <cmath>

SettingsSheetState::SettingsSheetState(QObject *parent) : QObject(parent)
{
}

void SettingsSheetState::setPager(SurahPageState *pager)
{
    if (pager == _pager)
        return;
    _pager = pager;
    Q_EMIT pagerChanged();
}

QString SettingsSheetState::sizeLabel(qreal size)
{
    // std::round takes halves away from zero.
    return QString::number(qint64(std::round(size)));
}

template<typename Change> void SettingsSheetState::change(Change &&apply)
{
    if (!_pager)
        return;
    ReadingPreferences::Values p = _pager->preferences()->values();
    apply(p);
    _pager->onSettingsChanged(
        p.showTajweed, p.showArabic, p.showTranslation, p.arabicFontSize, p.translationFontSize, p.arabicFont);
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
    if (index < 0 || index >= values.size())
        return;
    change([&](ReadingPreferences::Values &p) { p.arabicFont = values.at(index); });
}
