#pragma once

#include "platform/sqlite_handle.h"
#include "search/search_rank.h"

#include <QString>

#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

// The read-only search index, opened in place on its first use. Every failure (a missing or
// damaged file, an index of another format, a failing query) leaves in error() a Russian
// sentence that says why.
class SearchIndex {
public:
    explicit SearchIndex(QString path);
    ~SearchIndex();
    SearchIndex(const SearchIndex &) = delete;
    SearchIndex &operator=(const SearchIndex &) = delete;

    QString path() const { return _path; }
    // Opens the file on the first call; false (with error()) when it is not a usable index.
    bool open();
    bool isOpen() const { return _db != nullptr; }
    QString error() const { return _error; }
    // Whether the tafsir texts were indexed (a build without the tafsir data has none).
    bool hasTafsir() const { return _tafsirTexts > 0; }

    struct Hit {
        int surah = 0;
        int ayah = 0;
        int typedForms = 0;  // of the forms asked for, those its translation holds as typed
    };
    // Every ayah matching an FTS5 expression, best first (the phrase, the words in order, the
    // Russian words as typed in `forms` (folded), bm25, the shorter ayah), then in reading order.
    bool search(const std::string &match, const std::vector<std::string> &forms, std::vector<Hit> &hits);
    bool search(const std::string &match, std::vector<Hit> &hits) { return search(match, {}, hits); }

    // Bits of SearchResult::sources, by column.
    enum Source { ArabicSource = 1, TranslationSource = 2, TafsirSource = 4 };
    // The ayah's three columns as indexed; ok is false when the row cannot be read.
    struct Texts {
        std::string arabic, russian, tafsir;
        int tafsirLast = 0;  // the last ayah the tafsir explains, when it is indexed here
        bool ok = false;
    };
    Texts texts(int surah, int ayah);

    // Whether a folded word occurs in the Arabic text or the translation.
    bool hasWord(const std::string &folded);
    // The word of the texts nearest a folded word that is not one of them (one edit for a word
    // of up to five letters, two for a longer one, as SearchText::editDistance counts them; the
    // most frequent among the nearest), or empty.
    std::string nearestWord(const std::string &folded);

private:
    // Keeps the reason the reader is shown; SQLite's message, in English, goes to the console.
    bool fail(const QString &reason, const std::string &sqliteMessage = {});
    // The statement in `slot`, prepared on first use and kept for the connection's life; reset.
    sqlite3_stmt *prepare(SqliteStatement &slot, const char *sql);

    QString _path;
    QString _error;
    SqliteConnection _db;
    // Declared after the connection: they are finalized before it closes.
    SqliteStatement _search;
    SqliteStatement _texts;
    SqliteStatement _hasWord;
    SqliteStatement _formRows;
    SearchRank::TypedForms _typed;  // the rank function's, for the query running
    struct Word {
        std::u32string letters;
        std::string folded;
        long long count;
    };
    std::vector<Word> _words;  // read on the first "did you mean"
    int _tafsirTexts = 0;
    bool _tried = false;
};
