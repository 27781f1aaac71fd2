/*
 * Both names go through one padding helper, which pads to three digits but never cuts, so 1000
 * would take four.
 */
#include "recitation/recitation_files.h"

namespace {

QString code(int number)
{
    return QStringLiteral("%1").arg(number, 3, 10, QLatin1Char('0'));
}

}  // namespace

QString RecitationFiles::cachedName(int surah, int ayah)
{
    return QStringLiteral("verdani_%1_%2.mp3").arg(code(surah), code(ayah));
}

QString RecitationFiles::remoteName(int surah, int ayah)
{
    return QStringLiteral("data/Verdani_128kbps/%1%2.mp3").arg(code(surah), code(ayah));
}
