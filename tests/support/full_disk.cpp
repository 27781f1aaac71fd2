// A full disk for tests: this program's own write(), found before the C library's by every
// library it loads (Qt's file engine included), fails writes under one folder once the bytes
// allowed there are used up. Everything else is passed on untouched.
#include "write_faults.h"

#include <QFileInfo>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <mutex>
#include <string>
#include <unistd.h>

namespace {

struct Armed {
    std::atomic<bool> on {false};
    std::mutex lock;
    std::string folder;  // canonical, without a final '/'
    long long left = 0;
};

Armed &armed()
{
    static Armed state;
    return state;
}

using WriteFunction = ssize_t (*)(int, const void *, size_t);

WriteFunction nextWrite()
{
    static const auto next = reinterpret_cast<WriteFunction>(dlsym(RTLD_NEXT, "write"));
    return next;
}

bool isUnder(int fd, const std::string &folder)
{
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    char target[PATH_MAX];
    const ssize_t n = readlink(link, target, sizeof target - 1);
    if (n <= 0)
        return false;
    target[n] = '\0';
    return std::strncmp(target, folder.c_str(), folder.size()) == 0 && target[folder.size()] == '/';
}

}  // namespace

extern "C" ssize_t write(int fd, const void *buffer, size_t count)
{
    Armed &state = armed();
    if (state.on.load() && count > 0) {
        std::lock_guard<std::mutex> guard(state.lock);
        if (isUnder(fd, state.folder)) {
            if (state.left <= 0) {
                errno = ENOSPC;
                return -1;
            }
            const auto allowed = size_t(std::min<long long>(static_cast<long long>(count), state.left));
            const ssize_t written = nextWrite()(fd, buffer, allowed);
            if (written > 0)
                state.left -= written;
            return written;
        }
    }
    return nextWrite()(fd, buffer, count);
}

FullDisk::FullDisk(const QString &folder, qint64 bytesLeft)
{
    Armed &state = armed();
    std::lock_guard<std::mutex> guard(state.lock);
    state.folder = QFileInfo(folder).canonicalFilePath().toStdString();
    state.left = bytesLeft;
    state.on = true;
}

FullDisk::~FullDisk()
{
    Armed &state = armed();
    std::lock_guard<std::mutex> guard(state.lock);
    state.on = false;
}
