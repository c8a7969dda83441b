// A scratch folder of one test: made empty and unique, removed with everything in
// it when the test ends. enter() makes it the working folder until then.
#pragma once

#include <string>

namespace support {

class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& path() const { return path_; }
    // The path of a file in the folder.
    std::string file(const std::string& name) const { return path_ + "/" + name; }
    // Makes the folder the working folder; the destructor returns to the old one.
    void enter();

private:
    std::string path_;
    std::string previous_;
};

}  // namespace support
