#pragma once

#include "services/quran_database.h"

#include <QAbstractListModel>
#include <QQmlEngine>

// The ayah records of one surah, as the list of a surah view shows them.
class AyahListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by a view state")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role { AyahNumRole = Qt::UserRole + 1, ArabicRole, RussianRole };

    explicit AyahListModel(QObject *parent = nullptr);

    // Reads the surah from the text store; an empty list when it has none.
    void load(int surah);
    int count() const { return int(_ayahs.size()); }
    // Row of ayah n, or -1.
    Q_INVOKABLE int rowOf(int ayah) const;
    // Ayah n's record; null when the list has none.
    const AyahRecord *recordOf(int ayah) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

Q_SIGNALS:
    void countChanged();

private:
    QList<AyahRecord> _ayahs;
};
