#include "markup/Catalogue.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "platform/Files.h"

std::string toLowerAscii(const std::string& text) {
    std::string out = text;
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

std::string catalogueName(const std::string& fileName) { return toLowerAscii(fileName.substr(0, fileName.find('.'))); }

void Catalogue::build(const std::string& pattern, Kind kind) {
    size_t slash = pattern.rfind('\\');
    prefix_ = slash == std::string::npos ? std::string() : pattern.substr(0, slash + 1);
    names_.clear();
    for (const std::string& entry : listFolder(pattern)) {
        std::error_code error;
        bool folder = std::filesystem::is_directory(nativePath(prefix_ + entry), error);
        if (folder == (kind == Folders)) names_.push_back(entry);
    }
    std::sort(names_.begin(), names_.end());
}

const std::string& Catalogue::fileName(int i) const {
    static const std::string none;
    return i >= 0 && i < count() ? names_[i] : none;
}

std::string Catalogue::path(int i) const { return i >= 0 && i < count() ? prefix_ + names_[i] : std::string(); }

std::string Catalogue::name(int i) const { return i >= 0 && i < count() ? catalogueName(names_[i]) : std::string(); }

int Catalogue::find(const std::string& name, int fallback) const {
    std::string wanted = toLowerAscii(name);
    for (int i = 0; i < count(); ++i)
        if (catalogueName(names_[i]) == wanted) return i;
    return fallback;
}
