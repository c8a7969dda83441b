// The file layer: the game's paths use '\' as separator and are relative to the
// working folder; this maps them to the host and lists folders by pattern.
#pragma once

#include <string>
#include <vector>

// Turns a game path ("layouts\default.qlw") into a host path ("layouts/default.qlw").
std::string nativePath(const std::string& path);

// True if the pattern ('*' any run, '?' one character) matches the whole name.
// Letters compare without regard to case, so content names written in any case
// (the documents say "Castle" for castle.jpg) find their files.
bool matchPattern(const std::string& pattern, const std::string& name);

// Lists the entries of a folder that match a pattern such as "layouts\*.qlw" or
// "ui\*": names only (no folder), "." and ".." skipped, sorted by their bytes.
// A missing folder gives an empty list.
std::vector<std::string> listFolder(const std::string& pattern);

// Reads a whole file; false when it cannot be opened or read.
bool readFile(const std::string& path, std::string& contents);

// Replaces a file with new contents so that a crash or a full disk never leaves
// a half-written file: writes a temporary file beside it, then renames it over.
bool writeFileAtomic(const std::string& path, const std::string& contents);

// Folder of the running executable (with a trailing '/'), or "" if unknown.
std::string programFolder();
