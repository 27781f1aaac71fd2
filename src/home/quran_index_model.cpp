/*
 * Serves the index's rows without storing them: each request turns the row into a 1-based number
 * and looks it up in QuranInfo's tables for the current list type. Switching the list resets the
 * model, while a new image prefix or a change in downloads only refreshes the roles it touches.
 * Surah rows also need the width of their name image, which is read from the file's header on
 * first request and cached until the prefix changes.
 */
#include "home/quran_index_model.h"

#include "services/quran_info.h"

#include <QFile>
#include <QImageReader>
#include <QUrl>

QuranIndexModel::QuranIndexModel(QObject *parent) : QAbstractListModel(parent)
{
}

void QuranIndexModel::setListType(ListType type)
{
    if (type == _listType)
        return;
    // A reset, because both the row count and the meaning of every row change. The signal follows
    // it, as count notifies through listTypeChanged too.
    beginResetModel();
    _listType = type;
    endResetModel();
    Q_EMIT listTypeChanged();
}

void QuranIndexModel::setImagePrefix(const QString &prefix)
{
    if (prefix == _imagePrefix)
        return;
    _imagePrefix = prefix;
    // Cleared before dataChanged, since a view rereading ImageWidthRole would otherwise get widths
    // measured under the old prefix.
    _imageWidths.clear();
    if (_listType == SurahList && count() > 0)
        Q_EMIT dataChanged(index(0), index(count() - 1), {ImageRole, ImageWidthRole});
    Q_EMIT imagePrefixChanged();
}

void QuranIndexModel::setDownloads(RecitationDownloads *downloads)
{
    if (downloads == _downloads)
        return;
    if (_downloads)
        disconnect(_downloads, nullptr, this, nullptr);
    _downloads = downloads;
    if (_downloads)
        connect(_downloads, &RecitationDownloads::cacheChanged, this, &QuranIndexModel::marksChanged);
    // Refreshed for a null pointer as well, so that marks from the previous object disappear.
    marksChanged();
    Q_EMIT downloadsChanged();
}

void QuranIndexModel::marksChanged()
{
    if ((_listType == SurahList || _listType == JuzList) && count() > 0)
        Q_EMIT dataChanged(index(0), index(count() - 1), {MarkRole});
}

int QuranIndexModel::rowCountOf(ListType listType)
{
    switch (listType) {
    case SurahList:
        return QuranInfo::surahCount;
    case PageList:
        return QuranInfo::pageCount;
    case JuzList:
        return QuranInfo::juzCount;
    case HizbList:
        return QuranInfo::hizbCount;
    case RukuList:
        return QuranInfo::rukuCount;
    }
    return 0;
}

int QuranIndexModel::rowCount(const QModelIndex &parent) const
{
    // A flat list: rows have no children, so a valid parent has none to count.
    return parent.isValid() ? 0 : count();
}

namespace {
quint32 littleEndian(const uchar *p, int bytes)
{
    // Goes from the highest byte down: 2A 01 gives 0x01, then 0x012A, which is 298. The result
    // holds at most four bytes.
    quint32 v = 0;
    for (int i = bytes - 1; i >= 0; --i)
        v = (v << 8) | p[i];
    return v;
}

// A WebP image's size from its first 30 bytes, without the image plugins (loading them on the UI
// thread would delay the home screen's first frame). Invalid when the header is not understood.
QSize webpSize(const QByteArray &head)
{
    if (head.size() < 30 || !head.startsWith("RIFF") || head.mid(8, 4) != "WEBP")
        return {};
    const auto *p = reinterpret_cast<const uchar *>(head.constData());
    const QByteArray chunk = head.mid(12, 4);
    // The extended header stores width and height less one, in three bytes each; the height ends
    // at byte 29, hence the 30 bytes required above.
    if (chunk == "VP8X")
        return QSize(int(littleEndian(p + 24, 3)) + 1, int(littleEndian(p + 27, 3)) + 1);
    if (chunk == "VP8L" && p[20] == 0x2f) {
        // Lossless: two 14-bit fields, each less one, width in the low bits. 0x7C0C7 gives 199 + 1
        // = 200 wide and 31 + 1 = 32 high.
        const quint32 bits = littleEndian(p + 21, 4);
        return QSize(int(bits & 0x3fff) + 1, int((bits >> 14) & 0x3fff) + 1);
    }
    // Lossy: the three-byte start code comes first, then the sizes as they are. The mask drops the
    // top two bits, which hold a scaling hint.
    if (chunk == "VP8 " && p[23] == 0x9d && p[24] == 0x01 && p[25] == 0x2a)
        return QSize(int(littleEndian(p + 26, 2) & 0x3fff), int(littleEndian(p + 28, 2) & 0x3fff));
    return {};
}

// Reads only the image's header.
qreal widthAt32(const QString &url)
{
    const QUrl u(url);
    // QFile knows resources by a leading colon: "qrc:/a/b.webp" becomes ":/a/b.webp".
    const QString path = u.scheme() == QLatin1String("qrc") ? QLatin1Char(':') + u.path() : u.toLocalFile();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return 0.0;
    QSize size = webpSize(file.read(30));
    if (!size.isValid()) {
        // The header check has already consumed up to 30 bytes, so the reader must start again
        // from the beginning.
        file.seek(0);
        size = QImageReader(&file).size();
    }
    // An image of 200 by 64 gives 100. A zero height would pass isValid, so it is tested before
    // the division.
    return size.isValid() && size.height() > 0 ? size.width() * 32.0 / size.height() : 0.0;
}
}

