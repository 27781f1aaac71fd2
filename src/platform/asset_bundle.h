#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <memory>

#include <QFile>

// The read-only bytes of one whole asset: a mapping of its file, or an owned copy when the file
// cannot be mapped. Move-only; the bytes stay valid for the object's lifetime.
class AssetBytes {
public:
    AssetBytes() = default;
    // A copy; `padding` zero bytes are readable after its end.
    explicit AssetBytes(QByteArray bytes, qsizetype padding = 0);
    ~AssetBytes();
    AssetBytes(AssetBytes &&other) noexcept;
    AssetBytes &operator=(AssetBytes &&other) noexcept;
    AssetBytes(const AssetBytes &) = delete;
    AssetBytes &operator=(const AssetBytes &) = delete;

    const char *data() const { return _data; }
    qsizetype size() const { return _size; }
    // Bytes that may be read from data(), the content and whatever follows it.
    qsizetype readableSize() const { return _readable; }
    QByteArrayView view() const { return QByteArrayView(_data, _size); }
    // A mapped asset's pages leave the process's resident set; the next read brings them back
    // from the file cache. For an asset read once whole and then only in parts.
    void releaseResidentPages() const;

private:
    friend class AssetBundle;

    const char *_data = nullptr;
    qsizetype _size = 0;
    qsizetype _readable = 0;
    std::unique_ptr<QFile> _file;  // owns the mapping, or null
    QByteArray _copy;  // used when not mapped
};

// Read-only access to the packaged assets. Keys are relative paths such as
// "assets/data/quran_kfgqpc.json", resolved against the bundle's root folder.
class AssetBundle {
public:
    explicit AssetBundle(QString root);
    // The assets installed with the executable: "assets" beside it in a build tree, or
    // share/lumora beside its bin folder once installed.
    static AssetBundle packaged();
    static QString packagedRoot(const QString &executableDir);

    QString root() const { return _root; }
    QString pathOf(const QString &key) const;
    // The whole asset; throws std::runtime_error "Unable to load asset: <key>" when it cannot be read.
    QByteArray load(const QString &key) const;
    // The whole asset without copying it, for assets kept for the program's life, with at least
    // `padding` readable bytes after its end (a copy is made only when the mapping lacks them).
    // Throws as load().
    AssetBytes map(const QString &key, qsizetype padding = 0) const;

private:
    QString _root;
};
