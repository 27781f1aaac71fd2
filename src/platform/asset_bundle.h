#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <cstddef>

// The read-only bytes of one whole asset: a private mapping of its file, or an owned copy when
// the file cannot be mapped. Move-only; the bytes stay valid for the object's lifetime.
class AssetBytes {
public:
    AssetBytes() = default;
    explicit AssetBytes(QByteArray bytes);
    ~AssetBytes();
    AssetBytes(AssetBytes &&other) noexcept;
    AssetBytes &operator=(AssetBytes &&other) noexcept;
    AssetBytes(const AssetBytes &) = delete;
    AssetBytes &operator=(const AssetBytes &) = delete;

    const char *data() const { return m_data; }
    qsizetype size() const { return m_size; }
    QByteArrayView view() const { return QByteArrayView(m_data, m_size); }
    bool isMapped() const { return m_mapping != nullptr; }

private:
    friend class AssetBundle;
    void release();

    const char *m_data = nullptr;
    qsizetype m_size = 0;
    void *m_mapping = nullptr;  // from mmap, or null
    QByteArray m_copy;          // used when not mapped
};

// Read-only access to the packaged assets. Keys are relative paths such as
// "assets/data/quran_kfgqpc.json", resolved against the bundle's root folder.
class AssetBundle {
public:
    explicit AssetBundle(QString root);
    // The assets installed beside the executable.
    static AssetBundle packaged();

    QString root() const { return m_root; }
    QString pathOf(const QString &key) const;
    // The whole asset; throws std::runtime_error "Unable to load asset: <key>" when it cannot be read.
    QByteArray load(const QString &key) const;
    // The whole asset without copying it, for assets kept for the program's life. Throws as load().
    AssetBytes map(const QString &key) const;

private:
    QString m_root;
};
