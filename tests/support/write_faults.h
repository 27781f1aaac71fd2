#pragma once

// Writes that stop part-way, as on a machine where the disk fills up or a file-size limit holds.
#include <QString>
#include <QtGlobal>

#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/resource.h>

// Files this process writes stop growing at `bytes`: a write that would pass it is cut short,
// the next one fails with EFBIG ("File too large"). Process-wide while it lives.
class FileSizeLimit {
public:
    explicit FileSizeLimit(qint64 bytes)
    {
        m_handler = std::signal(SIGXFSZ, SIG_IGN);  // else the process is killed
        m_set = getrlimit(RLIMIT_FSIZE, &m_previous) == 0;
        rlimit limited = m_previous;
        limited.rlim_cur = rlim_t(bytes);
        m_set = m_set && setrlimit(RLIMIT_FSIZE, &limited) == 0;
    }
    ~FileSizeLimit()
    {
        if (m_set)
            setrlimit(RLIMIT_FSIZE, &m_previous);
        std::signal(SIGXFSZ, m_handler);
    }
    bool isSet() const { return m_set; }

private:
    rlimit m_previous {};
    void (*m_handler)(int) = nullptr;
    bool m_set = false;
};
#endif

#ifdef Q_OS_UNIX
#include <QDir>
#include <QFile>
#include <QProcess>

#include <unistd.h>

// A folder nobody can write to while this lives: its permissions taken away, or, for root (who
// writes anywhere on a normal file system), a read-only file system mounted over it. made() is
// false where neither can be done; problem() then says why.
class ReadOnlyFolder {
public:
    explicit ReadOnlyFolder(const QString &path) : m_path(path)
    {
        if (!QDir().mkpath(path)) {
            m_problem = "cannot make " + path;
            return;
        }
        if (::geteuid() != 0) {
            m_made = QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
            m_problem = m_made ? QString() : "cannot change the permissions of " + path;
            return;
        }
        QProcess mount;
        mount.start("mount", {"-t", "tmpfs", "-o", "ro,size=64k", "lumora-read-only", path});
        m_mounted = mount.waitForFinished(10000) && mount.exitStatus() == QProcess::NormalExit && mount.exitCode() == 0;
        m_made = m_mounted;
        if (!m_made)
            m_problem = QString::fromLocal8Bit(mount.readAllStandardError()).trimmed() + mount.errorString();
    }
    ~ReadOnlyFolder()
    {
        if (m_mounted)
            QProcess::execute("umount", {m_path});
        else if (m_made)
            QFile::setPermissions(m_path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    ReadOnlyFolder(const ReadOnlyFolder &) = delete;
    ReadOnlyFolder &operator=(const ReadOnlyFolder &) = delete;
    bool made() const { return m_made; }
    QString problem() const { return m_problem; }

private:
    QString m_path;
    QString m_problem;
    bool m_made = false;
    bool m_mounted = false;
};
#endif

#ifdef Q_OS_LINUX
// While it lives, the files under `folder` share `bytesLeft` bytes, as on a full disk: a write
// that would pass them is cut short, the next one fails with ENOSPC ("No space left on device").
// Made by an injected write error (support/full_disk.cpp replaces write() in the test program),
// so it needs no mount and no privilege. One at a time.
class FullDisk {
public:
    FullDisk(const QString &folder, qint64 bytesLeft);
    ~FullDisk();
    FullDisk(const FullDisk &) = delete;
    FullDisk &operator=(const FullDisk &) = delete;
};
#endif
