#pragma once

// The search index file, as the generator writes it and the app reads it.

namespace SearchIndexFormat {

// Raised whenever the schema, the tokenizer's folding or the rows' meaning change: an index of
// another version is refused rather than misread.
inline constexpr int version = 5;

// Beside the tafsir database in the packaged assets.
inline constexpr const char *assetKey = "assets/databases/search.db";

// meta: format (the version above), tafsir_texts (tafsir texts indexed; 0 without the data).
// ayah_search: one row per ayah, its Arabic text, translation and tafsir (on the first ayah of
// the ayahs it explains together) and the last of those ayahs; a prefix index for the three
// letters a word being typed has when it first matches as a prefix.
// words: each word of the Arabic text and the translation as folded, and how often it occurs,
// for "did you mean".
inline constexpr const char *schema
    = "CREATE TABLE meta (key TEXT PRIMARY KEY, value TEXT NOT NULL);"
      "CREATE VIRTUAL TABLE ayah_search USING fts5(arabic, russian, tafsir, tafsir_last UNINDEXED,"
      " tokenize = 'lumora', prefix = '3');"
      "CREATE TABLE words (word TEXT PRIMARY KEY, count INTEGER NOT NULL) WITHOUT ROWID;";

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

}  // namespace SearchIndexFormat
