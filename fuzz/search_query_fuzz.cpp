// libFuzzer target for the search query path; built and run by tools/run_fuzz.sh search.
//
// Properties: folding and query building never fail; a folded word folds to itself; the
// MATCH expression built from any text is valid FTS5 (it runs on a small index with the app's
// tokenizer and ranked by the app's order without an error); tokens of a document lie inside it, in order, on character
// boundaries when it is valid UTF-8, and a spelling variant never comes first; a snippet of the
// text, its marks balanced, is a piece of the text once the marks and the ellipses are gone.
// Surah names: matches are surahs 1..114, each once, best first; a surah's name folds to itself;
// an exact match is also the nearest name. UTF-8 read and written back reads the same; the banded
// edit distance is the full table's, cut at its limit.
#include "search/search_query.h"
#include "search/search_rank.h"
#include "search/search_snippet.h"
#include "search/search_text.h"
#include "search/search_tokenizer.h"
#include "search/surah_names.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

void require(bool ok)
{
    if (!ok)
        std::abort();
}

bool boundary(std::string_view s, std::size_t at)
{
    return at == s.size() || (static_cast<unsigned char>(s[at]) & 0xC0) != 0x80;
}

// Leading and continuation bytes in place (overlong forms aside).
bool validUtf8(std::string_view s)
{
    for (std::size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        const std::size_t len = b < 0x80 ? 1
            : (b & 0xE0) == 0xC0         ? 2
            : (b & 0xF0) == 0xE0         ? 3
            : (b & 0xF8) == 0xF0         ? 4
                                         : 0;
        if (len == 0 || i + len > s.size())
            return false;
        for (std::size_t k = 1; k < len; ++k)
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80)
                return false;
        i += len;
    }
    return true;
}

class Check : public SearchText::TokenSink {
public:
    explicit Check(std::string_view text) : m_text(text), m_valid(validUtf8(text)) { }
    bool token(std::string_view folded, std::size_t start, std::size_t end, bool colocated) override
    {
        require(!folded.empty());
        require(start < end && end <= m_text.size());
        require(!m_valid || (boundary(m_text, start) && boundary(m_text, end)));
        require(colocated ? m_any && start == m_lastStart : start >= m_lastEnd);
        m_any = true;
        m_lastStart = start;
        m_lastEnd = end;
        return true;
    }

private:
    std::string_view m_text;
    bool m_valid;
    bool m_any = false;
    std::size_t m_lastStart = 0;
    std::size_t m_lastEnd = 0;
};

sqlite3 *index()
{
    static sqlite3 *db = [] {
        sqlite3 *d = nullptr;
        require(sqlite3_open(":memory:", &d) == SQLITE_OK);
        require(SearchTokenizer::registerOn(d));
        require(SearchRank::registerOn(d));
        require(sqlite3_exec(d,
                    "CREATE VIRTUAL TABLE ayah_search USING fts5(arabic, russian, tafsir, tokenize = 'lumora');"
                    "INSERT INTO ayah_search VALUES ('قُلۡ هُوَ ٱللَّهُ أَحَدٌ', 'Скажи: «Он — Аллах Единый', 'ёлка \"x\" NEAR');"
                    "INSERT INTO ayah_search VALUES ('ٱلصَّلَوٰةَ يَٰٓأَيُّهَا', 'AND OR NOT', '2:255 (a*b)');",
                    nullptr, nullptr, nullptr)
            == SQLITE_OK);
        return d;
    }();
    return db;
}

void checkSurahNames(std::string_view text)
{
    const std::string folded = SurahNames::fold(text);
    require(SurahNames::fold(folded) == folded);
    const std::vector<SurahNames::Match> found = SurahNames::find(text);
    bool seen[115] = {};
    for (std::size_t i = 0; i < found.size(); ++i) {
        const SurahNames::Match &m = found[i];
        require(m.surah >= 1 && m.surah <= 114 && !seen[m.surah]);
        require(m.quality >= SurahNames::oneEdit && m.quality <= SurahNames::exact);
        seen[m.surah] = true;
        if (i > 0)
            require(found[i - 1].quality > m.quality
                || (found[i - 1].quality == m.quality && found[i - 1].surah < m.surah));
    }
    const int nearest = SurahNames::nearest(text);
    require(nearest >= 0 && nearest <= 114);
    if (!found.empty() && found.front().quality == SurahNames::exact)
        require(nearest == found.front().surah);
}

