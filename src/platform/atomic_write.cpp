#include "platform/atomic_write.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#ifdef Q_OS_WIN
#include <qt_windows.h>
#else
#include <cerrno>
#endif

bool isRegularFile(const QString &path)
{
    const QFileInfo entry(path);
    // isFile() follows a link and is true for regular files only (not pipes or devices).
    return !entry.isSymLink() && entry.isFile();
}

namespace {

// The kind of the fault the system reported last, read right after the call that failed.
WriteFailure lastFailure()
{
#ifdef Q_OS_WIN
    switch (GetLastError()) {
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return WriteFailure::NoSpace;
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
        return WriteFailure::NotPermitted;
    default:
        return WriteFailure::Other;
    }
#else
    switch (errno) {
    case ENOSPC:
    case EDQUOT:
        return WriteFailure::NoSpace;
    case EACCES:
    case EPERM:
    case EROFS:
        return WriteFailure::NotPermitted;
    default:
        return WriteFailure::Other;
    }
#endif
}

}  // namespace

QString writeFileAtomically(const QString &path, const QByteArray &bytes, WriteFailure *failure)
{
    WriteFailure ignored;
    WriteFailure &kind = failure ? *failure : ignored;
    kind = WriteFailure::None;
    // QSaveFile resolves links and writes the link's target (it creates a dangling link's), and
    // it would open a pipe or a device: such an entry goes first, so the new file takes its name.
    // A folder stays; the rename below fails on it.
    const QFileInfo entry(path);
    if (entry.isSymLink() || (entry.exists() && !entry.isFile() && !entry.isDir())) {
        QFile old(path);
        if (!old.remove()) {
            kind = lastFailure();
            return old.errorString();
        }
    }
    QSaveFile file(path);
    // Unbuffered: a short write then shows in write()'s count. Through the buffer, a write cut
    // short at flush time goes unnoticed and commit() renames a truncated file into place.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        kind = lastFailure();
        return file.errorString();
    }
    // A write that stops part-way (a full disk) returns a short count and no error; writing the
    // rest again fails at once, and then the file names the system's reason.
    qsizetype written = 0;
    while (written < bytes.size()) {
        const qint64 n = file.write(bytes.constData() + written, bytes.size() - written);
        if (n <= 0) {
            kind = lastFailure();
            return file.errorString();
        }
        written += qsizetype(n);
    }
    if (!file.commit()) {
        kind = lastFailure();
        return file.errorString();
    }
    return {};
}
