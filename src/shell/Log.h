// The one diagnostic log: plain lines in "log.txt", no time stamp, no level.
#pragma once

#include <mutex>
#include <string>

#include "core/Service.h"

class Log {
public:
    Log() = default;
    ~Log();
    Log(const Log&) = delete;
    Log& operator=(const Log&) = delete;

    // How open treats a log file that already holds lines.
    enum class OpenMode {
        Empty,  // a new run: the file starts empty
        Keep    // another copy of the program writes it too: add to its lines
    };

    // Opens the log file; lines printed before that are lost, as are all lines when
    // the file cannot be created. Every line goes to the end of the file in one
    // write, so two copies of the program sharing a log never overwrite each
    // other's lines.
    void open(const std::string& path, OpenMode mode = OpenMode::Empty);
    void close();

    // Appends text to the pending line, writes it with a line break and flushes.
    // Safe from any thread.
    void print(const std::string& text);
    void printf(const char* format, ...) __attribute__((format(printf, 2, 3)));

    // Appends to the pending line without writing; the next print completes it.
    // Not locked: build a line on one thread while no other thread prints.
    void append(const std::string& text);
    void appendf(const char* format, ...) __attribute__((format(printf, 2, 3)));

    // Also copies every written line to stderr (for command-line tools).
    void setEcho(bool echo) { echo_ = echo; }

    // Formatted messages are cut to this many bytes, terminator included.
    static constexpr int kFormatBuffer = 1024;

private:
    int file_ = -1;
    std::string pending_;
    std::mutex lock_;
    bool echo_ = false;
};

// The process-wide log; a test puts another in force through LogService.
using LogService = ServiceSlot<Log>;
inline Log& gLog() { return LogService::get(); }
