#pragma once

// The order of search results, as an FTS5 function of the index's table: larger is better.
//   lumora_rank(ayah_search [, forms])
// First the whole query as a phrase in the ayah's own text (its Arabic text or translation), then
// all its words in order there, then the same two in the tafsir; then the rows whose translation
// holds the Russian words as typed (`forms`, folded and separated by spaces: "милостивого" above
// "Милостивый", which only shares its stem); then bm25, each text measured by its own length (a
// long tafsir does not push its ayah down when the ayah's text matched); then the shorter ayah.
// Plain C++, without Qt.

struct sqlite3;

namespace SearchRank {

inline constexpr const char *function = "lumora_rank";

// How well one row matched, before it is packed into the function's value.
struct Score {
    int tier = 0;  // 4 phrase in a text, 3 in order in a text, 2 phrase in the tafsir, 1 in order there
    int exact = 0;  // forms found as typed in the translation
    double bm25 = 0;
    int length = 0;  // words of the Arabic text
};
double pack(const Score &score);
// The forms found as typed, read back from a packed value.
int typedForms(double packed);

// Registers the function on a connection (FTS5 must be present).
bool registerOn(sqlite3 *db);

}  // namespace SearchRank
