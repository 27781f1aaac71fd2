#pragma once

#include "search/search_result_model.h"

#include <QObject>
#include <QQmlEngine>
#include <QTimer>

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
    // The rows are for an earlier text than the query: typing's search has not run yet.
    Q_PROPERTY(bool searching READ searching NOTIFY searchingChanged)
    // Replaced whole by each search (its modelReset).
    Q_PROPERTY(SearchResultModel *results READ results CONSTANT)
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    Q_PROPERTY(QString countText READ countText NOTIFY countTextChanged)
    // "Ничего не найдено", "Поиск недоступен", why a reference names no ayah ("В суре Аль-Бакара
    // 286 аятов"), or empty.
    Q_PROPERTY(QString message READ message NOTIFY messageChanged)
    // Why the search is unavailable, or a remark on the index (built without the tafsir).
    Q_PROPERTY(QString detail READ detail NOTIFY detailChanged)
    Q_PROPERTY(bool unavailable READ unavailable NOTIFY unavailableChanged)
    // When nothing is found: the nearest surah name or words, or the nearest reference that
    // names an ayah ("2:286"), to search instead; else empty.
    Q_PROPERTY(QString suggestion READ suggestion NOTIFY suggestionChanged)

public:
    static inline const QString nothingFound = QStringLiteral("Ничего не найдено");
    static inline const QString searchUnavailable = QStringLiteral("Поиск недоступен");
    static inline const QString noSuchSurah = QStringLiteral("В Коране 114 сур");
    static inline const QString ayahsFromOne = QStringLiteral("Аяты нумеруются с 1");
    // "В суре Аль-Бакара 286 аятов".
    static QString surahLength(int surah);

    explicit SearchState(QObject *parent = nullptr);
    explicit SearchState(const QString &indexPath, QObject *parent = nullptr);
    ~SearchState() override;

    QString indexPath() const { return _indexPath; }
    // The next search opens this index.
    void setIndexPath(const QString &path);

    QString query() const { return _query; }
    // Searches at once.
    void setQuery(const QString &query);
    // The field's text as keys change it: the search runs once the window's queued input has
    // been handled, for the latest text only, so that a burst of keys (a key held down, a paste
    // typed out) costs one search and a key after it (Escape) acts at once.
    Q_INVOKABLE void type(const QString &text);
    bool searching() const { return _typing.isActive(); }
    // Runs typing's pending search now: keys queued right after the last letter act on it.
    Q_INVOKABLE void searchNow();
    SearchResultModel *results() { return &_results; }
    int count() const { return _count; }
    QString countText() const;
    QString message() const { return _message; }
    QString detail() const { return _detail; }
    bool unavailable() const { return _unavailable; }
    QString suggestion() const { return _suggestion; }
    // Searches the suggestion.
    Q_INVOKABLE void acceptSuggestion();

    // Opens the result's surah at its ayah (at its top for a surah).
    Q_INVOKABLE void openResult(int row);

Q_SIGNALS:
    void indexPathChanged();
    void queryChanged();
    void searchingChanged();
    void countChanged();
    void countTextChanged();
    void messageChanged();
    void detailChanged();
    void unavailableChanged();
    void suggestionChanged();
    void openRequested(int surahNumber, int initialAyah);

private:
    // What one search shows besides its rows.
    struct Outcome {
        QString message;
        QString detail;
        QString suggestion;
        bool unavailable = false;
    };
    void run();
    void show(std::vector<SearchResult> rows, Outcome outcome);
    // Rows for the query, or none with the reason when it is a reference to no ayah.
    std::vector<SearchResult> rowsFor(const SearchQuery::Query &q, Outcome &outcome);
    void build(SearchResult &r) const;
    QString suggestionFor(const SearchQuery::Query &q) const;

    QString _indexPath;
    QString _query;
    int _count = 0;
    std::vector<std::string> _keys;
    bool _lastIsPrefix = false;
    QString _message;
    QString _suggestion;
    QString _detail;
    bool _unavailable = false;
    SearchResultModel _results;
    std::unique_ptr<SearchIndex> _index;
    QTimer _typing;
};
