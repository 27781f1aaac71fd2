#include "app/app_fonts.h"

#include <QDir>
#include <QFont>
#include <QFontDatabase>

namespace {
struct FamilyMapping {
    const char *name;
    const char *family;
};
// Open-licence fonts that have a glyph for every code point of the packaged text.
constexpr FamilyMapping kArabicFamilies[] = {
    {"Hafs", "Scheherazade New"},
    {"Kitab", "Amiri"},
    {"MeQuran", "Noto Naskh Arabic"},
};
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
    return arabicFamily;
}

bool AppFonts::registerAll(const QString &assetsRoot)
{
    bool ok = true;
    const QDir dir(assetsRoot + QStringLiteral("/assets/fonts"));
    for (const QString &file : dir.entryList({QStringLiteral("*.ttf"), QStringLiteral("*.otf")}, QDir::Files))
        ok = QFontDatabase::addApplicationFont(dir.filePath(file)) >= 0 && ok;
    // The reader asks for "Hafs", "Kitab" or "MeQuran"; substitution resolves them everywhere
    // a QFont is made from a family name, QML included.
    for (const auto &m : kArabicFamilies)
        QFont::insertSubstitution(QString::fromLatin1(m.name), QString::fromLatin1(m.family));
    return ok;
}
