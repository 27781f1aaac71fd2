#pragma once

#include <QString>

// The user's documents folder, where the tafsir copy and cached recitations live.
class DocumentsFolder {
public:
    explicit DocumentsFolder(QString path);
    // QStandardPaths::DocumentsLocation.
    static DocumentsFolder standard();

    // The folder's path, created first when missing (a new account may have no ~/Documents).
    // Throws std::runtime_error when there is no such folder and it cannot be made.
    QString ensure() const;
    QString filePath(const QString &name) const;

private:
    QString _path;
};
