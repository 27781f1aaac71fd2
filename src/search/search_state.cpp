/*
 * Runs the searches of the search screen and keeps what it shows: rows, count, messages and a
 * suggestion. type() stores the text and lets a zero-interval timer start the search, while
 * setQuery() and searchNow() search at once. run() parses the text, rowsFor() asks the index and
 * orders the rows, and show() passes them to the model and signals what changed. Snippets come
 * later, when the model calls build() for a row; it uses the keys run() stored, so keys and rows
 * must come from the same query.
 */
#include "search/search_state.h"

#include "search/famous_passages.h"
#include "search/search_index.h"
#include "search/search_query.h"
#include "search/search_snippet.h"
#include "search/search_text.h"
#include "search/surah_names.h"
#include "services/quran_info.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <utility>
#include <vector>

namespace {

SearchResult resultRow(SearchResult::Kind kind, int surah, int ayah, bool reference = false)
{
    // The row starts unbuilt, without snippets; the model has build() add them. A surah's row
    // carries ayah 0.
    SearchResult row;
    row.kind = kind;
    row.surah = surah;
    row.ayah = ayah;
    row.reference = reference;
    return row;
}

// Snippet text with its marks as styled text: the matched words bold in the accent colour.
QString styled(const std::string &snippet, bool bold)
{
    QString out;
    const QString text = QString::fromStdString(snippet);
    out.reserve(text.size() + 64);
    // The two marker characters can only be the snippet's own, since SearchSnippet turns those in
    // the source text into spaces.
    for (const QChar c : text) {
        switch (c.unicode()) {
        case SearchSnippet::markOpen:
            out += bold ? QStringLiteral("<b><font color=\"#8AB4F8\">") : QStringLiteral("<font color=\"#8AB4F8\">");
            break;
        case SearchSnippet::markClose:
            out += bold ? QStringLiteral("</font></b>") : QStringLiteral("</font>");
            break;
        // The result is read as markup, so these three characters of the source must be escaped or
        // they could be taken for tags.
        case '&':
            out += QStringLiteral("&amp;");
            break;
        case '<':
            out += QStringLiteral("&lt;");
            break;
        case '>':
            out += QStringLiteral("&gt;");
            break;
        case '\n':
        case '\r':
        case '\t':
            out += QLatin1Char(' ');
            break;
        default:
            out += c;
            break;
        }
    }
    return out;
}

}  // namespace

SearchState::SearchState(QObject *parent) : QObject(parent), _results(this)
{
    // Zero: after the input already queued, before the next frame.
    _typing.setSingleShot(true);
    _typing.setInterval(0);
    connect(&_typing, &QTimer::timeout, this, [this] {
        // The search runs before the signal, so whoever hears it finds the new results in place.
        run();
        Q_EMIT searchingChanged();
    });
}

SearchState::SearchState(const QString &indexPath, QObject *parent) : SearchState(parent)
{
    _indexPath = indexPath;
}

void SearchState::setIndexPath(const QString &path)
{
    if (path == _indexPath)
        return;
    _indexPath = path;
    // The next search makes an index from the new path. Rows already listed are not searched
    // again.
    _index.reset();
    Q_EMIT indexPathChanged();
}

// Defined here, where SearchIndex is a complete type, as deleting the owned index requires.
SearchState::~SearchState() = default;

QString SearchState::countText() const
{
    return count() > 0 ? QStringLiteral("Найдено: %1").arg(count()) : QString();
}

void SearchState::setQuery(const QString &query)
{
    if (query != _query) {
        _query = query;
        Q_EMIT queryChanged();
        // With no search waiting, the new text is searched here. Otherwise searchNow() below stops
        // the timer and searches, which also covers unchanged text that type() left waiting.
        if (!searching()) {
            run();
            return;
        }
    }
    searchNow();
}

void SearchState::searchNow()
{
    if (!searching())
        return;
    // Stopped first, or the timer would run the same search a second time.
    _typing.stop();
    run();
    Q_EMIT searchingChanged();
}

void SearchState::type(const QString &text)
{
    if (text == _query)
        return;
    _query = text;
    Q_EMIT queryChanged();
    // A timer already running is left alone: run() reads the query when it fires, so "а", "ад" and
    // "ада" typed before then cost one search, for "ада".
    if (!_typing.isActive()) {
        _typing.start();
        Q_EMIT searchingChanged();
    }
}

