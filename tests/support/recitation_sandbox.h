#pragma once

// A fresh account for recitation tests: its own documents folder and settings file (through
// XDG_CONFIG_HOME), the base address in the environment, and one MP3 per ayah on the server.
#include "mp3_maker.h"
#include "recitation/recitation_files.h"
#include "recitation_server.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtGlobal>

#include <unistd.h>

class RecitationSandbox {
public:
    QTemporaryDir root;
    RecitationServer server;

    bool setUp()
    {
        if (!root.isValid() || !QDir(root.path()).mkpath("config") || !QDir(root.path()).mkpath("Documents"))
            return false;
        QFile dirs(root.filePath("config/user-dirs.dirs"));
        if (!dirs.open(QIODevice::WriteOnly))
            return false;
        dirs.write("XDG_DOCUMENTS_DIR=\"" + documents().toUtf8() + "\"\n");
        dirs.close();
        qputenv("XDG_CONFIG_HOME", root.filePath("config").toUtf8());
        if (!server.listen())
            return false;
        useBaseAddress(server.baseUrl());
        return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) == documents();
    }

    QString documents() const { return root.filePath("Documents"); }
    QString cached(int surah, int ayah) const
    {
        return documents() + QLatin1Char('/') + RecitationFiles::cachedName(surah, ayah);
    }
    static QString remotePath(int surah, int ayah)
    {
        return QLatin1Char('/') + RecitationFiles::remoteName(surah, ayah);
    }
    static void useBaseAddress(const QString &url) { qputenv("LUMORA_RECITATION_URL", url.toUtf8()); }

    // One short tone per ayah of the surah, each its own pitch; false when lame fails.
    bool serveSurah(int surah, int ayahs, int milliseconds, int kbps = 64)
    {
        for (int a = 1; a <= ayahs; ++a) {
            const QByteArray mp3 = Mp3Maker::tone(milliseconds, 300 + 40 * a, kbps);
            if (mp3.isEmpty())
                return false;
            server.addFile(remotePath(surah, a), mp3);
            m_tones.insert(remotePath(surah, a), mp3);
        }
        return true;
    }
    QByteArray tone(int surah, int ayah) const { return m_tones.value(remotePath(surah, ayah)); }

    // Every file in the documents folder (temporary ones of an unfinished write included).
    QStringList documentsEntries() const
    {
        return QDir(documents()).entryList(QDir::Files | QDir::Hidden | QDir::System);
    }
    void clearDocuments() const
    {
        for (const QString &name : documentsEntries())
            QFile::remove(documents() + "/" + name);
    }

    // A folder this process cannot write to: the documents folder made read-only, or, for root,
    // who writes anywhere on a normal file system, one that refuses new files to everyone.
    QString readOnlyFolder() const
    {
        QFile::setPermissions(documents(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        return ::geteuid() == 0 ? QStringLiteral("/proc") : documents();
    }
    void restoreDocuments() const
    {
        QFile::setPermissions(documents(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }

private:
    QHash<QString, QByteArray> m_tones;
};
