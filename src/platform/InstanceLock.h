// Tells whether another copy of the program runs: every running copy holds a
// shared advisory lock (flock) on one file in the user's runtime folder. The
// lock goes with the process, so a crash never leaves a stale one behind.
#pragma once

#include <string>

class InstanceLock {
public:
    InstanceLock() = default;
    ~InstanceLock() { release(); }
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // Joins the copies that hold the lock file; answers whether another copy
    // held it already (false when this is the only one, or when the file
    // cannot be opened at all).
    bool acquire(const std::string& path);
    void release();
    bool held() const { return fd_ >= 0; }

    // "$XDG_RUNTIME_DIR/tessara.lock", or a per-user file in /tmp.
    static std::string defaultPath();

private:
    int fd_ = -1;
};
