#pragma once

// The search index file, as the generator writes it and the app reads it.

#include <string>
#include <vector>

namespace SearchIndexFormat {

// Raised whenever the schema, the tokenizer's folding or the rows' meaning change: an index of
// another version is refused rather than misread.
inline constexpr int version = 6;

// Beside the tafsir database in the packaged assets.
inline constexpr const char *assetKey = "assets/databases/search.db";

// meta: format (the version above), tafsir_texts (tafsir texts indexed; 0 without the data).
// ayah_search: one row per ayah, its Arabic text, translation and tafsir (on the first ayah of
// the ayahs it explains together) and the last of those ayahs; a prefix index for the three
// letters a word being typed has when it first matches as a prefix.
// words: each word of the Arabic text and the translation as folded, and how often it occurs,
// for "did you mean".
// forms: each word of the translation as written (folded, not stemmed) and the rows whose
// translation holds it (rowidBlob): the rows holding the words as typed rank first.
inline constexpr const char *schema
    = "CREATE TABLE meta (key TEXT PRIMARY KEY, value TEXT NOT NULL);"
      "CREATE VIRTUAL TABLE ayah_search USING fts5(arabic, russian, tafsir, tafsir_last UNINDEXED,"
      " tokenize = 'lumora', prefix = '3');"
      "CREATE TABLE words (word TEXT PRIMARY KEY, count INTEGER NOT NULL) WITHOUT ROWID;"
      "CREATE TABLE forms (word TEXT PRIMARY KEY, rowids BLOB NOT NULL) WITHOUT ROWID;";

constexpr int rowid(int surah, int ayah)
{
    return surah * 1000 + ayah;
}
constexpr int surahOf(long long rowid)
{
    return int(rowid / 1000);
}
constexpr int ayahOf(long long rowid)
{
    return int(rowid % 1000);
}

// forms.rowids: rowids in ascending order, each in 4 bytes, least significant first.
inline void appendRowid(std::string &blob, int rowid)
{
    for (int shift = 0; shift < 32; shift += 8)
        blob += char((unsigned(rowid) >> shift) & 0xFFu);
}
inline std::vector<long long> rowidsOf(const void *blob, int bytes)
{
    std::vector<long long> out;
    const auto *b = static_cast<const unsigned char *>(blob);
    for (int i = 0; b && i + 4 <= bytes; i += 4)
        out.push_back(static_cast<long long>(b[i]) | (static_cast<long long>(b[i + 1]) << 8)
            | (static_cast<long long>(b[i + 2]) << 16) | (static_cast<long long>(b[i + 3]) << 24));
    return out;
}

}  // namespace SearchIndexFormat
