/*
 * Finds the packaged assets' root folder and hands out their bytes, either as a plain copy from
 * load or through map, which prefers a file mapping and falls back to a padded copy. AssetBytes
 * hides the difference: its pointer refers to the mapping owned by its QFile or to its own byte
 * array, and moving it carries the owner along.
 */
#include "platform/asset_bundle.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <stdexcept>
#include <utility>

#if defined(Q_OS_LINUX)
#include <sys/mman.h>
#endif

AssetBytes::AssetBytes(QByteArray bytes, qsizetype padding) : _copy(std::move(bytes))
{
    // Taken before the padding is appended, so size() counts the content alone.
    _size = _copy.size();
    if (padding > 0) {
        _copy.append(padding, '\0');
        _copy.truncate(_size + padding);
    }
    // Appending may reallocate, so the pointer is taken only now.
    _data = _copy.constData();
    _readable = _copy.size();
}

AssetBytes::~AssetBytes() = default;

void AssetBytes::releaseResidentPages() const
{
#if defined(Q_OS_LINUX)
    if (!_file || _size == 0)
        return;
    // The mapping starts on a page; shared read-only pages of a file are dropped, not lost.
    ::madvise(const_cast<char *>(_data), size_t(_size), MADV_DONTNEED);
#endif
}

AssetBytes::AssetBytes(AssetBytes &&other) noexcept
{
    *this = std::move(other);
}

AssetBytes &AssetBytes::operator=(AssetBytes &&other) noexcept
{
    if (this == &other)
        return *this;
    // Replacing the QFile destroys the old one, which ends any mapping this object held.
    _file = std::move(other._file);
    _copy = std::move(other._copy);
    _data = std::exchange(other._data, nullptr);
    _size = std::exchange(other._size, 0);
    _readable = std::exchange(other._readable, 0);
    other._copy.clear();
    return *this;
}

AssetBundle::AssetBundle(QString root) : _root(std::move(root))
{
}

QString AssetBundle::packagedRoot(const QString &executableDir)
{
    // Installed: <prefix>/bin/lumora reads <prefix>/share/lumora/assets/...
    const QString installed = QDir::cleanPath(executableDir + QStringLiteral("/../share/lumora"));
    // A folder beside the executable wins. With neither present the executable's folder is
    // returned, and the failure shows when an asset is opened.
    if (!QFileInfo::exists(executableDir + QStringLiteral("/assets"))
        && QFileInfo::exists(installed + QStringLiteral("/assets")))
        return installed;
    return executableDir;
}

AssetBundle AssetBundle::packaged()
{
    return AssetBundle(packagedRoot(QCoreApplication::applicationDirPath()));
}

QString AssetBundle::pathOf(const QString &key) const
{
    return _root + QLatin1Char('/') + key;
}

[[noreturn]] static void unableToLoad(const QString &key, const QFile &file)
{
    throw std::runtime_error(("Unable to load asset: " + key + " (" + file.errorString() + ")").toStdString());
}

QByteArray AssetBundle::load(const QString &key) const
{
    QFile file(pathOf(key));
    if (!file.open(QIODevice::ReadOnly))
        unableToLoad(key, file);
    QByteArray bytes = file.readAll();
    // readAll can return partial data on an error, while an empty file is a valid result.
    if (file.error() != QFileDevice::NoError)
        unableToLoad(key, file);
    return bytes;
}

AssetBytes AssetBundle::map(const QString &key, qsizetype padding) const
{
    auto file = std::make_unique<QFile>(pathOf(key));
    if (!file->open(QIODevice::ReadOnly))
        unableToLoad(key, *file);
    const qint64 size = file->size();
    // A mapping is readable up to the end of its last page; pages are at least this large.
    constexpr qint64 page = 4096;
    // Rounded up to whole pages: 5000 bytes give 8192, leaving 3192 for padding. A size of exactly
    // 8192 leaves none, so any padding then forces a copy.
    const qint64 readable = (size + page - 1) / page * page;
    if (size > 0 && readable - size >= padding && qint64(qsizetype(readable)) == readable) {
        if (uchar *mapping = file->map(0, size)) {
            AssetBytes bytes;
            bytes._data = reinterpret_cast<const char *>(mapping);
            bytes._size = qsizetype(size);
            bytes._readable = qsizetype(readable);
            // The QFile must live as long as the pointer, since destroying it unmaps the bytes.
            bytes._file = std::move(file);
            return bytes;
        }
    }
    QByteArray copy = file->readAll();
    if (file->error() != QFileDevice::NoError)
        unableToLoad(key, *file);
    return AssetBytes(std::move(copy), padding);
}
