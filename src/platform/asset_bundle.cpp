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

AssetBytes::AssetBytes(QByteArray bytes, qsizetype padding) : m_copy(std::move(bytes))
{
    m_size = m_copy.size();
    if (padding > 0) {
        m_copy.append(padding, '\0');
        m_copy.truncate(m_size + padding);
    }
    m_data = m_copy.constData();
    m_readable = m_copy.size();
}

AssetBytes::~AssetBytes() = default;

void AssetBytes::releaseResidentPages() const
{
#if defined(Q_OS_LINUX)
    if (!m_file || m_size == 0)
        return;
    // The mapping starts on a page; shared read-only pages of a file are dropped, not lost.
    ::madvise(const_cast<char *>(m_data), size_t(m_size), MADV_DONTNEED);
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
    m_file = std::move(other.m_file);
    m_copy = std::move(other.m_copy);
    m_data = std::exchange(other.m_data, nullptr);
    m_size = std::exchange(other.m_size, 0);
    m_readable = std::exchange(other.m_readable, 0);
    other.m_copy.clear();
    return *this;
}

AssetBundle::AssetBundle(QString root) : m_root(std::move(root))
{
}

QString AssetBundle::packagedRoot(const QString &executableDir)
{
    // Installed: <prefix>/bin/lumora reads <prefix>/share/lumora/assets/...
    const QString installed = QDir::cleanPath(executableDir + QStringLiteral("/../share/lumora"));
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
    return m_root + QLatin1Char('/') + key;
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
    const qint64 readable = (size + page - 1) / page * page;
    if (size > 0 && readable - size >= padding && qint64(qsizetype(readable)) == readable) {
        if (uchar *mapping = file->map(0, size)) {
            AssetBytes bytes;
            bytes.m_data = reinterpret_cast<const char *>(mapping);
            bytes.m_size = qsizetype(size);
            bytes.m_readable = qsizetype(readable);
            bytes.m_file = std::move(file);
            return bytes;
        }
    }
    QByteArray copy = file->readAll();
    if (file->error() != QFileDevice::NoError)
        unableToLoad(key, *file);
    return AssetBytes(std::move(copy), padding);
}
