#pragma once

#include <QAbstractListModel>
#include <QQmlEngine>

#include <functional>
#include <vector>

// One result: a passage known by its name, a surah (found by its name or number) or an ayah.
// An ayah's snippets are made when the row is first shown.
struct SearchResult {
    enum Kind { Passage, Surah, Ayah };
    Kind kind = Ayah;
    int surah = 0;
    int ayah = 0;  // a passage's first ayah
    bool reference = false;  // the ayah the query names ("2:255"), or a passage's first
    int lastAyah = 0;  // a passage's last ayah
    QString name;  // a passage's name

    bool built = false;
    int sources = 0;  // SearchIndex::Source bits
    QString arabic;  // styled text, the matched words marked
    QString translation;
    QString tafsir;
    int tafsirLast = 0;  // the tafsir matched explains the ayahs up to this one
};

// The results of one query for the search screen's list.
class SearchResultModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by SearchState")

public:
    enum Role {
        KindRole = Qt::UserRole + 1,
        SurahRole,
        AyahRole,
        TitleRole,
        ReferenceRole,
        TagsRole,
        ArabicRole,
        TranslationRole,
        TafsirRole,
    };
    using Builder = std::function<void(SearchResult &)>;

    explicit SearchResultModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    void reset(std::vector<SearchResult> rows, Builder builder);
    const SearchResult *at(int row) const;
    // The row as shown, its snippets made if they were not yet.
    const SearchResult &built(int row) const;

private:
    mutable std::vector<SearchResult> _rows;
    Builder _builder;
};
