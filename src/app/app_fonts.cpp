/*
 * Loads the packaged fonts into Qt in two steps: the interface fonts at registration, the three
 * Arabic files on demand. registerInterfaceFonts() has to come first, as it sets the folder
 * ensureArabicFonts() reads from; registerAll() does both in that order. One table drives the file
 * filter, the names offered, the family lookup and the substitutions.
 */
#include "app/app_fonts.h"

#include <QDir>
#include <QFont>
#include <QFontDatabase>

namespace {
struct FamilyMapping {
    const char *name;
    const char *family;
    const char *file;
};
// Open-licence fonts that have a glyph for every code point of the packaged text.
constexpr FamilyMapping kArabicFamilies[] = {
    {"Hafs", "Scheherazade New", "ScheherazadeNew-Regular.ttf"},
    {"Kitab", "Amiri", "Amiri-Regular.ttf"},
    {"MeQuran", "Noto Naskh Arabic", "NotoNaskhArabic-Regular.ttf"},
};

bool isArabicFile(const QString &file)
{
    for (const auto &m : kArabicFamilies) {
        if (file == QLatin1String(m.file))
            return true;
    }
    return false;
}

QString fontsFolder;       // of the last registration
// Set before the files are tried, so a failed load is not repeated until the next registration
// clears it.
bool arabicLoaded = false;
bool arabicOk = true;
} // namespace

QStringList AppFonts::arabicFamilies()
{
    QStringList names;
    for (const auto &m : kArabicFamilies)
        names << QString::fromLatin1(m.name);
    return names;
}

QString AppFonts::actualFamily(const QString &arabicFamily)
{
    for (const auto &m : kArabicFamilies) {
        if (arabicFamily == QLatin1String(m.name))
            return QString::fromLatin1(m.family);
    }
    // A name outside the table comes back unchanged.
    return arabicFamily;
}

bool AppFonts::registerAll(const QString &assetsRoot)
{
    const bool ok = registerInterfaceFonts(assetsRoot);
    // The Arabic call stands before && so that it runs even when an interface font failed.
    return ensureArabicFonts() && ok;
}

bool AppFonts::registerInterfaceFonts(const QString &assetsRoot)
{
    bool ok = true;
    fontsFolder = assetsRoot + QStringLiteral("/assets/fonts");
    arabicLoaded = false;
    const QDir dir(fontsFolder);
    for (const QString &file : dir.entryList({QStringLiteral("*.ttf"), QStringLiteral("*.otf")}, QDir::Files)) {
        // addApplicationFont() returns -1 on failure; called first, it still loads the remaining
        // files after one fails.
        if (!isArabicFile(file))
            ok = QFontDatabase::addApplicationFont(dir.filePath(file)) >= 0 && ok;
    }
    // The reader asks for "Hafs", "Kitab" or "MeQuran"; substitution resolves them everywhere
    // a QFont is made from a family name, QML included.
    for (const auto &m : kArabicFamilies)
        QFont::insertSubstitution(QString::fromLatin1(m.name), QString::fromLatin1(m.family));
    return ok;
}

bool AppFonts::ensureArabicFonts()
{
    // Before any registration the folder is empty: nothing is loaded and the initial true is
    // returned.
    if (arabicLoaded || fontsFolder.isEmpty())
        return arabicOk;
    arabicLoaded = true;
    arabicOk = true;
    const QDir dir(fontsFolder);
    for (const auto &m : kArabicFamilies)
        arabicOk = QFontDatabase::addApplicationFont(dir.filePath(QString::fromLatin1(m.file))) >= 0 && arabicOk;
    return arabicOk;
}
