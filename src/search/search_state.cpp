#include "search/search_state.h"

#include "search/search_index.h"
#include "search/search_query.h"
#include "search/search_snippet.h"
#include "search/search_text.h"
#include "search/surah_names.h"
#include "services/quran_info.h"

#include <array>
#include <string_view>
#include <vector>

namespace {

SearchResult resultRow(SearchResult::Kind kind, int surah, int ayah, bool reference = false)
{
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
    for (const QChar c : text) {
        switch (c.unicode()) {
        case SearchSnippet::markOpen:
            out += bold ? QStringLiteral("<b><font color=\"#8AB4F8\">") : QStringLiteral("<font color=\"#8AB4F8\">");
            break;
        case SearchSnippet::markClose:
            out += bold ? QStringLiteral("</font></b>") : QStringLiteral("</font>");
            break;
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
    _index.reset();
    Q_EMIT indexPathChanged();
}

SearchState::~SearchState() = default;

QString SearchState::countText() const
{
    return count() > 0 ? QStringLiteral("Найдено: %1").arg(count()) : QString();
}

void SearchState::setQuery(const QString &query)
{
    if (query == _query)
        return;
    _query = query;
    Q_EMIT queryChanged();
    run();
}

void SearchState::run()
{
    const SearchQuery::Query q = SearchQuery::build(_query.toStdString());
    std::vector<SearchResult> rows;
    _message.clear();
    _detail.clear();
    _suggestion.clear();
    _unavailable = false;
    _keys = q.keys;
    _lastIsPrefix = q.lastIsPrefix;

    if (!_query.trimmed().isEmpty()) {
        if (!_index)
            _index = std::make_unique<SearchIndex>(_indexPath);
        std::vector<SearchIndex::Hit> hits;
        if (!_index->open() || (!q.match.empty() && !_index->search(q.match, hits))) {
            _unavailable = true;
            _message = searchUnavailable;
            _detail = _index->error();
            _keys.clear();
        } else {
            const SearchQuery::Reference ref = q.reference;
            const bool refAyah = ref.surah > 0 && ref.ayah > 0
                && ref.ayah <= QuranInfo::surahCatalogue[std::size_t(ref.surah - 1)].ayahs;
            if (ref.surah > 0 && ref.ayah == 0)
                rows.push_back(resultRow(SearchResult::Surah, ref.surah, 0));
            if (refAyah)
                rows.push_back(resultRow(SearchResult::Ayah, ref.surah, ref.ayah, true));
            // A name matched by one edit only is a slip in a name when the words find nothing;
            // beside ayahs it is mostly another word ("Адам" is one edit from "Анам").
            if (ref.surah == 0 && !q.tokens.empty()) {
                for (const SurahNames::Match &m : SurahNames::find(_query.toStdString()))
                    if (m.quality > SurahNames::oneEdit || hits.empty())
                        rows.push_back(resultRow(SearchResult::Surah, m.surah, 0));
            }
            for (const SearchIndex::Hit &h : hits) {
                if (refAyah && h.surah == ref.surah && h.ayah == ref.ayah)
                    continue;
                rows.push_back(resultRow(SearchResult::Ayah, h.surah, h.ayah));
            }
            if (rows.empty()) {
                _message = nothingFound;
                _suggestion = suggestionFor(q);
            }
            if (!_index->hasTafsir())
                _detail = QStringLiteral("Тафсир не вошёл в поиск: приложение собрано без его данных");
        }
    }
    _results.reset(std::move(rows), [this](SearchResult &r) { build(r); });
    Q_EMIT resultsChanged();
}

void SearchState::build(SearchResult &r) const
{
    if (r.kind == SearchResult::Surah) {
        if (r.surah >= 1 && r.surah <= QuranInfo::surahCount) {
            const SurahRecord &s = QuranInfo::surahCatalogue[std::size_t(r.surah - 1)];
            r.arabic = s.arabic.toString();
            r.translation = QStringLiteral("%1 · аятов: %2").arg(s.translated).arg(s.ayahs);
        }
        return;
    }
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
    if (r.sources == 0)
        r.sources = (arabic.anyWord ? SearchIndex::ArabicSource : 0)
            | (russian.anyWord ? SearchIndex::TranslationSource : 0) | (tafsir.anyWord ? SearchIndex::TafsirSource : 0);
    if (r.reference || (r.sources & SearchIndex::ArabicSource))
        r.arabic = styled(arabic.text, false);
    if (r.reference || (r.sources & SearchIndex::TranslationSource))
        r.translation = styled(russian.text, true);
    if (r.sources & SearchIndex::TafsirSource) {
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
    if (const int surah = SurahNames::nearest(_query.toStdString()))
        return QuranInfo::surahCatalogue[std::size_t(surah - 1)].name.toString();
    bool changed = false;
    std::string text;
    for (const std::string &word : q.tokens) {
        std::string replacement = _index->hasWord(word) ? std::string() : _index->nearestWord(word);
        changed = changed || !replacement.empty();
        if (!text.empty())
            text += ' ';
        text += replacement.empty() ? word : replacement;
    }
    return changed ? QString::fromStdString(text) : QString();
}

void SearchState::acceptSuggestion()
{
    if (!_suggestion.isEmpty())
        setQuery(_suggestion);
}

void SearchState::openResult(int row)
{
    const SearchResult *r = _results.at(row);
    if (!r)
        return;
    Q_EMIT openRequested(r->surah, r->kind == SearchResult::Surah ? 0 : r->ayah);
}
