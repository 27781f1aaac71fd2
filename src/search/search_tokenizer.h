#pragma once

// The "lumora" FTS5 tokenizer: SearchText's folding inside SQLite. Every connection that reads
// or writes the search index registers it before touching the index's table.

struct sqlite3;

namespace SearchTokenizer {

inline constexpr const char *name = "lumora";

// Registers the tokenizer on the connection; false when SQLite has no FTS5.
bool registerOn(sqlite3 *db);

}  // namespace SearchTokenizer
