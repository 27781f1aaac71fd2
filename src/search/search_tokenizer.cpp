/*
 * Plugs SearchText's tokeniser into SQLite's FTS5. registerOn hands FTS5 three callbacks, after
 * which SQLite itself calls tokenize for document text and for query text. Forward passes each
 * token that SearchText finds on to SQLite's xToken, and the status travels back the other way.
 */
#include "search/search_tokenizer.h"

#include "platform/sqlite_handle.h"
#include "search/search_text.h"

#include <sqlite3.h>

#include <new>

namespace SearchTokenizer {
namespace {

// One tokenizer instance per table; it holds nothing.
struct Instance { };

// Keeps the last code from xToken in status. A code other than SQLITE_OK makes token return false,
// which stops SearchText, and tokenize then returns that code to SQLite.
class Forward : public SearchText::TokenSink {
public:
    Forward(void *ctx, int (*xToken)(void *, int, const char *, int, int, int)) : _ctx(ctx), _xToken(xToken) { }
    bool token(std::string_view folded, std::size_t start, std::size_t end, bool colocated) override
    {
        status = _xToken(
            _ctx, colocated ? FTS5_TOKEN_COLOCATED : 0, folded.data(), int(folded.size()), int(start), int(end));
        return status == SQLITE_OK;
    }
    int status = SQLITE_OK;

private:
    void *_ctx;
    int (*_xToken)(void *, int, const char *, int, int, int);
};

int create(void *, const char **, int, Fts5Tokenizer **out)
{
    auto *instance = new (std::nothrow) Instance;
    *out = reinterpret_cast<Fts5Tokenizer *>(instance);
    return instance ? SQLITE_OK : SQLITE_NOMEM;
}

void destroy(Fts5Tokenizer *t)
{
    delete reinterpret_cast<Instance *>(t);
}

int tokenize(Fts5Tokenizer *, void *ctx, int flags, const char *text, int length,
    int (*xToken)(void *, int, const char *, int, int, int))
{
    if (!text || length <= 0)
        return SQLITE_OK;
    Forward sink(ctx, xToken);
    // Spelling variants go into the index only: a query word is matched against all of them.
    const auto mode = (flags & FTS5_TOKENIZE_DOCUMENT) ? SearchText::Mode::Document : SearchText::Mode::Query;
    // A C++ exception must not unwind through SQLite's C code, so running out of memory is turned
    // into a result code here.
    try {
        SearchText::tokenize(std::string_view(text, std::size_t(length)), mode, sink);
    } catch (const std::bad_alloc &) {
        return SQLITE_NOMEM;
    }
    return sink.status;
}

}  // namespace

bool registerOn(sqlite3 *db)
{
    fts5_api *fts5 = sqliteFts5Api(db);
    if (!fts5)
        return false;
    fts5_tokenizer tokenizer {create, destroy, tokenize};
    return fts5->xCreateTokenizer(fts5, name, nullptr, &tokenizer, nullptr) == SQLITE_OK;
}

}  // namespace SearchTokenizer