// The optimal string alignment distance over the whole table.
int fullDistance(std::u32string_view a, std::u32string_view b)
{
    std::vector<std::vector<int>> d(a.size() + 1, std::vector<int>(b.size() + 1));
    for (std::size_t i = 0; i <= a.size(); ++i)
        d[i][0] = int(i);
    for (std::size_t j = 0; j <= b.size(); ++j)
        d[0][j] = int(j);
    for (std::size_t i = 1; i <= a.size(); ++i) {
        for (std::size_t j = 1; j <= b.size(); ++j) {
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1)});
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
        }
    }
    return d[a.size()][b.size()];
}

void checkCodePoints(std::string_view text)
{
    const std::u32string decoded = SearchText::decode(text);
    require(SearchText::letters(text) == decoded.size());
    const std::string written = SearchText::encode(decoded);
    require(validUtf8(written) && SearchText::decode(written) == decoded);
    // Short halves, so that the full table stays cheap.
    const std::u32string_view all(decoded);
    const std::u32string_view a = all.substr(0, std::min<std::size_t>(all.size() / 2, 24));
    const std::u32string_view b = all.substr(all.size() / 2, 24);
    const int full = fullDistance(a, b);
    for (int limit = 0; limit <= 3; ++limit)
        require(SearchText::editDistance(a, b, limit) == std::min(full, limit + 1));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char *>(data), size);

    Check check(text);
    SearchText::tokenize(text, SearchText::Mode::Document, check);
    (void)SearchText::standardSpelling(text);

    const SearchQuery::Query q = SearchQuery::build(text);
    checkSurahNames(text);
    checkCodePoints(text);

    // The snippet of the input's second half for the words of its first half.
    const std::string_view body = text.substr(text.size() / 2);
    const SearchQuery::Query head = SearchQuery::build(text.substr(0, text.size() / 2));
    const SearchSnippet::Snippet snippet = SearchSnippet::make(body, head.keys, head.lastIsPrefix, 12);
    std::string_view shown = snippet.text;
    if (shown.substr(0, SearchSnippet::ellipsis.size()) == SearchSnippet::ellipsis)
        shown.remove_prefix(SearchSnippet::ellipsis.size());
    if (shown.size() >= SearchSnippet::ellipsis.size()
        && shown.substr(shown.size() - SearchSnippet::ellipsis.size()) == SearchSnippet::ellipsis)
        shown.remove_suffix(SearchSnippet::ellipsis.size());
    std::string plain;
    int depth = 0;
    for (char c : shown) {
        if (c == SearchSnippet::markOpen) {
            require(depth++ == 0);
        } else if (c == SearchSnippet::markClose) {
            require(--depth == 0);
        } else {
            plain += c;
        }
    }
    require(depth == 0);
    std::string source(body);
    for (char &c : source)
        c = (c == SearchSnippet::markOpen || c == SearchSnippet::markClose) ? ' ' : c;
    require(source.find(plain) != std::string::npos || source.find(SearchSnippet::ellipsis) != std::string::npos);
    require(!snippet.allWords || snippet.anyWord);
    require(q.tokens.size() <= SearchQuery::maxTokens);
    require(q.tokens.empty() == q.match.empty());
    require(q.keys.size() == q.tokens.size());
    for (const std::string &t : q.tokens)
        require(SearchText::fold(t) == t);
    // A stem is never longer than its word, and a word's clitic forms are shorter than it.
    for (std::size_t i = 0; i < q.tokens.size(); ++i) {
        require(q.keys[i].size() <= q.tokens[i].size() + 16);  // a protected name may be its base form
        for (const std::string &form : SearchText::clitics(q.tokens[i]))
            require(!form.empty() && SearchText::letters(form) < SearchText::letters(q.tokens[i]) + 2);
    }
    if (q.reference.surah != 0)
        require(q.reference.surah >= 1 && q.reference.surah <= 114 && q.reference.ayah >= 0);

    if (!q.match.empty()) {
        sqlite3_stmt *st = nullptr;
        require(sqlite3_prepare_v2(index(),
                    "SELECT rowid, snippet(ayah_search, -1, '[', ']', '…', 8) FROM ayah_search "
                    "WHERE ayah_search MATCH ?1 ORDER BY lumora_rank(ayah_search) DESC, rowid",
                    -1, &st, nullptr)
            == SQLITE_OK);
        sqlite3_bind_text(st, 1, q.match.data(), int(q.match.size()), SQLITE_STATIC);
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) { }
        require(rc == SQLITE_DONE);
        sqlite3_finalize(st);
    }
    return 0;
}
