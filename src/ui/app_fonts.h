#pragma once

#include <QString>
#include <QStringList>

// Registers the packaged fonts and the three Arabic family names the reader offers.
class AppFonts {
public:
    AppFonts() = delete;

    // The reader's family names, in the order the settings offer them.
    static QStringList arabicFamilies();
    // The font family each reader name stands for ("Hafs" -> "Scheherazade New", ...).
    static QString actualFamily(const QString &arabicFamily);
    // Loads every font under <assetsRoot>/assets/fonts and maps the reader names onto them.
    // Returns false when a font file could not be loaded.
    static bool registerAll(const QString &assetsRoot);
    // The interface fonts the system does not have already, and the mapping; the Arabic fonts
    // follow in ensureArabicFonts.
    static bool registerInterfaceFonts(const QString &assetsRoot);
    // Loads the Arabic fonts of the last registered folder, once; the reader calls it before it
    // shapes text, so the home screen never waits for them.
    static bool ensureArabicFonts();
};
