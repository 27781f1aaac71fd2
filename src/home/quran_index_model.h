#pragma once

#include "recitation/recitation_downloads.h"

#include <QAbstractListModel>
#include <QPointer>
#include <QQmlEngine>

// The rows of the index's five lists (surahs, pages, juz, hizbs, ruku), built from the
// reference tables as they are asked for.
class QuranIndexModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(ListType listType READ listType WRITE setListType NOTIFY listTypeChanged)
    Q_PROPERTY(int count READ count NOTIFY listTypeChanged)
    // Where the surah-name images are; the number and ".webp" follow.
    Q_PROPERTY(QString imagePrefix READ imagePrefix WRITE setImagePrefix NOTIFY imagePrefixChanged)
    // What is downloaded, for the marks of the surah and juz rows; none: no marks.
    Q_PROPERTY(RecitationDownloads *downloads READ downloads WRITE setDownloads NOTIFY downloadsChanged)

public:
    // The five lists, in the order the index's selector offers them.
    enum ListType { SurahList, PageList, JuzList, HizbList, RukuList };
    Q_ENUM(ListType)

    enum Role {
        NumberRole = Qt::UserRole + 1,
        TitleRole,
        SubtitleRole,
        ImageRole,  // the surah-name image, surah rows only
        ImageWidthRole,  // its width when drawn 32 high; 0 when it cannot be read
        TargetSurahRole,  // what a tap opens
        TargetAyahRole,  // 0: the surah's top
        DownloadScopeRole,  // the row's division for downloading (RecitationDownloads::Scope), -1: none
        MarkRole,  // what of it is downloaded: "скачана", "12 / 286" or nothing (surah and juz rows)
    };

    explicit QuranIndexModel(QObject *parent = nullptr);

    ListType listType() const { return _listType; }
    void setListType(ListType type);
    int count() const { return rowCountOf(_listType); }
    QString imagePrefix() const { return _imagePrefix; }
    void setImagePrefix(const QString &prefix);
    static int rowCountOf(ListType listType);
    RecitationDownloads *downloads() const { return _downloads; }
    void setDownloads(RecitationDownloads *downloads);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

Q_SIGNALS:
    void listTypeChanged();
    void imagePrefixChanged();
    void downloadsChanged();

private:
    // The width of the surah's name image drawn 32 high, read from its file once.
    qreal imageWidth(int surah) const;

    void marksChanged();

    ListType _listType = SurahList;
    QPointer<RecitationDownloads> _downloads;
    QString _imagePrefix = QStringLiteral("qrc:/assets/images/surah/sname_");
    mutable QList<qreal> _imageWidths;  // by surah, -1: not read yet
};
