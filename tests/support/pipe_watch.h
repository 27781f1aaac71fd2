#pragma once

// A named pipe for tests, and whether anything opened it for reading. Opening a pipe for reading
// waits for a writer: while the watch lives it looks for such a reader every 100 ms (an open for
// writing that does not wait succeeds only when one is there) and lets it go with an empty
// pipe, so code that opens the pipe is caught instead of hanging the test. POSIX only.
#include <QString>
#include <QtGlobal>

#ifdef Q_OS_UNIX
#include <QFile>

#include <atomic>
#include <chrono>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

class PipeWatch {
public:
    explicit PipeWatch(const QString &path) : m_path(QFile::encodeName(path))
    {
        m_made = ::mkfifo(m_path.constData(), 0600) == 0;
        m_thread = std::thread([this] {
            for (int i = 0; i < 600 && !m_stop; ++i) {  // a minute at most
                // Once the pipe is replaced by a file, that file is no reader.
                const int fd = ::open(m_path.constData(), O_WRONLY | O_NONBLOCK);
                struct stat st { };
                if (fd >= 0 && ::fstat(fd, &st) == 0 && S_ISFIFO(st.st_mode))
                    m_opened = true;
                if (fd >= 0)
                    ::close(fd);
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            }
        });
    }
    ~PipeWatch()
    {
        m_stop = true;
        m_thread.join();
    }
    PipeWatch(const PipeWatch &) = delete;
    PipeWatch &operator=(const PipeWatch &) = delete;

    bool made() const { return m_made; }
    // Something opened the pipe for reading.
    bool opened() const { return m_opened; }

private:
    QByteArray m_path;
    bool m_made = false;
    std::atomic<bool> m_stop {false};
    std::atomic<bool> m_opened {false};
    std::thread m_thread;
};
#endif
