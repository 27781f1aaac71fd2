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
