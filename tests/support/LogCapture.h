// The log of one test: a log of its own, written to a scratch file and put in
// force for the test's lifetime, so tests read what the code logged and never
// touch the process's own log.
#pragma once

#include <string>

#include "shell/Log.h"
#include "support/TempFolder.h"

namespace support {

class LogCapture {
public:
    LogCapture();
    ~LogCapture();

    // Everything logged so far.
    std::string text() const;
    // Whether one whole line reads exactly so.
    bool has(const std::string& line) const;
    // Forgets what was logged so far.
    void clear();

private:
    TempFolder folder_;
    Log log_;
    ScopedService<LogService, Log> inForce_;
};

}  // namespace support
