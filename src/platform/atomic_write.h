#pragma once
#include <QByteArray>
#include <QString>

// Writes `bytes` to a temporary file beside `path` and renames it into place, so that `path`
// is either its old self or the whole new file. Returns the system's reason on failure (the
// temporary file is then gone), or an empty string.
QString writeFileAtomically(const QString &path, const QByteArray &bytes);
