#include "ui/app_fonts.h"

#include "platform/arabic_fonts.h"

#include <QDir>
#include <QFont>
#include <QFontDatabase>

namespace {
QString latin1(std::string_view s)
{
    return QString::fromLatin1(s.data(), qsizetype(s.size()));
}

// Amiri's bold face, for the bold ayah-number marker: registered with the Arabic fonts, after
// the first frame.
constexpr std::string_view markerFontFile = "Amiri-Bold.ttf";

bool isArabicFile(const QString &file)
{
    if (file == latin1(markerFontFile))
        return true;
    for (const auto &m : arabicFonts) {
        if (file == latin1(m.file))
            return true;
    }
    return false;
}

// A packaged "Family-Style.ttf" the system already has, as fontconfig's cache lists it: adding
// the same face again would make fontconfig read the whole file before the first frame.
bool systemHas(const QString &file)
{
    const QString base = file.section(QLatin1Char('.'), 0, 0);
    const QString family = base.section(QLatin1Char('-'), 0, 0);
    const QString style = base.section(QLatin1Char('-'), 1);
    return !style.isEmpty() && QFontDatabase::styles(family).contains(style);
}

// Of the last registration.
QString &fontsFolder()
{
    static QString folder;
    return folder;
}
bool arabicLoaded = false;
bool arabicOk = true;
}  // namespace

QStringList AppFonts::arabicFamilies()
{
    QStringList names;
    for (const auto &m : arabicFonts)
        names << latin1(m.name);
    return names;
}

QString AppFonts::actualFamily(const QString &arabicFamily)
{
    for (const auto &m : arabicFonts) {
        if (arabicFamily == latin1(m.name))
            return latin1(m.family);
    }
    return arabicFamily;
}

bool AppFonts::registerAll(const QString &assetsRoot)
{
    const bool ok = registerInterfaceFonts(assetsRoot);
    return ensureArabicFonts() && ok;
}

bool AppFonts::registerInterfaceFonts(const QString &assetsRoot)
{
    bool ok = true;
    fontsFolder() = assetsRoot + QStringLiteral("/assets/fonts");
    arabicLoaded = false;
    const QDir dir(fontsFolder());
    for (const QString &file : dir.entryList({QStringLiteral("*.ttf"), QStringLiteral("*.otf")}, QDir::Files)) {
        if (!isArabicFile(file) && !systemHas(file))
            ok = QFontDatabase::addApplicationFont(dir.filePath(file)) >= 0 && ok;
    }
    // The reader asks for "Hafs", "Kitab" or "MeQuran"; substitution resolves them everywhere
    // a QFont is made from a family name, QML included.
    for (const auto &m : arabicFonts)
        QFont::insertSubstitution(latin1(m.name), latin1(m.family));
    return ok;
}

bool AppFonts::ensureArabicFonts()
{
    if (arabicLoaded || fontsFolder().isEmpty())
        return arabicOk;
    arabicLoaded = true;
    arabicOk = true;
    const QDir dir(fontsFolder());
    for (const auto &m : arabicFonts)
        arabicOk = QFontDatabase::addApplicationFont(dir.filePath(latin1(m.file))) >= 0 && arabicOk;
    arabicOk = QFontDatabase::addApplicationFont(dir.filePath(latin1(markerFontFile))) >= 0 && arabicOk;
    return arabicOk;
}
