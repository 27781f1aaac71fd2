#include "platform/documents_folder.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <stdexcept>

DocumentsFolder::DocumentsFolder(QString path) : m_path(std::move(path))
{
}

DocumentsFolder DocumentsFolder::standard()
{
    return DocumentsFolder(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
}

QString DocumentsFolder::ensure() const
{
    if (m_path.isEmpty())
        throw std::runtime_error("Documents folder is not available");
    if (!QFileInfo(m_path).isDir() && !QDir().mkpath(m_path))
        throw std::runtime_error(("Cannot create documents folder: " + m_path).toStdString());
    return m_path;
}

QString DocumentsFolder::filePath(const QString &name) const
{
    return QDir(m_path).filePath(name);
}