QVariant QuranIndexModel::data(const QModelIndex &index, int role) const
{
    // Also rejects rows beyond rowCount, which keeps the k - 1 lookups below within their tables.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    const int k = index.row() + 1;
    // The division's start: surah rows open the top; the others a position.
    auto openPage = [](int page) { return QuranInfo::pageStart(page); };
    // Indexed by ListType, so the order must follow that enum; ruku rows have no download scope.
    static constexpr int scopes[] = {
        RecitationDownloads::Surah, RecitationDownloads::Page, RecitationDownloads::Juz, RecitationDownloads::Hizb, -1};
    if (role == DownloadScopeRole)
        return scopes[_listType];
    if (role == MarkRole) {
        if (!_downloads || (_listType != SurahList && _listType != JuzList))
            return QString();
        return _downloads->markText(RecitationDownloads::Scope(scopes[_listType]), k);
    }

    switch (_listType) {
    case SurahList: {
        const SurahRecord &surah = QuranInfo::surahCatalogue[k - 1];
        switch (role) {
        case NumberRole:
            return surah.num;
        case TitleRole:
            return surah.name.toString();
        case SubtitleRole:
            return surah.translated.toString();
        case ImageRole:
            return _imagePrefix + QString::number(surah.num) + QStringLiteral(".webp");
        case ImageWidthRole:
            return imageWidth(surah.num);
        case TargetSurahRole:
            return surah.num;
        case TargetAyahRole:
            return 0;
        }
        break;
    }
    case PageList:
    case JuzList:
    case HizbList: {
        // The page a row starts on. A page row is its own page; juz and hizb rows take theirs from
        // QuranInfo, and their tap target is then that page's start.
        const int page = _listType == PageList ? k
            : _listType == JuzList             ? QuranInfo::juzStartPage[k - 1]
                                               : QuranInfo::hizbStartPage(k);
        // Indexed by ListType as well; the empty first entry stands for SurahList, which is
        // handled in its own case.
        static const QString titles[]
            = {QString(), QStringLiteral("Страница "), QStringLiteral("Джуз "), QStringLiteral("Хизб ")};
        switch (role) {
        case NumberRole:
            return k;
        case TitleRole:
            return titles[_listType] + QString::number(k);
        case SubtitleRole:
            return _listType == PageList ? QString() : QStringLiteral("Начинается со страницы %1").arg(page);
        case ImageRole:
            return QString();
        case ImageWidthRole:
            return 0.0;
        case TargetSurahRole:
            return openPage(page).surah;
        case TargetAyahRole:
            return openPage(page).ayah;
        }
        break;
    }
    case RukuList: {
        const AyahPosition start = QuranInfo::rukuStarts[k - 1];
        switch (role) {
        case NumberRole:
            return k;
        case TitleRole:
            return QStringLiteral("Руку ") + QString::number(k);
        case SubtitleRole:
            return QStringLiteral("Сура %1 (%2), аят %3")
                .arg(QuranInfo::surahCatalogue[start.surah - 1].name.toString())
                .arg(start.surah)
                .arg(start.ayah);
        case ImageRole:
            return QString();
        case ImageWidthRole:
            return 0.0;
        case TargetSurahRole:
            return start.surah;
        case TargetAyahRole:
            return start.ayah;
        }
        break;
    }
    }
    // Reached for roles a list does not handle, such as Qt::DisplayRole; the view gets an invalid
    // QVariant.
    return {};
}

qreal QuranIndexModel::imageWidth(int surah) const
{
    if (_imageWidths.isEmpty())
        _imageWidths.fill(-1, QuranInfo::surahCount);
    qreal &width = _imageWidths[surah - 1];
    // A failed read stores 0, which is no longer negative, so an unreadable file is not opened
    // again until the prefix changes.
    if (width < 0)
        width = widthAt32(_imagePrefix + QString::number(surah) + QStringLiteral(".webp"));
    return width;
}

QHash<int, QByteArray> QuranIndexModel::roleNames() const
{
    return {{NumberRole, "number"}, {TitleRole, "title"}, {SubtitleRole, "subtitle"}, {ImageRole, "image"},
        {ImageWidthRole, "imageWidth"}, {TargetSurahRole, "targetSurah"}, {TargetAyahRole, "targetAyah"},
        {DownloadScopeRole, "downloadScope"}, {MarkRole, "mark"}};
}
