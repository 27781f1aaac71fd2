#pragma once

#include "search/search_result_model.h"

#include <QObject>
#include <QQmlEngine>

#include <memory>
#include <string>
#include <vector>

class SearchIndex;
namespace SearchQuery {
struct Query;
}

// State of the search screen: the query, its results and what the screen says about them.
// The index (at indexPath, from the app's services) is opened on the first search, not before.
class SearchState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString indexPath READ indexPath WRITE setIndexPath NOTIFY indexPathChanged)
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY queryChanged)
    Q_PROPERTY(SearchResultModel *results READ results CONSTANT)
    Q_PROPERTY(int count READ count NOTIFY resultsChanged)
    Q_PROPERTY(QString countText READ countText NOTIFY resultsChanged)
    // "Ничего не найдено", "Поиск недоступен", or empty.
    Q_PROPERTY(QString message READ message NOTIFY resultsChanged)
    // Why the search is unavailable, or a remark on the index (built without the tafsir).
    Q_PROPERTY(QString detail READ detail NOTIFY resultsChanged)
    Q_PROPERTY(bool unavailable READ unavailable NOTIFY resultsChanged)
    // When nothing is found: the nearest surah name or words, to search instead; else empty.
    Q_PROPERTY(QString suggestion READ suggestion NOTIFY resultsChanged)

public:
    static inline const QString nothingFound = QStringLiteral("Ничего не найдено");
    static inline const QString searchUnavailable = QStringLiteral("Поиск недоступен");

    explicit SearchState(QObject *parent = nullptr);
    explicit SearchState(const QString &indexPath, QObject *parent = nullptr);
    ~SearchState() override;

    QString indexPath() const { return m_indexPath; }
    // The next search opens this index.
    void setIndexPath(const QString &path);

    QString query() const { return m_query; }
    void setQuery(const QString &query);
    SearchResultModel *results() { return &m_results; }
    int count() const { return m_results.rowCount(); }
    QString countText() const;
    QString message() const { return m_message; }
    QString detail() const { return m_detail; }
    bool unavailable() const { return m_unavailable; }
    QString suggestion() const { return m_suggestion; }
    // Searches the suggestion.
    Q_INVOKABLE void acceptSuggestion();

    // Opens the result's surah at its ayah (at its top for a surah).
    Q_INVOKABLE void openResult(int row);

Q_SIGNALS:
    void indexPathChanged();
    void queryChanged();
    void resultsChanged();
    void openRequested(int surahNumber, int initialAyah);

private:
    void run();
    void build(SearchResult &r) const;
    QString suggestionFor(const SearchQuery::Query &q) const;

    QString m_indexPath;
    QString m_query;
    std::vector<std::string> m_keys;
    bool m_lastIsPrefix = false;
    QString m_message;
    QString m_suggestion;
    QString m_detail;
    bool m_unavailable = false;
    SearchResultModel m_results;
    std::unique_ptr<SearchIndex> m_index;
};
