/*
 * Builds catalogues from folder listings. list filters one listing by kind, build takes a single
 * folder, and overlay merges a second folder over it by catalogue name. sortEntries reorders names
 * and their folder prefixes together, so the two vectors stay paired index by index. The accessors
 * answer out-of-range positions with empty strings.
 */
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

// A name without '.' stays whole: "Default.qlw" gives "default", "README" gives "readme".
std::string catalogueName(const std::string& fileName) { return toLowerAscii(fileName.substr(0, fileName.find('.'))); }

namespace {

std::string prefixOf(const std::string& pattern) {
    size_t slash = pattern.rfind('\\');
    return slash == std::string::npos ? std::string() : pattern.substr(0, slash + 1);
}

}  // namespace

std::vector<std::string> Catalogue::list(const std::string& prefix, const std::string& pattern, Kind kind) {
    std::vector<std::string> entries;
    for (const std::string& entry : listFolder(pattern)) {
        if (entry.find('\\') != std::string::npos) continue;
        std::error_code error;
        // With the error_code overload a failed check reads as not a folder, so such an entry is
        // listed among the files.
        bool folder = std::filesystem::is_directory(nativePath(prefix + entry), error);
        if (folder == (kind == Folders)) entries.push_back(entry);
    }
    return entries;
}

void Catalogue::sortEntries() {
    std::vector<size_t> order(names_.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    // Byte order, so upper-case names sort before lower-case ones.
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return names_[a] < names_[b]; });
    std::vector<std::string> names, prefixes;
    for (size_t i : order) {
        names.push_back(names_[i]);
        prefixes.push_back(prefixes_[i]);
    }
    names_ = std::move(names);
    prefixes_ = std::move(prefixes);
}

void Catalogue::build(const std::string& pattern, Kind kind) {
    prefix_ = prefixOf(pattern);
    names_ = list(prefix_, pattern, kind);
    prefixes_.assign(names_.size(), prefix_);
    sortEntries();
}

void Catalogue::overlay(const std::string& pattern, Kind kind) {
    prefix_ = prefixOf(pattern);
    for (const std::string& entry : list(prefix_, pattern, kind)) {
        // The lookup also sees entries appended earlier in this loop, so of two player files
        // differing only in case the later one stays.
        int same = find(catalogueName(entry), -1);
        if (same >= 0) {
            names_[same] = entry;
            prefixes_[same] = prefix_;
        } else {
            names_.push_back(entry);
            prefixes_.push_back(prefix_);
        }
    }
    sortEntries();
}

const std::string& Catalogue::fileName(int i) const {
    // A static empty string, so the returned reference stays valid.
    static const std::string none;
    return i >= 0 && i < count() ? names_[i] : none;
}

const std::string& Catalogue::folder(int i) const {
    static const std::string none;
    return i >= 0 && i < count() ? prefixes_[i] : none;
}

std::string Catalogue::path(int i) const { return i >= 0 && i < count() ? prefixes_[i] + names_[i] : std::string(); }

std::string Catalogue::name(int i) const { return i >= 0 && i < count() ? catalogueName(names_[i]) : std::string(); }

int Catalogue::find(const std::string& name, int fallback) const {
    // Only lower-cased, not cut at '.', so "default.qlw" finds nothing while "DEFAULT" finds
    // default.qlw.
    std::string wanted = toLowerAscii(name);
    for (int i = 0; i < count(); ++i)
        if (catalogueName(names_[i]) == wanted) return i;
    return fallback;
}
