/*
 * Keeps one surah's records in memory and serves them to views by row and role, and to C++ callers
 * by ayah number. Lookups by number scan the list, and load() replaces it whole.
 */
#include "reader/ayah_list_model.h"

AyahListModel::AyahListModel(QObject *parent) : QAbstractListModel(parent)
{
}

void AyahListModel::load(int surah)
{
    // The records must change between these two calls, so that views drop their old rows and
    // indexes.
    beginResetModel();
    _ayahs = QuranDatabase::getAyahsForSurah(surah);
    endResetModel();
    Q_EMIT countChanged();
}

int AyahListModel::rowOf(int ayah) const
{
    for (int i = 0; i < _ayahs.size(); ++i) {
        if (_ayahs[i].ayah_num == ayah)
            return i;
    }
    return -1;
}

const AyahRecord *AyahListModel::recordOf(int ayah) const
{
    const int row = rowOf(ayah);
    // Points into _ayahs: do not keep it past the next load().
    return row >= 0 ? &_ayahs[row] : nullptr;
}

int AyahListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(_ayahs.size());
}

QVariant AyahListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    const AyahRecord &ayah = _ayahs[index.row()];
    switch (role) {
    case AyahNumRole:
        return ayah.ayah_num;
    case ArabicRole:
        return ayah.arabic;
    case RussianRole:
        return ayah.russian;
    default:
        return {};
    }
}

QHash<int, QByteArray> AyahListModel::roleNames() const
{
    return {{AyahNumRole, "ayahNum"}, {ArabicRole, "arabic"}, {RussianRole, "russian"}};
}
