/*
 * Answers queries from an SQLite FTS5 file. The query methods call open() first, which registers
 * the tokenizer and rank function and checks the format in the meta table. Most statements come
 * from prepare(), then are bound, stepped and reset. search() fills _typed before it runs the
 * match, since the rank function works from it. nearestWord() instead compares against a word list
 * kept in memory. The connection has no mutex, so only one thread may use it at a time.
 */
#include "search/search_index.h"
#include "platform/log_categories.h"

#include "search/search_index_format.h"
#include "search/search_rank.h"
#include "search/search_text.h"
#include "search/search_tokenizer.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

#include <sqlite3.h>

#include <algorithm>
#include <utility>

namespace {

// Why SQLite could not use the index, in the reader's words; SQLite's own go to the console.
QString reasonFor(int code)
{
    // The low byte is the primary result code: an extended code such as SQLITE_IOERR_READ, 266,
    // gives 10, SQLITE_IOERR.
    switch (code & 0xFF) {
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
    case SQLITE_AUTH:
        return QStringLiteral("Файл поискового индекса не открывается: к нему нет доступа.");
    case SQLITE_IOERR:
        return QStringLiteral("Файл поискового индекса не читается: диск вернул ошибку.");
    case SQLITE_NOMEM:
        return QStringLiteral("Для поиска не хватило памяти.");
    default:  // not a database, damaged pages, tables missing
        return QStringLiteral("Файл поискового индекса повреждён.");
    }
}

}  // namespace

SearchIndex::SearchIndex(QString path) : _path(std::move(path))
{
}

SearchIndex::~SearchIndex() = default;

bool SearchIndex::fail(const QString &reason, const std::string &sqliteMessage)
{
    _error = reason;
    if (sqliteMessage.empty())
        qCWarning(lcSearch).noquote() << "Search index" << _path << "unusable:" << reason;
    else
        qCWarning(lcSearch).noquote() << "Search index" << _path << "unusable:" << reason
                                      << QStringLiteral("(SQLite: %1)").arg(QString::fromStdString(sqliteMessage));
    return false;
}

sqlite3_stmt *SearchIndex::prepare(SqliteStatement &slot, const char *sql)
{
    if (!slot) {
        int rc = SQLITE_OK;
        slot = sqlitePrepare(_db.get(), sql, SQLITE_PREPARE_PERSISTENT, &rc);
        if (!slot) {
            fail(reasonFor(rc), sqlite3_errmsg(_db.get()));
            return nullptr;
        }
    }
    // Binding is refused on a statement that is still mid-row, hence the reset. It keeps old
    // bindings, so they are cleared separately, which also drops pointers to strings of an earlier
    // call.
    sqlite3_reset(slot.get());
    sqlite3_clear_bindings(slot.get());
    return slot.get();
}

bool SearchIndex::open()
{
    if (_db)
        return true;
    // A failed open is not retried: later calls return false and error() keeps the first reason.
    if (_tried)
        return false;
    _tried = true;
    // Checked apart because SQLite reports a missing file as SQLITE_CANTOPEN, which reasonFor()
    // would describe as a lack of access.
    if (!QFileInfo(_path).isFile())
        return fail(QStringLiteral("Файл поискового индекса не найден: %1.").arg(QDir::toNativeSeparators(_path)));
    // Read-only in place, and immutable: the index is never written after the build, so SQLite
    // takes no file lock and checks nothing for changes at each statement (one lock and a stat
    // per row's texts otherwise).
    // The index is kept only once it is known to be usable; until then the owner closes it.
    const QByteArray uri = QUrl::fromLocalFile(_path).toEncoded() + "?immutable=1";
    sqlite3 *opened = nullptr;
    const int openRc = sqlite3_open_v2(
        uri.constData(), &opened, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_URI, nullptr);
    // Owned before the result is checked, since SQLite can return a handle even when opening
    // fails, and that handle must be closed too.
    SqliteConnection db(opened);
    if (openRc != SQLITE_OK)
        return fail(reasonFor(openRc), db ? sqlite3_errmsg(db.get()) : sqlite3_errstr(openRc));
    // Read through a mapping of the file: long doclists of common words are read without copies.
    sqlite3_exec(db.get(), "PRAGMA mmap_size = 268435456", nullptr, nullptr, nullptr);
    // The rank function is given the address of _typed, so this object must stay where it is; the
    // deleted copy operations see to that.
    if (!SearchTokenizer::registerOn(db.get()) || !SearchRank::registerOn(db.get(), &_typed))
        return fail(QStringLiteral("Библиотека SQLite в этой системе собрана без полнотекстового поиска (FTS5)."));
    int format = 0;
    int rc = SQLITE_OK;
    SqliteStatement meta = sqlitePrepare(db.get(), "SELECT key, value FROM meta", 0, &rc);
    sqlite3_stmt *prepared = meta.get();
    // A failed prepare leaves an error in rc, so the loop is skipped and the check for SQLITE_DONE
    // below reports it.
    while (rc == SQLITE_OK || rc == SQLITE_ROW) {
        rc = sqlite3_step(prepared);
        if (rc != SQLITE_ROW)
            break;
        const QByteArray key(reinterpret_cast<const char *>(sqlite3_column_text(prepared, 0)));
        if (key == "format")
            format = sqlite3_column_int(prepared, 1);
        else if (key == "tafsir_texts")
            _tafsirTexts = sqlite3_column_int(prepared, 1);
    }
    meta.reset();
    if (rc != SQLITE_DONE)
        return fail(reasonFor(rc), sqlite3_errmsg(db.get()));
    if (format != SearchIndexFormat::version) {
        return fail(QStringLiteral("Поисковый индекс от другой версии приложения: формат %1, а нужен %2.")
                        .arg(format)
                        .arg(SearchIndexFormat::version));
    }
    _db = std::move(db);
    return true;
}

