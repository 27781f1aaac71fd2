// Builds the read-only search index from the packaged texts and the tafsir database:
//   make_search_index OUTPUT ARABIC_JSON TRANSLATION_JSON TAFSIR_DB
// One FTS5 row per ayah (rowid surah * 1000 + ayah) with its Arabic text, its translation and
// its tafsir, tokenised by the app's own folding. Ayahs explained together share one tafsir
// text in the database; it is indexed once, on the first ayah of the group, with the group's
// last ayah beside it. The words of the texts are listed for "did you mean", and those of the
// translation with the rows holding them, for the words as typed first. A tafsir database
// without rows (a build without the tafsir data) gives an index of the texts alone.
#include "platform/sqlite_handle.h"
#include "search/search_index_format.h"
#include "search/search_text.h"
#include "search/search_tokenizer.h"

#include <simdjson.h>
#include <sqlite3.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

using Texts = std::vector<std::vector<std::string>>;  // [surah - 1][ayah - 1]

bool fail(const std::string &what)
{
    std::fprintf(stderr, "make_search_index: %s\n", what.c_str());
    return false;
}

bool readTexts(const char *path, Texts &out)
{
    simdjson::dom::parser parser;
    simdjson::dom::element doc;
    if (parser.load(path).get(doc))
        return fail(std::string("cannot read ") + path);
    out.assign(114, {});
    for (int s = 1; s <= 114; ++s) {
        simdjson::dom::array ayahs;
        if (doc[std::to_string(s)].get_array().get(ayahs))
            return fail(std::string(path) + ": surah " + std::to_string(s) + " is not an array");
        for (simdjson::dom::element a : ayahs) {
            std::string_view text;
            if (a.get_string().get(text))
                return fail(std::string(path) + ": an ayah of surah " + std::to_string(s) + " is not a text");
            out[s - 1].emplace_back(text);
        }
    }
    return true;
}

bool exec(sqlite3 *db, const char *sql)
{
    char *error = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        fail(std::string(sql) + ": " + (error ? error : "?"));
        sqlite3_free(error);
        return false;
    }
    return true;
}

// (surah, ayah) → tafsir text, from the tafsir table; empty when the database has none.
bool readTafsir(const char *path, std::map<std::pair<int, int>, std::string> &out)
{
    sqlite3 *opened = nullptr;
    const int openRc = sqlite3_open_v2(path, &opened, SQLITE_OPEN_READONLY, nullptr);
    const SqliteConnection connection(opened);
    if (openRc != SQLITE_OK)
        return fail(std::string("cannot open ") + path);
    sqlite3 *db = connection.get();
    const SqliteStatement rows = sqlitePrepare(db, "SELECT surah, ayah, text FROM tafsir");
    sqlite3_stmt *st = rows.get();
    bool ok = st != nullptr;
    while (ok) {
        const int rc = sqlite3_step(st);
        if (rc == SQLITE_DONE)
            break;
        if (rc != SQLITE_ROW) {
            ok = false;
            break;
        }
        const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(st, 2));
        out[{sqlite3_column_int(st, 0), sqlite3_column_int(st, 1)}] = text ? text : "";
    }
    if (!ok)
        fail(std::string("cannot read the tafsir table of ") + path + ": " + sqlite3_errmsg(db));
    return ok;
}

// Each folded word of the translations and the rows holding it, in row order.
class FormRows : public SearchText::TokenSink {
public:
    bool token(std::string_view folded, std::size_t, std::size_t, bool) override
    {
        std::vector<int> &holding = rows[std::string(folded)];
        if (holding.empty() || holding.back() != rowid)
            holding.push_back(rowid);
        return true;
    }
    int rowid = 0;
    std::map<std::string, std::vector<int>> rows;
};

// Each folded word of a text and how often it occurs.
class WordCounter : public SearchText::TokenSink {
public:
    bool token(std::string_view folded, std::size_t, std::size_t, bool) override
    {
        ++counts[std::string(folded)];
        return true;
    }
    std::unordered_map<std::string, long long> counts;
};

