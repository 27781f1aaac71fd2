#pragma once

#include <optional>
#include <string>

struct sqlite3;

// The first and last ayah of a run of consecutive ayahs in one surah.
struct AyahRange {
    int first = 0;
    int last = 0;
    bool operator==(const AyahRange &) const = default;
};

// The ayahs that share the commentary of (surah, ayah): the run of consecutive ayahs of that
// surah, around it, whose tafsir text equals its own; {ayah, ayah} when it shares it with none.
// Nothing when the ayah has no row or the query fails (`error`, when given, then says why).
// One statement of primary-key lookups, one per ayah of the run and one past each end. Free of
// Qt so that the search index's generator can group with it too.
std::optional<AyahRange> tafsirGroupOf(sqlite3 *db, int surah, int ayah, std::string *error = nullptr);
