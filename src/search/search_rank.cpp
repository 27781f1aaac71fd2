/*
 * Gives each matching row one double that sorts the results. rank() takes the query-wide figures
 * from queryData(), which computes them on the first row and leaves them with FTS5 for the rest,
 * then sorts the row's hits by column and word and derives a tier, a bm25 sum and the Arabic
 * length. The count of words as typed comes from the TypedForms passed to registerOn(), read
 * through a pointer, so it has to be filled before the query runs. pack() and typedForms() share
 * one decimal layout and must change together.
 */
#include "search/search_rank.h"

#include "platform/sqlite_handle.h"

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

namespace SearchRank {
namespace {

// Columns of the index: the Arabic text, the translation, the tafsir (any further column is
// stored, not searched).
constexpr int textColumns = 2;
constexpr int searchedColumns = 3;
// In the column order of the ayah_search table: a hit in the tafsir weighs a quarter of one in the
// ayah's own text.
constexpr double weights[searchedColumns] = {4.0, 4.0, 1.0};
// k1 bounds what repetition adds: a word's factor stays below k1 + 1 = 2.2. b is the share of the
// length correction: a text twice the mean length gets a norm of 0.25 + 0.75 * 2 = 1.75.
constexpr double k1 = 1.2, b = 0.75;

// Per query: each word's inverse document frequency and each text's mean length, computed on
// the first row; and buffers reused from row to row.
struct QueryData {
    std::vector<double> idf;
    // A divisor in rank(), so it must not become zero.
    double meanLength[searchedColumns] = {1, 1, 1};
    std::vector<std::vector<int>> positions;  // [column * phrases + phrase]
    std::vector<int> termCount;
};

// xQueryPhrase calls this once for each row holding the phrase; returning SQLITE_OK lets it go on.
int countRow(const Fts5ExtensionApi *, Fts5Context *, void *count)
{
    ++*static_cast<long long *>(count);
    return SQLITE_OK;
}

QueryData *queryData(const Fts5ExtensionApi *api, Fts5Context *fts, int phrases, int &rc)
{
    if (auto *data = static_cast<QueryData *>(api->xGetAuxdata(fts, 0)))
        return data;
    auto *data = new (std::nothrow) QueryData;
    if (!data) {
        rc = SQLITE_NOMEM;
        return nullptr;
    }
    sqlite3_int64 rows = 0;
    rc = api->xRowCount(fts, &rows);
    for (int c = 0; rc == SQLITE_OK && c < searchedColumns && c < api->xColumnCount(fts); ++c) {
        sqlite3_int64 total = 0;
        rc = api->xColumnTotalSize(fts, c, &total);
        // An empty column keeps a mean of 1, so the division by it stays defined.
        data->meanLength[c] = rows > 0 && total > 0 ? double(total) / double(rows) : 1.0;
    }
    for (int p = 0; rc == SQLITE_OK && p < phrases; ++p) {
        long long holding = 0;
        rc = api->xQueryPhrase(fts, p, &holding, countRow);
        // Of 1000 rows, a word in 10 gets ln(990.5 / 10.5), about 4.5; a word in 600 would get a
        // negative value, which the next line lifts to 1e-6.
        const double idf = std::log((double(rows) - double(holding) + 0.5) / (double(holding) + 0.5));
        data->idf.push_back(std::max(idf, 1e-6));  // a word in most rows still counts a little
    }
    // FTS5 owns the object from this call on and runs the deleter even when storing it fails, so
    // only the other branch deletes it here.
    if (rc == SQLITE_OK)
        rc = api->xSetAuxdata(fts, data, [](void *d) { delete static_cast<QueryData *>(d); });
    else
        delete data;
    return rc == SQLITE_OK ? data : nullptr;
}

bool contains(const std::vector<int> &sorted, int value)
{
    return std::binary_search(sorted.begin(), sorted.end(), value);
}

// Every word at consecutive positions of one text.
bool phraseIn(const std::vector<int> *byPhrase, int phrases)
{
    // With the first word at {3, 9} and the second at {5, 10}, start 3 fails for want of 4 and
    // start 9 succeeds.
    for (int start : byPhrase[0]) {
        int p = 1;
        while (p < phrases && contains(byPhrase[p], start + p))
            ++p;
        if (p == phrases)
            return true;
    }
    return false;
}

// Every word, each at or after the one before it (a spelling variant shares its word's place).
bool inOrderIn(const std::vector<int> *byPhrase, int phrases)
{
    int at = -1;
    for (int p = 0; p < phrases; ++p) {
        // Taking the earliest place not before the last one leaves the most room for the words
        // that follow, so no backtracking is needed.
        const auto next = std::lower_bound(byPhrase[p].begin(), byPhrase[p].end(), at);
        if (next == byPhrase[p].end())
            return false;
        at = *next;
    }
    return true;
}

void rank(const Fts5ExtensionApi *api, Fts5Context *fts, sqlite3_context *result, int, sqlite3_value **)
{
    const int phrases = api->xPhraseCount(fts);
    const int columns = std::min(api->xColumnCount(fts), searchedColumns);
    int rc = SQLITE_OK;
    QueryData *data = phrases > 0 ? queryData(api, fts, phrases, rc) : nullptr;
    // No data without an error means a query without phrases, which scores 0.
    if (!data) {
        if (rc != SQLITE_OK)
            sqlite3_result_error_code(result, rc);
        else
            sqlite3_result_double(result, 0);
        return;
    }
    const std::size_t cells = std::size_t(columns) * std::size_t(phrases);
    data->positions.resize(cells);
    data->termCount.assign(cells, 0);
    // The buffers still hold the previous row's hits; clearing keeps their storage.
    for (std::vector<int> &v : data->positions)
        v.clear();

    int instances = 0;
    rc = api->xInstCount(fts, &instances);
    for (int i = 0; rc == SQLITE_OK && i < instances; ++i) {
        int phrase = 0, column = 0, offset = 0;
        rc = api->xInst(fts, i, &phrase, &column, &offset);
        if (rc != SQLITE_OK || column >= columns || phrase >= phrases)
            continue;
        // With three words, the second word in the tafsir is cell 2 * 3 + 1 = 7.
        const std::size_t cell = std::size_t(column) * std::size_t(phrases) + std::size_t(phrase);
        data->positions[cell].push_back(offset);
        ++data->termCount[cell];
    }
    if (rc != SQLITE_OK) {
        sqlite3_result_error_code(result, rc);
        return;
    }

    Score score;
    for (int c = 0; c < columns; ++c) {
        std::vector<int> *byPhrase = &data->positions[std::size_t(c) * std::size_t(phrases)];
        int length = 0;
        if (api->xColumnSize(fts, c, &length) != SQLITE_OK)
            length = 0;
        if (c == 0)
            score.length = length;
        bool all = true;
        for (int p = 0; p < phrases; ++p) {
            std::vector<int> &positions = byPhrase[p];
            // phraseIn() and inOrderIn() bisect these lists, so they must be ascending before the
            // tier is decided.
            std::sort(positions.begin(), positions.end());
            const int tf = data->termCount[std::size_t(c) * std::size_t(phrases) + std::size_t(p)];
            all = all && tf > 0;
            // The loop goes on after a missing word: the others still add to bm25, though this
            // text can no longer give a tier.
            if (tf == 0)
                continue;
            const double norm = 1.0 - b + b * double(length) / data->meanLength[c];
            // With weight 4, idf 2 and a text of mean length, one occurrence adds 4 * 2 * 2.2 /
            // 2.2 = 8 and three add about 12.6.
            score.bm25 += weights[c] * data->idf[std::size_t(p)] * (double(tf) * (k1 + 1.0)) / (double(tf) + k1 * norm);
        }
        if (!all)
            continue;
        const bool text = c < textColumns;
        if (phraseIn(byPhrase, phrases))
            score.tier = std::max(score.tier, text ? 4 : 2);
        else if (inOrderIn(byPhrase, phrases))
            score.tier = std::max(score.tier, text ? 3 : 1);
    }
    if (const auto *typed = static_cast<const TypedForms *>(api->xUserData(fts)))
        score.exact = typed->countIn(api->xRowid(fts));
    sqlite3_result_double(result, pack(score));
}

}  // namespace

double pack(const Score &score)
{
    // One number that orders as the four do: the tier, the forms as typed, bm25 to four decimals,
    // then the length (all below 2^53, so exact in a double).
    const double bm25 = std::clamp(std::floor(score.bm25 * 1e4), 0.0, 9.9e7);
    // Turned round so that a shorter text gives the larger value: 10 words give 9989, and 9999 or
    // more give 0.
    const double shortness = 9999.0 - std::clamp(double(score.length), 0.0, 9999.0);
    // Tier 3, two forms, bm25 12.5 and 10 words pack to 32001250009989. The cap on bm25 keeps its
    // part below 1e12, so it cannot carry into the digit of the forms.
    return double(std::clamp(score.tier, 0, 9)) * 1e13 + double(std::clamp(score.exact, 0, 9)) * 1e12 + bm25 * 1e4
        + shortness;
}

int TypedForms::countIn(long long rowid) const
{
    int n = 0;
    // Each list must be ascending for the bisection; a word added twice counts twice.
    for (const std::vector<long long> &rows : _rows)
        n += std::binary_search(rows.begin(), rows.end(), rowid) ? 1 : 0;
    return n;
}

int typedForms(double packed)
{
    // Dividing drops bm25 and length, the remainder drops the tier: 32001250009989 gives 32, then
    // 2. Counts above 9 were packed as 9.
    return int(std::fmod(std::floor(packed / 1e12), 10.0));
}

bool registerOn(sqlite3 *db, const TypedForms *typed)
{
    fts5_api *fts5 = sqliteFts5Api(db);
    if (!fts5)
        return false;
    // The cast only fits the C signature; rank() reads the object as const. With no destructor
    // given, it stays the caller's.
    return fts5->xCreateFunction(fts5, function, const_cast<TypedForms *>(typed), rank, nullptr) == SQLITE_OK;
}

}  // namespace SearchRank
