/*
 * Maps between the pager's page indexes, from 0, and surah numbers, from 1, and forwards a full
 * set of preferences to the object that the pages share.
 */
#include "reader/surah_page_state.h"

#include "services/quran_info.h"

int SurahPageState::pageCount()
{
    return QuranInfo::surahCount;
}

void SurahPageState::setSurahNumber(int surah)
{
    if (surah == _surahNumber)
        return;
    _surahNumber = surah;
    // Both properties share this signal, so a change of either makes bindings read both again.
    Q_EMIT openedChanged();
}

void SurahPageState::setInitialAyah(int ayah)
{
    if (ayah == _initialAyah)
        return;
    _initialAyah = ayah;
    Q_EMIT openedChanged();
}

QString SurahPageState::surahNameAt(int index) const
{
    if (index < 0 || index >= QuranInfo::surahCount)
        return {};
    return QuranInfo::surahCatalogue[index].name.toString();
}

int SurahPageState::initialAyahFor(int index) const
{
    // Opened on surah 2 at ayah 255, index 1 gives 255 and other pages 0, so they do not scroll.
    return index + 1 == _surahNumber ? _initialAyah : 0;
}

void SurahPageState::onSettingsChanged(bool showTajweed, bool showArabic, bool showTranslation, qreal arabicFontSize,
    qreal translationFontSize, const QString &arabicFont)
{
    _preferences.setShowTajweed(showTajweed);
    _preferences.setShowArabic(showArabic);
    _preferences.setShowTranslation(showTranslation);
    // The setters keep the ranges: 60 becomes 48 here, and an unknown font family leaves the
    // current one.
    _preferences.setArabicFontSize(arabicFontSize);
    _preferences.setTranslationFontSize(translationFontSize);
    _preferences.setArabicFont(arabicFont);
}
