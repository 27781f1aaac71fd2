/*
 * Gives SQLite's C handles owners that release them, and uses such an owned statement to fetch the
 * full-text extension's interface.
 */
#include "platform/sqlite_handle.h"

#include <sqlite3.h>

void SqliteClose::operator()(sqlite3 *connection) const
{
    sqlite3_close(connection);
}

void SqliteFinalize::operator()(sqlite3_stmt *statement) const
{
    sqlite3_finalize(statement);
}

SqliteStatement sqlitePrepare(sqlite3 *db, const char *sql, unsigned flags, int *rc)
{
    sqlite3_stmt *prepared = nullptr;
    const int code = sqlite3_prepare_v3(db, sql, -1, flags, &prepared, nullptr);
    if (rc)
        *rc = code;
    SqliteStatement statement(prepared);
    if (code != SQLITE_OK)
        statement.reset();
    return statement;
}

fts5_api *sqliteFts5Api(sqlite3 *db)
{
    fts5_api *api = nullptr;
    const SqliteStatement statement = sqlitePrepare(db, "SELECT fts5(?1)");
    if (!statement)
        return nullptr;
    // The query writes the interface's address into `api` through this pointer. SQLite matches the
    // type string exactly; on a mismatch `api` stays null.
    sqlite3_bind_pointer(statement.get(), 1, reinterpret_cast<void *>(&api), "fts5_api_ptr", nullptr);
    sqlite3_step(statement.get());
    return api && api->iVersion >= 2 ? api : nullptr;
}
