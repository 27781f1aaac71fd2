/*
 * Splits the arabicFonts table into two lists in the same order, labels and values, so that one
 * index picks the same font in both.
 */
#include "reader/reading_preferences.h"

#include "platform/arabic_fonts.h"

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

// Gives -1 for a family not in the table, which setArabicFont takes as a refusal.
int ReadingPreferences::fontIndexOf(const QString &value)
{
    return int(fontValues().indexOf(value));
}