bool build(const std::string &path, const Texts &arabic, const Texts &russian,
    const std::map<std::pair<int, int>, std::string> &tafsir)
{
    std::filesystem::remove(path);
    sqlite3 *opened = nullptr;
    const int openRc = sqlite3_open_v2(path.c_str(), &opened, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    SqliteConnection connection(opened);
    if (openRc != SQLITE_OK)
        return fail("cannot create " + path);
    sqlite3 *db = connection.get();
    bool ok = SearchTokenizer::registerOn(db) || fail("SQLite has no FTS5");
    ok = ok && exec(db, "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF; BEGIN;")
        && exec(db, SearchIndexFormat::schema);
    // Prepared while all went well so far; none, and `ok` false, when it cannot be.
    const auto prepared = [&](const char *sql) {
        SqliteStatement statement = ok ? sqlitePrepare(db, sql) : nullptr;
        ok = ok && statement;
        return statement;
    };
    const SqliteStatement rowInsert
        = prepared("INSERT INTO ayah_search(rowid, arabic, russian, tafsir, tafsir_last) VALUES (?1, ?2, ?3, ?4, ?5)");
    sqlite3_stmt *row = rowInsert.get();
    int tafsirTexts = 0;
    WordCounter words;
    FormRows forms;
    for (int s = 1; ok && s <= 114; ++s) {
        const std::size_t count = arabic[s - 1].size();
        auto tafsirOf = [&](std::size_t i) -> const std::string * {
            const auto t = tafsir.find({s, int(i) + 1});
            return t == tafsir.end() ? nullptr : &t->second;
        };
        for (std::size_t i = 0; ok && i < count; ++i) {
            const int a = int(i) + 1;
            const std::string *text = tafsirOf(i);
            // A group's text is indexed on its first ayah only, with the group's last ayah.
            const bool sameAsBefore = text && i > 0 && tafsirOf(i - 1) && *tafsirOf(i - 1) == *text;
            std::size_t last = i;
            while (text && !sameAsBefore && last + 1 < count && tafsirOf(last + 1) && *tafsirOf(last + 1) == *text)
                ++last;
            const std::string none;
            const std::string &russianText = i < russian[s - 1].size() ? russian[s - 1][i] : none;
            const std::string &tafsirText = text && !sameAsBefore ? *text : none;
            tafsirTexts += tafsirText.empty() ? 0 : 1;
            SearchText::tokenize(arabic[s - 1][i], SearchText::Mode::Fold, words);
            SearchText::tokenize(russianText, SearchText::Mode::Fold, words);
            forms.rowid = SearchIndexFormat::rowid(s, a);
            SearchText::tokenize(russianText, SearchText::Mode::Fold, forms);
            sqlite3_bind_int(row, 1, SearchIndexFormat::rowid(s, a));
            sqlite3_bind_text(row, 2, arabic[s - 1][i].data(), int(arabic[s - 1][i].size()), SQLITE_STATIC);
            sqlite3_bind_text(row, 3, russianText.data(), int(russianText.size()), SQLITE_STATIC);
            sqlite3_bind_text(row, 4, tafsirText.data(), int(tafsirText.size()), SQLITE_STATIC);
            if (tafsirText.empty())
                sqlite3_bind_null(row, 5);
            else
                sqlite3_bind_int(row, 5, int(last) + 1);
            ok = sqlite3_step(row) == SQLITE_DONE || fail(std::string("insert: ") + sqlite3_errmsg(db));
            sqlite3_reset(row);
        }
    }
    const SqliteStatement wordInsert = prepared("INSERT INTO words(word, count) VALUES (?1, ?2)");
    sqlite3_stmt *word = wordInsert.get();
    for (auto it = words.counts.begin(); ok && it != words.counts.end(); ++it) {
        sqlite3_bind_text(word, 1, it->first.data(), int(it->first.size()), SQLITE_STATIC);
        sqlite3_bind_int64(word, 2, it->second);
        ok = sqlite3_step(word) == SQLITE_DONE || fail(std::string("insert word: ") + sqlite3_errmsg(db));
        sqlite3_reset(word);
    }
    const SqliteStatement formInsert = prepared("INSERT INTO forms(word, rowids) VALUES (?1, ?2)");
    sqlite3_stmt *form = formInsert.get();
    for (auto it = forms.rows.begin(); ok && it != forms.rows.end(); ++it) {
        std::string blob;
        for (const int rowid : it->second)
            SearchIndexFormat::appendRowid(blob, rowid);
        sqlite3_bind_text(form, 1, it->first.data(), int(it->first.size()), SQLITE_STATIC);
        sqlite3_bind_blob(form, 2, blob.data(), int(blob.size()), SQLITE_STATIC);
        ok = sqlite3_step(form) == SQLITE_DONE || fail(std::string("insert form: ") + sqlite3_errmsg(db));
        sqlite3_reset(form);
    }
    const SqliteStatement metaInsert = prepared("INSERT INTO meta(key, value) VALUES (?1, ?2)");
    sqlite3_stmt *meta = metaInsert.get();
    const std::pair<const char *, std::string> values[] = {
        {"format", std::to_string(SearchIndexFormat::version)},
        {"tafsir_texts", std::to_string(tafsirTexts)},
    };
    for (const auto &[key, value] : values) {
        if (!ok)
            break;
        sqlite3_bind_text(meta, 1, key, -1, SQLITE_STATIC);
        sqlite3_bind_text(meta, 2, value.c_str(), -1, SQLITE_STATIC);
        ok = sqlite3_step(meta) == SQLITE_DONE;
        sqlite3_reset(meta);
    }
    ok = ok && exec(db, "INSERT INTO ayah_search(ayah_search) VALUES ('optimize'); COMMIT; VACUUM;");
    if (ok && tafsirTexts == 0)
        std::printf("make_search_index: the tafsir database has no rows: the index holds the texts alone\n");
    return ok;
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc != 5) {
        std::fprintf(stderr, "usage: make_search_index OUTPUT ARABIC_JSON TRANSLATION_JSON TAFSIR_DB\n");
        return 2;
    }
    Texts arabic, russian;
    std::map<std::pair<int, int>, std::string> tafsir;
    if (!readTexts(argv[2], arabic) || !readTexts(argv[3], russian) || !readTafsir(argv[4], tafsir))
        return 1;
    // Built beside the output and renamed, so an interrupted build leaves no half index.
    const std::string output = argv[1];
    const std::string partial = output + ".partial";
    if (!build(partial, arabic, russian, tafsir)) {
        std::filesystem::remove(partial);
        return 1;
    }
    std::error_code error;
    std::filesystem::rename(partial, output, error);
    if (error) {
        std::fprintf(stderr, "make_search_index: cannot rename %s: %s\n", partial.c_str(), error.message().c_str());
        return 1;
    }
    return 0;
}
