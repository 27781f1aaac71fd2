#include "platform/asset_bundle.h"

#include <QCoreApplication>
#include <QFile>

#include <stdexcept>
#include <utility>

#ifdef Q_OS_UNIX
#include <sys/mman.h>
#endif

AssetBytes::AssetBytes(QByteArray bytes) : m_copy(std::move(bytes))
{
    m_data = m_copy.constData();
    m_size = m_copy.size();
}

AssetBytes::~AssetBytes() { release(); }

AssetBytes::AssetBytes(AssetBytes &&other) noexcept { *this = std::move(other); }

AssetBytes &AssetBytes::operator=(AssetBytes &&other) noexcept
{
    if (this == &other)
        return *this;
    release();
    m_mapping = std::exchange(other.m_mapping, nullptr);
    m_copy = std::move(other.m_copy);
    m_size = std::exchange(other.m_size, 0);
    m_data = m_mapping ? static_cast<const char *>(m_mapping) : m_copy.constData();
    other.m_copy.clear();
    other.m_data = nullptr;
    return *this;
}

void AssetBytes::release()
{
#ifdef Q_OS_UNIX
    if (m_mapping)
        munmap(m_mapping, size_t(m_size));
#endif
    m_mapping = nullptr;
    m_copy.clear();
    m_data = nullptr;
    m_size = 0;
}

AssetBundle::AssetBundle(QString root) : m_root(std::move(root)) {}

AssetBundle AssetBundle::packaged()
{
    return AssetBundle(QCoreApplication::applicationDirPath());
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
    return file.readAll();
}

AssetBytes AssetBundle::map(const QString &key) const
{
    QFile file(pathOf(key));
    if (!file.open(QIODevice::ReadOnly))
        unableToLoad(key, file);
#ifdef Q_OS_UNIX
    const qint64 size = file.size();
    if (size > 0 && qint64(size_t(size)) == size) {
        int flags = MAP_PRIVATE;
#ifdef MAP_POPULATE
        // Fault every page in at once: touching a fresh mapping page by page costs far more.
        flags |= MAP_POPULATE;
#endif
        void *mapping = mmap(nullptr, size_t(size), PROT_READ, flags, file.handle(), 0);
        if (mapping != MAP_FAILED) {
            AssetBytes bytes;
            bytes.m_mapping = mapping;
            bytes.m_data = static_cast<const char *>(mapping);
            bytes.m_size = size;
            return bytes;
        }
    }
#endif
    QByteArray copy = file.readAll();
    if (file.error() != QFileDevice::NoError)
        unableToLoad(key, file);
    return AssetBytes(std::move(copy));
}
