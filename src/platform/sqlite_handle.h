#pragma once

#include <memory>

struct sqlite3;
struct sqlite3_stmt;
struct fts5_api;

// SQLite's handles with owners: a connection is closed, and a statement finalized, when its
// owner goes, on every path (early returns and exceptions included).
struct SqliteClose {
    void operator()(sqlite3 *connection) const;
};
struct SqliteFinalize {
    void operator()(sqlite3_stmt *statement) const;
};
using SqliteConnection = std::unique_ptr<sqlite3, SqliteClose>;
using SqliteStatement = std::unique_ptr<sqlite3_stmt, SqliteFinalize>;

// `sql` prepared on `db` with SQLite's prepare flags; null when it cannot be, and then `rc`, if
// given, holds SQLite's code.
SqliteStatement sqlitePrepare(sqlite3 *db, const char *sql, unsigned flags = 0, int *rc = nullptr);
// The full-text extension's interface on `db` (version 2 or later, for custom tokenizers and
// rank functions); null where SQLite was built without FTS5.
fts5_api *sqliteFts5Api(sqlite3 *db);