QString SearchState::surahLength(int surah)
{
    // The surah must be within 1..surahCount; rowsFor() checks it before calling.
    const SurahRecord &s = QuranInfo::surahCatalogue[std::size_t(surah - 1)];
    const int n = s.ayahs;
    // The last two digits come first, because 11 to 14 are exceptions: 43 takes "аята", but 111
    // takes "аятов" although it ends in 1.
    const int tens = n % 100;
    const int ones = n % 10;
    const QString word = tens >= 11 && tens <= 14 ? QStringLiteral("аятов")
        : ones == 1                               ? QStringLiteral("аят")
        : ones >= 2 && ones <= 4                  ? QStringLiteral("аята")
                                                  : QStringLiteral("аятов");
    return QStringLiteral("В суре %1 %2 %3").arg(s.name.toString()).arg(n).arg(word);
}

void SearchState::run()
{
    const SearchQuery::Query q = SearchQuery::build(_query.toStdString());
    // Kept for build(), which marks the words long after this call has returned.
    _keys = q.keys;
    _lastIsPrefix = q.lastIsPrefix;
    Outcome outcome;
    std::vector<SearchResult> rows;
    // Blank text skips the search, yet show() still runs with empty values, so the old rows and
    // messages go away instead of "nothing found" appearing.
    if (!_query.trimmed().isEmpty())
        rows = rowsFor(q, outcome);
    show(std::move(rows), std::move(outcome));
}

