// The file layer: the game's paths use '\' as separator and are relative to the
// working folder; this maps them to the host and lists folders by pattern.
#pragma once

#include <functional>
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

// True when the path names an existing regular file.
bool isFile(const std::string& path);

// Reads a whole file; false when it cannot be opened or read.
bool readFile(const std::string& path, std::string& contents);

// Replaces a file with new contents so that a crash or a full disk never leaves
// a half-written file: writes a temporary file beside it, then renames it over.
// A missing folder is created only inside the player's folders of
// fileLocations() (created on first use); elsewhere the write fails.
bool writeFileAtomic(const std::string& path, const std::string& contents);

// Folder of the running executable (with a trailing '/'), or "" if unknown.
std::string programFolder();

// Whether a name can be a single file name inside a folder: not empty, not "."
// or "..", no '/' or '\' (either would lead out of the folder once the game's
// separators are mapped), no control characters.
bool isPlainFileName(const std::string& name);

// Where the program's files live. A program run from its build folder (content
// beside it) keeps everything in that folder, which becomes the working folder;
// an installed one reads its content from <prefix>/share/tessara and keeps the
// player's files in the XDG folders.
struct FileLocations {
    // Folder of the shipped content, made the working folder at start; "" keeps
    // the working folder.
    std::string content;
    // Folders (absolute, ending in '/') of config.yml; of scores.dat and saved
    // layouts; of log.txt. "" means the working folder.
    std::string config;
    std::string data;
    std::string state;

    bool operator==(const FileLocations&) const = default;
};

// Reads an environment variable ("" when unset).
using Environment = std::function<std::string(const char*)>;

// The process environment; HOME falls back to the password database's entry.
Environment processEnvironment();

// The folder <base>/tessara/ for an XDG variable: its value when it is an
// absolute path, else <HOME>/<fallback> (for example ".config"); "" when
// neither is usable. Relative values are ignored, as are values with a '\'.
std::string xdgFolder(const Environment& environment, const char* variable, const char* fallback);

// Decides the locations for the program in programFolder (ending in '/'):
// configs.yml beside it means a build folder; else configs.yml in
// programFolder/../share/tessara means an installed copy; else the program
// folder as in a build. isFile answers whether a file exists.
FileLocations chooseFileLocations(const std::string& programFolder,
                                  const std::function<bool(const std::string&)>& isFile,
                                  const Environment& environment);

// The locations in force for the process (all "" until the program sets them).
const FileLocations& fileLocations();
void setFileLocations(const FileLocations& locations);

// Creates a folder and its missing parents (the player's folders, mode 0700);
// true when it exists afterwards.
bool makeFolders(const std::string& folder);
