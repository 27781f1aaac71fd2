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
