#include "reader/surah_page_state.h"

#include "services/quran_info.h"

SurahPageState::SurahPageState(QObject *parent) : QObject(parent) {}

void SurahPageState::setSurahNumber(int surah)
{
    if (surah == m_surahNumber)
        return;
    m_surahNumber = surah;
    Q_EMIT openedChanged();
}

void SurahPageState::setInitialAyah(int ayah)
{
    if (ayah == m_initialAyah)
        return;
    m_initialAyah = ayah;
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
    return index + 1 == m_surahNumber ? m_initialAyah : 0;
}

void SurahPageState::onSettingsChanged(bool showTajweed, bool showArabic, bool showTranslation,
                                       qreal arabicFontSize, qreal translationFontSize,
                                       const QString &arabicFont)
{
    m_showTajweed = showTajweed;
    m_showArabic = showArabic;
    m_showTranslation = showTranslation;
    m_arabicFontSize = arabicFontSize;
    m_translationFontSize = translationFontSize;
    m_arabicFont = arabicFont;
    Q_EMIT settingsChanged();
}
