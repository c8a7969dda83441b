#include "shell/Log.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>

namespace {

// Writes all of the bytes, or gives up on an error (the log is lost quietly).
void writeAll(int file, const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(file, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        done += static_cast<size_t>(n);
    }
}

}  // namespace

Log::~Log() { close(); }

void Log::open(const std::string& path, OpenMode mode) {
    std::lock_guard<std::mutex> guard(lock_);
    if (file_ >= 0) ::close(file_);
    // Append mode places each write at the end of the file as it is then, so a
    // second copy of the program adds its lines instead of leaving gaps.
    int flags = O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | (mode == OpenMode::Empty ? O_TRUNC : 0);
    file_ = ::open(path.c_str(), flags, 0644);
}

void Log::close() {
    std::lock_guard<std::mutex> guard(lock_);
    if (file_ >= 0) ::close(file_);
    file_ = -1;
}

void Log::print(const std::string& text) {
    std::lock_guard<std::mutex> guard(lock_);
    pending_ += text;
    // A text file of this platform: a "\n" inside the text ends a line as well.
    pending_ += '\n';
    if (file_ >= 0) writeAll(file_, pending_);
    if (echo_) writeAll(STDERR_FILENO, pending_);
    pending_.clear();
}

void Log::printf(const char* format, ...) {
    char buffer[kFormatBuffer];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    print(buffer);
}

void Log::append(const std::string& text) { pending_ += text; }

void Log::appendf(const char* format, ...) {
    char buffer[kFormatBuffer];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    pending_ += buffer;
}
