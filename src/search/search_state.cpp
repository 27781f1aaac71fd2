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

SearchState::SearchState(QObject *parent) : QObject(parent), m_results(this)
{
}

SearchState::SearchState(const QString &indexPath, QObject *parent) : SearchState(parent)
{
    m_indexPath = indexPath;
}

void SearchState::setIndexPath(const QString &path)
{
    if (path == m_indexPath)
        return;
    m_indexPath = path;
    m_index.reset();
    Q_EMIT indexPathChanged();
}

SearchState::~SearchState() = default;

QString SearchState::countText() const
{
    return count() > 0 ? QStringLiteral("Найдено: %1").arg(count()) : QString();
}

void SearchState::setQuery(const QString &query)
{
    if (query == m_query)
        return;
    m_query = query;
    Q_EMIT queryChanged();
    run();
}

void SearchState::run()
{
    const SearchQuery::Query q = SearchQuery::build(m_query.toStdString());
    std::vector<SearchResult> rows;
    m_message.clear();
    m_detail.clear();
    m_suggestion.clear();
    m_unavailable = false;
    m_keys = q.keys;
    m_lastIsPrefix = q.lastIsPrefix;

    if (!m_query.trimmed().isEmpty()) {
        if (!m_index)
            m_index = std::make_unique<SearchIndex>(m_indexPath);
        std::vector<SearchIndex::Hit> hits;
        if (!m_index->open() || (!q.match.empty() && !m_index->search(q.match, hits))) {
            m_unavailable = true;
            m_message = searchUnavailable;
            m_detail = m_index->error();
            m_keys.clear();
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
                for (const SurahNames::Match &m : SurahNames::find(m_query.toStdString()))
                    if (m.quality > SurahNames::oneEdit || hits.empty())
                        rows.push_back(resultRow(SearchResult::Surah, m.surah, 0));
            }
            for (const SearchIndex::Hit &h : hits) {
                if (refAyah && h.surah == ref.surah && h.ayah == ref.ayah)
                    continue;
                rows.push_back(resultRow(SearchResult::Ayah, h.surah, h.ayah));
            }
            if (rows.empty()) {
                m_message = nothingFound;
                m_suggestion = suggestionFor(q);
            }
            if (!m_index->hasTafsir())
                m_detail = QStringLiteral("Тафсир не вошёл в поиск: приложение собрано без его данных");
        }
    }
    m_results.reset(std::move(rows), [this](SearchResult &r) { build(r); });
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
    if (!m_index)
        return;
    const SearchIndex::Texts texts = m_index->texts(r.surah, r.ayah);
    if (!texts.ok)
        return;
    const SearchSnippet::Snippet arabic = SearchSnippet::make(texts.arabic, m_keys, m_lastIsPrefix, 24);
    const SearchSnippet::Snippet russian = SearchSnippet::make(texts.russian, m_keys, m_lastIsPrefix, 32);
    const SearchSnippet::Snippet tafsir = SearchSnippet::make(texts.tafsir, m_keys, m_lastIsPrefix, 32);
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
    if (q.tokens.empty() || !m_index)
        return {};
    if (const int surah = SurahNames::nearest(m_query.toStdString()))
        return QuranInfo::surahCatalogue[std::size_t(surah - 1)].name.toString();
    bool changed = false;
    std::string text;
    for (const std::string &word : q.tokens) {
        std::string replacement = m_index->hasWord(word) ? std::string() : m_index->nearestWord(word);
        changed = changed || !replacement.empty();
        if (!text.empty())
            text += ' ';
        text += replacement.empty() ? word : replacement;
    }
    return changed ? QString::fromStdString(text) : QString();
}

void SearchState::acceptSuggestion()
{
    if (!m_suggestion.isEmpty())
        setQuery(m_suggestion);
}

void SearchState::openResult(int row)
{
    const SearchResult *r = m_results.at(row);
    if (!r)
        return;
    Q_EMIT openRequested(r->surah, r->kind == SearchResult::Surah ? 0 : r->ayah);
}
