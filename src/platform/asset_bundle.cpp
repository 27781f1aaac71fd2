#include "platform/asset_bundle.h"

#include <QCoreApplication>
#include <QFile>

#include <stdexcept>

AssetBundle::AssetBundle(QString root) : m_root(std::move(root)) {}

AssetBundle AssetBundle::packaged()
{
    return AssetBundle(QCoreApplication::applicationDirPath());
}

QString AssetBundle::pathOf(const QString &key) const
{
    return m_root + QLatin1Char('/') + key;
}

QByteArray AssetBundle::load(const QString &key) const
{
    QFile file(pathOf(key));
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(("Unable to load asset: " + key + " (" + file.errorString() + ")").toStdString());
    return file.readAll();
}
