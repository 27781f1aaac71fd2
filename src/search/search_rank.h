#pragma once

// The order of search results, as an FTS5 function of the index's table: larger is better.
//   lumora_rank(ayah_search)
// First the whole query as a phrase in the ayah's own text (its Arabic text or translation), then
// all its words in order there, then the same two in the tafsir; then the rows whose translation
// holds more of the Russian words as typed (TypedForms: "милостивого" puts the rows saying
// "Милостивого" above those saying "Милостивый", which only share its stem); then bm25, each text
// measured by its own length (a long tafsir does not push its ayah down when the ayah's text
// matched); then the shorter ayah. Plain C++, without Qt.

#include <vector>

struct sqlite3;

namespace SearchRank {

inline constexpr const char *function = "lumora_rank";

// How well one row matched, before it is packed into the function's value.
struct Score {
    int tier = 0;  // 4 phrase in a text, 3 in order in a text, 2 phrase in the tafsir, 1 in order there
    int exact = 0;  // words of the query found as typed in the translation
    double bm25 = 0;
    int length = 0;  // words of the Arabic text
};
double pack(const Score &score);
// The words found as typed, read back from a packed value.
int typedForms(double packed);

// For the query about to run: for each Russian word as typed, the rows whose translation holds
// it (ascending), as the index's forms table lists them.
class TypedForms {
public:
    void clear() { _rows.clear(); }
    void add(std::vector<long long> rows) { _rows.push_back(std::move(rows)); }
    // Of the words, those whose rows include this one.
    int countIn(long long rowid) const;

private:
    std::vector<std::vector<long long>> _rows;
};

// Registers the function on a connection (FTS5 must be present). `typed`, when given, is read by
// every query of the connection and must outlive it.
bool registerOn(sqlite3 *db, const TypedForms *typed = nullptr);

}  // namespace SearchRank
