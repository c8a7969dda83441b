// A content catalogue: the sorted listing of one content folder (languages,
// layouts, backgrounds or tilesets). Settings store positions in it and write
// them back by catalogue name.
#pragma once

#include <string>
#include <vector>

// ASCII lower case ('A'..'Z' to 'a'..'z'); other bytes stay.
std::string toLowerAscii(const std::string& text);

// The catalogue name of a file name: cut at the first '.', then lower case.
std::string catalogueName(const std::string& fileName);

class Catalogue {
public:
    enum Kind { Files, Folders };

    Catalogue() = default;
    // Lists the folder named by the pattern (for example "layouts\*.qlw" or
    // "ui\*"): folder prefix = the pattern up to and including its last '\';
    // entries of the wanted kind only, "." and ".." skipped, sorted by bytes.
    // A name with a '\' is left out: in a game path it would name another folder.
    Catalogue(const std::string& pattern, Kind kind) { build(pattern, kind); }
    void build(const std::string& pattern, Kind kind);
    // Adds the entries of a second folder (the player's own files): an entry
    // whose catalogue name is already listed takes that entry's place, so each
    // name stays once; the rest join in byte order. The second folder's prefix
    // becomes prefix().
    void overlay(const std::string& pattern, Kind kind);

    int count() const { return static_cast<int>(names_.size()); }
    bool empty() const { return names_.empty(); }
    // The file name of entry i as found on disk; "" when i is out of range.
    const std::string& fileName(int i) const;
    // The folder prefix of entry i + its file name; "" when i is out of range.
    std::string path(int i) const;
    // The folder prefix of entry i; "" when i is out of range.
    const std::string& folder(int i) const;
    // The catalogue name of entry i; "" when i is out of range.
    std::string name(int i) const;
    // Position of the first entry whose catalogue name equals the lower-cased
    // name, or fallback when none does.
    int find(const std::string& name, int fallback) const;

    // The folder prefix of the last folder listed.
    const std::string& prefix() const { return prefix_; }
    const std::vector<std::string>& fileNames() const { return names_; }

private:
    // The entries of one folder of the wanted kind, sorted.
    static std::vector<std::string> list(const std::string& prefix, const std::string& pattern, Kind kind);
    void sortEntries();

    std::string prefix_;
    std::vector<std::string> names_;
    std::vector<std::string> prefixes_;  // the folder prefix of each entry
};
