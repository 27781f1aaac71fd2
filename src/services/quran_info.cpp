/*
 * Maps an ayah position to its ruku or page by scanning tables of division starts in reading
 * order, and a hizb to its page by arithmetic.
 */
#include "services/quran_info.h"

#include <algorithm>
#include <cmath>

int QuranInfo::getRuku(int surah, int ayah)
{
    const AyahPosition position {surah, ayah};
    for (int i = 0; i < rukuCount; ++i) {
        if (position < rukuStarts[i])
            return i;
    }
    return rukuCount;
}

int QuranInfo::pageOf(int surah, int ayah)
{
    if (surah < 1 || surah > surahCount || ayah < 1)
        return -1;
    const AyahPosition position {surah, ayah};
    int i = surahStartPage[surah - 1] - 1;
    while (i < pageCount && !(position < AyahPosition {pageStartSurah[i], pageStartAyah[i]}))
        ++i;
    // The zero-based index of the first page starting after the position equals the one-based
    // number of the page before it.
    return i;
}

int QuranInfo::hizbStartPage(int hizb)
{
    // Hizb 2 gives 11.08, so page 11; hizb 60 gives 595.72, so page 596.
    const int page = int(std::lround((hizb - 1) * 10.08 + 1));
    return std::clamp(page, 1, pageCount);
}

AyahPosition QuranInfo::pageStart(int page)
{
    return {pageStartSurah[page - 1], pageStartAyah[page - 1]};
}
