#pragma once

#include <QAbstractListModel>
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
    };

    explicit QuranIndexModel(QObject *parent = nullptr);

    ListType listType() const { return _listType; }
    void setListType(ListType type);
    int count() const { return rowCountOf(_listType); }
    QString imagePrefix() const { return _imagePrefix; }
    void setImagePrefix(const QString &prefix);
    static int rowCountOf(ListType listType);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

Q_SIGNALS:
    void listTypeChanged();
    void imagePrefixChanged();

private:
    // The width of the surah's name image drawn 32 high, read from its file once.
    qreal imageWidth(int surah) const;

    ListType _listType = SurahList;
    QString _imagePrefix = QStringLiteral("qrc:/assets/images/surah/sname_");
    mutable QList<qreal> _imageWidths;  // by surah, -1: not read yet
};
