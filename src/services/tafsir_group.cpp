#include "services/tafsir_group.h"

#include "platform/sqlite_handle.h"

#include <sqlite3.h>

std::optional<AyahRange> tafsirGroupOf(sqlite3 *db, int surah, int ayah, std::string *error)
{
    // Walks from the ayah to each side while the neighbour's text is the same: a group is short
    // (ten ayahs at most in the supplied data), so this reads a handful of rows and never the
    // surah. A missing row ends the run, as a different text does.
    static constexpr const char *sql = R"sql(
        WITH RECURSIVE
          given(text) AS (SELECT text FROM tafsir WHERE surah = ?1 AND ayah = ?2),
          back(a) AS (SELECT ?2 FROM given
                      UNION ALL
                      SELECT t.ayah FROM back, tafsir t
                      WHERE t.surah = ?1 AND t.ayah = back.a - 1 AND t.text = (SELECT text FROM given)),
          ahead(a) AS (SELECT ?2 FROM given
                       UNION ALL
                       SELECT t.ayah FROM ahead, tafsir t
                       WHERE t.surah = ?1 AND t.ayah = ahead.a + 1 AND t.text = (SELECT text FROM given))
        SELECT (SELECT min(a) FROM back), (SELECT max(a) FROM ahead))sql";

    if (!db) {
        if (error)
            *error = "the database is not open";
        return std::nullopt;
    }
    int rc = SQLITE_OK;
    const SqliteStatement owned = sqlitePrepare(db, sql, 0, &rc);
    sqlite3_stmt *statement = owned.get();
    if (statement) {
        sqlite3_bind_int(statement, 1, surah);
        sqlite3_bind_int(statement, 2, ayah);
        rc = sqlite3_step(statement);
    }
    std::optional<AyahRange> range;
    if (rc == SQLITE_ROW) {
        // NULL for both when the ayah has no row.
        if (sqlite3_column_type(statement, 0) != SQLITE_NULL)
            range = AyahRange {sqlite3_column_int(statement, 0), sqlite3_column_int(statement, 1)};
    } else if (error) {
        *error = sqlite3_errmsg(db);
    }
    return range;
}
