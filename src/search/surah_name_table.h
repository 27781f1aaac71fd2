#pragma once

// The names a surah is searched by, as UTF-8: the catalogue's Russian name and meaning, its Arabic
// name, and the Latin transliteration. The table is generated (surah_name_table.cpp, by
// tools/gen_quran_info.mjs); this header is not.

#include <array>
#include <string_view>

namespace SurahNames {

inline constexpr int surahCount = 114;

struct NameRow {
    std::string_view russian;  // "Аль-Бакара"
    std::string_view meaning;  // "Корова"
    std::string_view arabic;  // "البقرة"
    std::string_view latin;  // "Al-Baqarah"
};

// Row i is surah i + 1.
extern const std::array<NameRow, surahCount> nameTable;

}  // namespace SurahNames
