#pragma once

// The search index file, as the generator writes it and the app reads it.

namespace SearchIndexFormat {

// Raised whenever the schema, the tokenizer's folding or the rows' meaning change: an index of
// another version is refused rather than misread.
inline constexpr int version = 4;

// Beside the tafsir database in the packaged assets.
inline constexpr const char *assetKey = "assets/databases/search.db";

// meta: format (the version above), tafsir_texts (tafsir texts indexed; 0 without the data).
// ayah_search: one row per ayah, its Arabic text, translation and tafsir; prefix indexes for
// words of one and two letters, which are otherwise read from every word they begin.
inline constexpr const char *schema
    = "CREATE TABLE meta (key TEXT PRIMARY KEY, value TEXT NOT NULL);"
      "CREATE VIRTUAL TABLE ayah_search USING fts5(arabic, russian, tafsir, tokenize = 'lumora', prefix = '1 2');";

// bm25 weighs a word of the Arabic text or of the translation above one of the long tafsir texts.
inline constexpr const char *ranking = "bm25(ayah_search, 4.0, 4.0, 1.0)";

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
