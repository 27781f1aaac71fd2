#pragma once
#include <QByteArray>
#include <QString>

// Writes `bytes` to a temporary file beside `path` and renames it into place, so that `path`
// is either its old self or the whole new file. Whatever else than a regular file has the name
// (a symbolic link, a pipe, a device) is replaced, never written through: the new file takes its
// place in the folder and a link's target is untouched. Returns the system's reason on failure
// (the temporary file is then gone), or an empty string; `failure`, if given, says what kind
// of fault the system reported.
enum class WriteFailure {
    None,
    NoSpace,  // the disk (or the user's quota) is full
    NotPermitted,  // the folder is read-only, or not the user's to write
    Other,
};
QString writeFileAtomically(const QString &path, const QByteArray &bytes, WriteFailure *failure = nullptr);

// True when `path` itself is a regular file: not a link (even to one), folder, pipe or device.
// Only such a file is read as a stored file; opening a pipe waits for a writer for good.
bool isRegularFile(const QString &path);
