#include "shell/Log.h"

#include <cstdarg>

Log::~Log() { close(); }

void Log::open(const std::string& path) {
    std::lock_guard<std::mutex> guard(lock_);
    if (file_) std::fclose(file_);
    file_ = std::fopen(path.c_str(), "w");
}

void Log::close() {
    std::lock_guard<std::mutex> guard(lock_);
    if (file_) std::fclose(file_);
    file_ = nullptr;
}

void Log::print(const std::string& text) {
    std::lock_guard<std::mutex> guard(lock_);
    pending_ += text;
    // A text file of this platform: a "\n" inside the text ends a line as well.
    if (file_) {
        std::fwrite(pending_.data(), 1, pending_.size(), file_);
        std::fputc('\n', file_);
        std::fflush(file_);
    }
    if (echo_) {
        std::fwrite(pending_.data(), 1, pending_.size(), stderr);
        std::fputc('\n', stderr);
    }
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

Log& gLog() {
    static Log log;
    return log;
}
