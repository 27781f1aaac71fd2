/*
 * Serves one query's results to the list view and completes each row only when it is needed.
 * reset() swaps in the rows together with the builder that fills them; data() goes through built()
 * unless the role reads a field set from the start. built() changes the rows from const methods,
 * so even reading the model must not happen on two threads at once.
 */
#include "search/search_result_model.h"

#include "search/search_index.h"
#include "services/quran_info.h"

#include <utility>

SearchResultModel::SearchResultModel(QObject *parent) : QAbstractListModel(parent)
{
}

int SearchResultModel::rowCount(const QModelIndex &parent) const
{
    // A list has no rows beneath a row, so a valid parent has none.
    return parent.isValid() ? 0 : int(_rows.size());
}

void SearchResultModel::reset(std::vector<SearchResult> rows, Builder builder)
{
    // Rows and builder change inside one reset, so views never pair new rows with the old builder.
    // Pointers from at() and references from built() end here.
    beginResetModel();
    _rows = std::move(rows);
    _builder = std::move(builder);
    endResetModel();
}

const SearchResult *SearchResultModel::at(int row) const
{
    return row >= 0 && row < int(_rows.size()) ? &_rows[std::size_t(row)] : nullptr;
}

const SearchResult &SearchResultModel::built(int row) const
{
    // The row is not checked: the caller must pass one in range.
    SearchResult &r = _rows[std::size_t(row)];
    if (!r.built) {
        // Set before the builder runs, so a row it leaves without snippets is not tried again at
        // every repaint.
        r.built = true;
        if (_builder)
            _builder(r);
    }
    return r;
}

static QString tagsOf(const SearchResult &r)
{
    if (r.kind == SearchResult::Surah)
        return QStringLiteral("сура");
    if (r.kind == SearchResult::Passage)
        return r.lastAyah > r.ayah ? QStringLiteral("аяты") : QStringLiteral("аят");
    // The sources are known only once the row is built. A named ayah found in its Arabic text and
    // translation reads "аят · текст · перевод".
    QStringList tags;
    if (r.reference)
        tags << QStringLiteral("аят");
    if (r.sources & SearchIndex::ArabicSource)
        tags << QStringLiteral("текст");
    if (r.sources & SearchIndex::TranslationSource)
        tags << QStringLiteral("перевод");
    if (r.sources & SearchIndex::TafsirSource)
        tags << QStringLiteral("тафсир");
    return tags.join(QStringLiteral(" · "));
}

QVariant SearchResultModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= int(_rows.size()))
        return {};
    // Kind, surah and ayah are there from the start, so reading them costs no index lookup; other
    // roles build the row first.
    const SearchResult &r = role == KindRole || role == SurahRole || role == AyahRole ? _rows[std::size_t(index.row())]
                                                                                      : built(index.row());
    const bool knownSurah = r.surah >= 1 && r.surah <= QuranInfo::surahCount;
    switch (role) {
    case KindRole:
        return r.kind == SearchResult::Surah  ? QStringLiteral("surah")
            : r.kind == SearchResult::Passage ? QStringLiteral("passage")
                                              : QStringLiteral("ayah");
    case SurahRole:
        return r.surah;
    case AyahRole:
        return r.ayah;
    case TitleRole:
        if (r.kind == SearchResult::Passage)
            return r.name;
        return knownSurah ? QuranInfo::surahCatalogue[std::size_t(r.surah - 1)].name.toString() : QString();
    case ReferenceRole:
        if (r.kind == SearchResult::Surah)
            return QStringLiteral("Сура %1").arg(r.surah);
        // A passage of a single ayah falls through to the plain form at the end, such as "2:255".
        if (r.kind == SearchResult::Passage && r.lastAyah > r.ayah)
            return QStringLiteral("%1:%2–%3").arg(r.surah).arg(r.ayah).arg(r.lastAyah);
        // A tafsir that explains several ayahs is one result for all of them.
        if (r.tafsirLast > r.ayah)
            return QStringLiteral("%1:%2–%3").arg(r.surah).arg(r.ayah).arg(r.tafsirLast);
        return QStringLiteral("%1:%2").arg(r.surah).arg(r.ayah);
    case TagsRole:
        return tagsOf(r);
    case ArabicRole:
        return r.arabic;
    case TranslationRole:
        return r.translation;
    case TafsirRole:
        return r.tafsir;
    default:
        return {};
    }
}

QHash<int, QByteArray> SearchResultModel::roleNames() const
{
    // QML delegates bind to these names, so renaming one breaks them at run time, not in the
    // build.
    return {{KindRole, "kind"}, {SurahRole, "surah"}, {AyahRole, "ayah"}, {TitleRole, "title"},
        {ReferenceRole, "reference"}, {TagsRole, "tags"}, {ArabicRole, "arabicSnippet"},
        {TranslationRole, "translationSnippet"}, {TafsirRole, "tafsirSnippet"}};
}
