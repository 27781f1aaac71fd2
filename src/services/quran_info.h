#pragma once

#include "services/quran_counts.h"

#include <QStringView>

#include <array>
#include <compare>

// An ayah position, compared in reading order (surah first, then ayah).
struct AyahPosition {
    int surah = 0;
    int ayah = 0;

    constexpr auto operator<=>(const AyahPosition &) const = default;
};

struct SurahRecord {
    int num;
    QStringView name;  // Russian transliteration
    QStringView translated;  // Russian meaning of the name
    QStringView type;  // "Мекканская" or "Мединская"
    int ayahs;
    QStringView arabic;
};

// The Quran's built-in divisions. Constant, compiled in, never loaded.
class QuranInfo {
public:
    QuranInfo() = delete;

    static constexpr int surahCount = QuranCounts::surahs;
    static constexpr int pageCount = QuranCounts::pages;
    static constexpr int rukuCount = 558;
    static constexpr int juzCount = 30;
    static constexpr int hizbCount = 60;

    static const std::array<SurahRecord, surahCount> surahCatalogue;  // index: surah - 1
    static const std::array<AyahPosition, rukuCount> rukuStarts;  // index: ruku - 1
    static const std::array<int, pageCount> pageStartSurah;  // index: page - 1
    static const std::array<int, pageCount> pageStartAyah;  // index: page - 1
    static const std::array<int, surahCount> surahStartPage;  // index: surah - 1
    static const std::array<int, juzCount> juzStartPage;  // index: juz - 1

    // Number of the ruku holding the position: 0 before (1, 1), 558 after the last start.
    static int getRuku(int surah, int ayah);
    // Number of the page holding the position, or -1 for a surah outside 1..114 or an ayah below 1.
    static int pageOf(int surah, int ayah);
    // Page on which hizb k (1..60) begins.
    static int hizbStartPage(int hizb);
    // Start of a division, for the index.
    static AyahPosition pageStart(int page);
};