std::vector<SearchResult> SearchState::rowsFor(const SearchQuery::Query &q, Outcome &outcome)
{
    std::vector<SearchResult> rows;
    // Made on the first search that needs it and kept for later ones.
    if (!_index)
        _index = std::make_unique<SearchIndex>(_indexPath);
    const auto unavailable = [&] {
        outcome.unavailable = true;
        outcome.message = searchUnavailable;
        outcome.detail = _index->error();
        // Both callers return the empty list this gives, so there are no rows left for the keys to
        // serve.
        _keys.clear();
        return std::vector<SearchResult>();
    };
    if (!_index->open())
        return unavailable();
    // Only a note beside the results; the search goes on without the tafsir.
    if (!_index->hasTafsir())
        outcome.detail = QStringLiteral("Тафсир не вошёл в поиск: приложение собрано без его данных");

    // Numbers written as a reference that name no ayah: why, and the nearest that does.
    const SearchQuery::TypedReference typed = q.typedReference;
    // -1 means the text is not written as a reference. The checks below return before the index is
    // searched, so past them a typed reference names a surah that exists, alone or with one of its
    // ayahs.
    if (typed.surah >= 0) {
        if (typed.surah < 1 || typed.surah > QuranInfo::surahCount) {
            outcome.message = noSuchSurah;
            return rows;
        }
        const int ayahs = QuranInfo::surahCatalogue[std::size_t(typed.surah - 1)].ayahs;
        if (typed.ayah == 0) {
            outcome.message = ayahsFromOne;
            outcome.suggestion = QStringLiteral("%1:1").arg(typed.surah);
            return rows;
        }
        // "2:300" explains that surah 2 has 286 ayahs and suggests "2:286".
        if (typed.ayah > ayahs) {
            outcome.message = surahLength(typed.surah);
            outcome.suggestion = QStringLiteral("%1:%2").arg(typed.surah).arg(ayahs);
            return rows;
        }
    }

    // Rows holding the Russian words as typed rank above rows holding other forms of their stems.
    std::vector<std::string> forms;
    for (const std::string &token : q.tokens) {
        // In UTF-8 the Russian letters begin with the byte D0 or D1: "ад" is D0 B0 D0 B4.
        // Continuation bytes lie in 80..BF, so looking at every byte finds no false match, and
        // Arabic letters begin with other bytes.
        const bool cyrillic = std::any_of(token.begin(), token.end(),
            [](char c) { return static_cast<unsigned char>(c) == 0xD0 || static_cast<unsigned char>(c) == 0xD1; });
        if (cyrillic)
            forms.push_back(token);
    }
    const int formCount = int(forms.size());
    std::vector<SearchIndex::Hit> hits;
    // Text without words, such as punctuation alone, has an empty expression, which is not sent to
    // the index.
    if (!q.match.empty() && !_index->search(q.match, forms, hits))
        return unavailable();

    // First a passage known by its name, then the surah or the ayah a reference names, then the
    // surahs the text names, then the ayahs found.
    const SearchQuery::Reference ref = q.reference;
    std::vector<std::pair<int, int>> shown;  // ayahs that have a row already
    if (ref.surah == 0 && !q.tokens.empty()) {
        for (const FamousPassages::Passage *p : FamousPassages::find(_query.toStdString())) {
            SearchResult row = resultRow(SearchResult::Passage, p->surah, p->firstAyah, true);
            row.lastAyah = p->lastAyah;
            row.name = QString::fromUtf8(p->name.data(), qsizetype(p->name.size()));
            rows.push_back(std::move(row));
            // Only the first ayah counts as shown, so a hit on a later ayah of the passage still
            // gets its own row.
            shown.emplace_back(p->surah, p->firstAyah);
        }
    }
    if (ref.surah > 0 && ref.ayah == 0)
        rows.push_back(resultRow(SearchResult::Surah, ref.surah, 0));
    if (ref.surah > 0 && ref.ayah > 0) {
        rows.push_back(resultRow(SearchResult::Ayah, ref.surah, ref.ayah, true));
        // Remembered so that the same ayah is not listed again among the hits.
        shown.emplace_back(ref.surah, ref.ayah);
    }
    // A name matched by one edit only is a slip in a name when the words find nothing;
    // beside ayahs it is mostly another word ("Адам" is one edit from "Анам"). A meaning in
    // other forms of its words follows the ayahs that hold the words as typed ("милостивого" is
    // 1:1 before "Милостивый", surah 55).
    std::vector<SearchResult> byMeaning;
    if (ref.surah == 0 && !q.tokens.empty()) {
        for (const SurahNames::Match &m : SurahNames::find(_query.toStdString())) {
            // Held back until the number of hits with the words as typed is known.
            if (m.byMeaningStem)
                byMeaning.push_back(resultRow(SearchResult::Surah, m.surah, 0));
            else if (m.quality > SurahNames::oneEdit || hits.empty())
                rows.push_back(resultRow(SearchResult::Surah, m.surah, 0));
        }
    }
    // Counts the leading hits that hold all the Russian words as typed and stops at the first that
    // does not: for two words and hits holding 2, 2, 1, it ends at 2. Without Russian words it
    // stays 0, and the surahs found by meaning come before the hits.
    std::size_t asTyped = 0;
    while (formCount > 0 && asTyped < hits.size() && hits[asTyped].typedForms == formCount)
        ++asTyped;
    // Runs one step past the last hit, so the surahs found by meaning are also added when every
    // hit is as typed or there are no hits.
    for (std::size_t i = 0; i <= hits.size(); ++i) {
        if (i == asTyped)
            rows.insert(rows.end(), byMeaning.begin(), byMeaning.end());
        if (i == hits.size())
            break;
        const SearchIndex::Hit &h = hits[i];
        if (std::find(shown.begin(), shown.end(), std::pair(h.surah, h.ayah)) == shown.end())
            rows.push_back(resultRow(SearchResult::Ayah, h.surah, h.ayah));
    }
    // Suggestions look up words one by one, so they are sought only when there is nothing to list.
    if (rows.empty()) {
        outcome.message = nothingFound;
        outcome.suggestion = suggestionFor(q);
    }
    return rows;
}

void SearchState::show(std::vector<SearchResult> rows, Outcome outcome)
{
    // Taken before the count changes, since the text is derived from it.
    const QString countBefore = countText();
    // The builder holds a pointer to this object, which is sound because the model is its member
    // and does not outlive it.
    _results.reset(std::move(rows), [this](SearchResult &r) { build(r); });
    // Stores the value before signalling and stays silent when it is the same. The fields change
    // one after another, so a slot on countChanged still reads the previous message.
    const auto update = [this](auto &field, auto value, void (SearchState::*changed)()) {
        if (field == value)
            return;
        field = std::move(value);
        Q_EMIT(this->*changed)();
    };
    update(_count, _results.rowCount(), &SearchState::countChanged);
    if (countText() != countBefore)
        Q_EMIT countTextChanged();
    update(_message, std::move(outcome.message), &SearchState::messageChanged);
    update(_detail, std::move(outcome.detail), &SearchState::detailChanged);
    update(_unavailable, outcome.unavailable, &SearchState::unavailableChanged);
    update(_suggestion, std::move(outcome.suggestion), &SearchState::suggestionChanged);
}

