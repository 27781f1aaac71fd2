/*
 * Finds the documents folder and builds paths inside it; only ensure() creates it, so filePath()
 * may name a file in a folder that does not exist yet.
 */
#include "platform/documents_folder.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <stdexcept>

DocumentsFolder::DocumentsFolder(QString path) : _path(std::move(path))
{
}

DocumentsFolder DocumentsFolder::standard()
{
    return DocumentsFolder(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
}

QString DocumentsFolder::ensure() const
{
    if (_path.isEmpty())
        throw std::runtime_error("Documents folder is not available");
    // mkpath() makes missing parent folders too.
    if (!QFileInfo(_path).isDir() && !QDir().mkpath(_path))
        throw std::runtime_error(("Cannot create documents folder: " + _path).toStdString());
    return _path;
}

QString DocumentsFolder::filePath(const QString &name) const
{
    return QDir(_path).filePath(name);
}
