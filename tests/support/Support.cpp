/*
 * Backs the test helpers. TempFolder makes a unique folder with mkdtemp; enter() makes it the
 * working folder and remembers the old one. The destructor restores that folder and deletes the
 * tree, passing an error_code so failures are ignored. LogCapture writes the log into log.txt
 * inside its own folder, and text() rereads that file.
 */
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "support/LogCapture.h"
#include "support/TempFolder.h"

namespace support {

TempFolder::TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tessara_test_XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("could not make a scratch folder");
    path_ = pattern;
}

TempFolder::~TempFolder() {
    std::error_code error;
    if (!previous_.empty()) std::filesystem::current_path(previous_, error);
    std::filesystem::remove_all(path_, error);
}

void TempFolder::enter() {
    if (previous_.empty()) previous_ = std::filesystem::current_path().string();
    std::filesystem::current_path(path_);
}

LogCapture::LogCapture() : inForce_(log_) { log_.open(folder_.file("log.txt")); }

LogCapture::~LogCapture() { log_.close(); }

std::string LogCapture::text() const {
    std::ifstream in(folder_.file("log.txt"), std::ios::binary);
    std::stringstream contents;
    contents << in.rdbuf();
    return contents.str();
}

bool LogCapture::has(const std::string& line) const {
    // The leading newline lets the first line match, while "\n" + line + "\n" requires a whole
    // line: "ab" is not found in "xab\n".
    std::string all = "\n" + text();
    return all.find("\n" + line + "\n") != std::string::npos;
}

void LogCapture::clear() { log_.open(folder_.file("log.txt")); }

}  // namespace support