void SearchState::build(SearchResult &r) const
{
    // A surah's row is filled from the catalogue alone, without the index.
    if (r.kind == SearchResult::Surah) {
        if (r.surah >= 1 && r.surah <= QuranInfo::surahCount) {
            const SurahRecord &s = QuranInfo::surahCatalogue[std::size_t(r.surah - 1)];
            r.arabic = s.arabic.toString();
            r.translation = QStringLiteral("%1 · аятов: %2").arg(s.translated).arg(s.ayahs);
        }
        return;
    }
    // There is no index between setIndexPath() and the next search; the row then stays without
    // snippets.
    if (!_index)
        return;
    const SearchIndex::Texts texts = _index->texts(r.surah, r.ayah);
    if (!texts.ok)
        return;
    const SearchSnippet::Snippet arabic = SearchSnippet::make(texts.arabic, _keys, _lastIsPrefix, 24);
    const SearchSnippet::Snippet russian = SearchSnippet::make(texts.russian, _keys, _lastIsPrefix, 32);
    const SearchSnippet::Snippet tafsir = SearchSnippet::make(texts.tafsir, _keys, _lastIsPrefix, 32);
    // Where the ayah matched: the texts holding every word, or, when the words are spread over
    // its texts, those holding any. The ayah a reference names shows its text and translation
    // whatever the words.
    r.sources = (arabic.allWords ? SearchIndex::ArabicSource : 0)
        | (russian.allWords ? SearchIndex::TranslationSource : 0) | (tafsir.allWords ? SearchIndex::TafsirSource : 0);
    // For two words, one found only in the Arabic text and the other only in the translation, no
    // text holds both, so both texts are named as sources.
    if (r.sources == 0)
        r.sources = (arabic.anyWord ? SearchIndex::ArabicSource : 0)
            | (russian.anyWord ? SearchIndex::TranslationSource : 0) | (tafsir.anyWord ? SearchIndex::TafsirSource : 0);
    if (r.reference || (r.sources & SearchIndex::ArabicSource))
        r.arabic = styled(arabic.text, false);
    if (r.reference || (r.sources & SearchIndex::TranslationSource))
        r.translation = styled(russian.text, true);
    // A passage shows no tafsir and keeps tafsirLast at 0. For an ayah, this value is what widens
    // its reference to a range, such as 2:1–5.
    if ((r.sources & SearchIndex::TafsirSource) && r.kind != SearchResult::Passage) {
        r.tafsir = styled(tafsir.text, true);
        r.tafsirLast = texts.tafsirLast;
    }
}

// The nearest surah name (by its catalogue name), else the query with each word that is not in the texts replaced by
// the nearest that is; empty when nothing is near.
QString SearchState::suggestionFor(const SearchQuery::Query &q) const
{
    if (q.tokens.empty() || !_index)
        return {};
    // 0 means no name is near enough; only then are the words looked at one by one.
    if (const int surah = SurahNames::nearest(_query.toStdString()))
        return QuranInfo::surahCatalogue[std::size_t(surah - 1)].name.toString();
    bool changed = false;
    std::string text;
    for (const std::string &word : q.tokens) {
        std::string replacement = _index->hasWord(word) ? std::string() : _index->nearestWord(word);
        // Stays false when no word gets a replacement, so the query is not offered back unchanged.
        changed = changed || !replacement.empty();
        if (!text.empty())
            text += ' ';
        text += replacement.empty() ? word : replacement;
    }
    return changed ? QString::fromStdString(text) : QString();
}

void SearchState::acceptSuggestion()
{
    // The argument is the member itself, which the search may replace. setQuery() copies it into
    // the query before searching and does not read it afterwards.
    if (!_suggestion.isEmpty())
        setQuery(_suggestion);
}

void SearchState::openResult(int row)
{
    // Null for a row outside the list, in which case nothing opens.
    const SearchResult *r = _results.at(row);
    if (!r)
        return;
    // A surah opens at its top, a passage at its first ayah.
    Q_EMIT openRequested(r->surah, r->kind == SearchResult::Surah ? 0 : r->ayah);
}
