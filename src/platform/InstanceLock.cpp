#include "platform/InstanceLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdlib>

bool InstanceLock::acquire(const std::string& path) {
    release();
    fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd_ < 0) return false;
    // An exclusive lock is free exactly when no other copy holds its shared one.
    bool existed = false;
    if (::flock(fd_, LOCK_EX | LOCK_NB) != 0) existed = true;
    // Keep a shared lock for the rest of the run. Another copy that is between
    // its two steps holds the exclusive lock for a moment: wait for it.
    for (int attempt = 0; attempt < 200; ++attempt) {
        if (::flock(fd_, LOCK_SH | LOCK_NB) == 0) return existed;
        if (errno != EWOULDBLOCK && errno != EINTR) break;
        ::usleep(5000);
    }
    return existed;
}

void InstanceLock::release() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

std::string InstanceLock::defaultPath() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    struct stat info;
    if (runtime && *runtime == '/' && ::stat(runtime, &info) == 0 && S_ISDIR(info.st_mode))
        return std::string(runtime) + "/tessara.lock";
    return "/tmp/tessara-" + std::to_string(::getuid()) + ".lock";
}
