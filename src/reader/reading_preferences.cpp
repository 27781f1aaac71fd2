#include "reader/reading_preferences.h"

#include "platform/arabic_fonts.h"

ReadingPreferences::ReadingPreferences(QObject *parent) : QObject(parent)
{
}

void ReadingPreferences::set(const Values &values)
{
    _values = values;
    Q_EMIT changed();
}

template<typename Apply> void ReadingPreferences::change(Apply &&apply)
{
    Values v = _values;
    apply(v);
    if (v != _values)
        set(v);
}

void ReadingPreferences::setShowTajweed(bool on)
{
    change([on](Values &v) { v.showTajweed = on; });
}

void ReadingPreferences::setShowArabic(bool on)
{
    change([on](Values &v) { v.showArabic = on; });
}

void ReadingPreferences::setShowTranslation(bool on)
{
    change([on](Values &v) { v.showTranslation = on; });
}

void ReadingPreferences::setArabicFontSize(qreal size)
{
    change([size](Values &v) { v.arabicFontSize = size; });
}

void ReadingPreferences::setTranslationFontSize(qreal size)
{
    change([size](Values &v) { v.translationFontSize = size; });
}

void ReadingPreferences::setArabicFont(const QString &font)
{
    change([&font](Values &v) { v.arabicFont = font; });
}

QStringList ReadingPreferences::fontLabels()
{
    QStringList labels;
    for (const auto &f : arabicFonts)
        labels << QString::fromLatin1(f.label.data(), qsizetype(f.label.size()));
    return labels;
}

QStringList ReadingPreferences::fontValues()
{
    QStringList values;
    for (const auto &f : arabicFonts)
        values << QString::fromLatin1(f.name.data(), qsizetype(f.name.size()));
    return values;
}

int ReadingPreferences::fontIndexOf(const QString &value)
{
    return int(fontValues().indexOf(value));
}
