#pragma once

// The Quran's counts, without Qt: the search's Qt-free library reads them too.
namespace QuranCounts {
inline constexpr int surahs = 114;
inline constexpr int pages = 604;
}  // namespace QuranCounts
