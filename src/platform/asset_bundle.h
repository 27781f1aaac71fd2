#pragma once

#include <QByteArray>
#include <QString>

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

private:
    QString m_root;
};
