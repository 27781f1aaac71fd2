#pragma once

#include <memory>

struct sqlite3;
struct sqlite3_stmt;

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