bool SearchIndex::search(const std::string &match, const std::vector<std::string> &forms, std::vector<Hit> &hits)
{
    hits.clear();
    if (!open())
        return false;
    // The rows holding each word as typed, for the rank function.
    _typed.clear();
    for (const std::string &form : forms) {
        sqlite3_stmt *rows = prepare(_formRows, "SELECT rowids FROM forms WHERE word = ?1");
        if (!rows)
            return false;
        sqlite3_bind_text(rows, 1, form.data(), int(form.size()), SQLITE_STATIC);
        // A form without a row still adds an empty list, so the lists stay in step with forms. The
        // blob is decoded before the reset, which invalidates its memory.
        _typed.add(sqlite3_step(rows) == SQLITE_ROW
                ? SearchIndexFormat::rowidsOf(sqlite3_column_blob(rows, 0), sqlite3_column_bytes(rows, 0))
                : std::vector<long long>());
        sqlite3_reset(rows);
    }
    static const std::string sql = std::string("SELECT rowid, ") + SearchRank::function
        + "(ayah_search) AS score FROM ayah_search WHERE ayah_search MATCH ?1 ORDER BY score DESC, rowid";
    sqlite3_stmt *st = prepare(_search, sql.c_str());
    if (!st)
        return false;
    sqlite3_bind_text(st, 1, match.data(), int(match.size()), SQLITE_STATIC);
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        const sqlite3_int64 rowid = sqlite3_column_int64(st, 0);
        hits.push_back({SearchIndexFormat::surahOf(rowid), SearchIndexFormat::ayahOf(rowid),
            SearchRank::typedForms(sqlite3_column_double(st, 1))});
    }
    sqlite3_reset(st);
    // Rows may have arrived before the error; they are dropped so that a partial list is not taken
    // for the full result.
    if (rc != SQLITE_DONE) {
        hits.clear();
        return fail(reasonFor(rc), sqlite3_errmsg(_db.get()));
    }
    return true;
}

// A missing row leaves ok false and error() unchanged, whereas after a failed open or prepare the
// reason is in error().
SearchIndex::Texts SearchIndex::texts(int surah, int ayah)
{
    Texts out;
    if (!open())
        return out;
    sqlite3_stmt *st = prepare(_texts, "SELECT arabic, russian, tafsir, tafsir_last FROM ayah_search WHERE rowid = ?1");
    if (!st)
        return out;
    sqlite3_bind_int(st, 1, SearchIndexFormat::rowid(surah, ayah));
    if (sqlite3_step(st) == SQLITE_ROW) {
        std::string *columns[] = {&out.arabic, &out.russian, &out.tafsir};
        for (int c = 0; c < 3; ++c) {
            // A NULL column gives a null pointer, which must not be assigned to a std::string.
            const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(st, c));
            *columns[c] = text ? text : "";
        }
        out.tafsirLast = sqlite3_column_int(st, 3);
        out.ok = true;
    }
    sqlite3_reset(st);
    return out;
}

// False also when the index cannot be opened or queried, so it does not prove the word absent.
bool SearchIndex::hasWord(const std::string &folded)
{
    if (!open())
        return false;
    sqlite3_stmt *st = prepare(_hasWord, "SELECT 1 FROM words WHERE word = ?1");
    if (!st)
        return false;
    sqlite3_bind_text(st, 1, folded.data(), int(folded.size()), SQLITE_STATIC);
    const bool found = sqlite3_step(st) == SQLITE_ROW;
    sqlite3_reset(st);
    return found;
}

std::string SearchIndex::nearestWord(const std::string &folded)
{
    if (!open())
        return {};
    if (_words.empty()) {
        const SqliteStatement words = sqlitePrepare(_db.get(), "SELECT word, count FROM words");
        if (!words)
            return {};
        sqlite3_stmt *st = words.get();
        while (sqlite3_step(st) == SQLITE_ROW) {
            const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(st, 0));
            const std::string word = text ? text : "";
            _words.push_back({SearchText::decode(word), word, sqlite3_column_int64(st, 1)});
        }
    }
    const std::u32string wanted = SearchText::decode(folded);
    if (wanted.size() < 3 || wanted.size() > 64)
        return {};
    const int limit = wanted.size() <= 5 ? 1 : 2;
    const Word *best = nullptr;
    int bestDistance = limit + 1;
    for (const Word &w : _words) {
        // The bound still admits a distance equal to the best, so ties can be settled by count.
        // With seven letters the limit is 2: a word at distance 2 with count 10 gives way to
        // another at 2 with count 40, and that one to a word at 1 with count 3.
        const int d = SearchText::editDistance(wanted, w.letters, std::min(limit, bestDistance));
        // An exact match cancels any suggestion, so the scan cannot stop early at a word one edit
        // away.
        if (d == 0)
            return {};  // the word is there: nothing to suggest
        if (d < bestDistance || (d == bestDistance && best && w.count > best->count)) {
            best = &w;
            bestDistance = d;
        }
    }
    return best && bestDistance <= limit ? best->folded : std::string();
}
