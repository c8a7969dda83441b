/*
 * Maps the game's backslash paths onto POSIX files and keeps the process-wide choice of folders.
 * Reading, listing and testing files only convert the separator. writeFileAtomic checks a missing
 * parent against the locations set through setFileLocations before creating it with makeFolders,
 * so those locations must be set before writing into player folders that do not exist yet.
 * chooseFileLocations decides the locations from a program folder, a file test and an environment
 * supplied by the caller, so tests can drive it without the real disk or environment.
 */
#include "platform/Files.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

std::string nativePath(const std::string& path) {
    std::string out = path;
    // Only the separator changes; case, ".." and a leading '/' pass through unchanged.
    std::replace(out.begin(), out.end(), '\\', '/');
    return out;
}

bool matchPattern(const std::string& pattern, const std::string& name) {
    // Iterative wildcard match with one backtrack point: linear in practice and
    // never recursive, whatever the pattern.
    size_t p = 0, n = 0, starP = std::string::npos, starN = 0;
    auto same = [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
    };
    // Example: with pattern "*.qlw" and name "a.qlw", the '*' records p 0 and n 0. Then 'a' fails
    // against '.', so the star takes one more character (n 1), and the rest matches to the end.
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || (pattern[p] != '*' && same(pattern[p], name[n])))) {
            ++p;
            ++n;
        } else if (p < pattern.size() && pattern[p] == '*') {
            starP = p++;
            starN = n;
        } else if (starP != std::string::npos) {
            // Retries with the latest '*' swallowing one more character of the name; earlier stars
            // are never revisited.
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    // Trailing stars match the empty remainder, so "abc*" matches "abc".
    return p == pattern.size();
}

std::vector<std::string> listFolder(const std::string& pattern) {
    std::string path = nativePath(pattern);
    size_t slash = path.rfind('/');
    // Examples: "layouts\*.qlw" looks in "layouts" for "*.qlw", "/x" looks in "/" for "x", and "*"
    // looks in "." for "*".
    std::string folder = slash == std::string::npos ? std::string(".")
                         : slash == 0               ? std::string("/")
                                                    : path.substr(0, slash);
    std::string filePattern = slash == std::string::npos ? path : path.substr(slash + 1);

    std::vector<std::string> names;
    std::error_code error;
    fs::directory_iterator it(folder, error), end;
    // An error opening the folder gives an empty list; an error during iteration stops it, keeping
    // the names found so far.
    for (; !error && it != end; it.increment(error)) {
        std::string name = it->path().filename().string();
        if (name == "." || name == "..") continue;
        if (matchPattern(filePattern, name)) names.push_back(name);
    }
    // std::string ordering is by byte, so "Readme" sorts before "a".
    std::sort(names.begin(), names.end());
    return names;
}

bool isFile(const std::string& path) {
    std::error_code error;
    return fs::is_regular_file(nativePath(path), error);
}

bool readFile(const std::string& path, std::string& contents) {
    // Cleared first; a read error part way through returns false and leaves the bytes read so far.
    contents.clear();
    std::FILE* file = std::fopen(nativePath(path).c_str(), "rb");
    if (!file) return false;
    char buffer[65536];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) contents.append(buffer, got);
    bool ok = !std::ferror(file);
    std::fclose(file);
    return ok;
}

namespace {

FileLocations& locationsInForce() {
    static FileLocations locations;
    return locations;
}

// True when folder lies inside one of the player's folders now in force.
bool insidePlayerFolder(const fs::path& folder) {
    const FileLocations& where = locationsInForce();
    // The trailing '/' makes the prefix test match whole folder names. With base "/h/tessara/",
    // both "/h/tessara" and "/h/tessara/sub" match, but "/h/tessara2" does not.
    const std::string text = folder.lexically_normal().string() + "/";
    for (const std::string* base : {&where.config, &where.data, &where.state})
        if (!base->empty() && text.compare(0, base->size(), *base) == 0) return true;
    return false;
}

}  // namespace

bool writeFileAtomic(const std::string& path, const std::string& contents) {
    std::string target = nativePath(path);
    fs::path parent = fs::path(target).parent_path();
    std::error_code error;
    // Outside the player's folders a missing parent stays missing, and the fopen below then fails.
    if (!parent.empty() && !fs::exists(parent, error) && insidePlayerFolder(parent)) makeFolders(parent.string());
    // The temporary sits in the same folder as the target, so rename replaces the target in one
    // step.
    std::string temporary = target + ".tmp";
    std::FILE* file = std::fopen(temporary.c_str(), "wb");
    if (!file) return false;
    bool ok = std::fwrite(contents.data(), 1, contents.size(), file) == contents.size();
    // Each step runs even after an earlier one failed, because the call comes before && ok, so the
    // file is always closed. fsync puts the bytes on disk before the rename can make them the
    // file's contents.
    ok = (std::fflush(file) == 0) && ok;
    ok = (fsync(fileno(file)) == 0) && ok;
    ok = (std::fclose(file) == 0) && ok;
    if (ok) ok = std::rename(temporary.c_str(), target.c_str()) == 0;
    // On any failure the old file stays as it was, and the temporary is removed.
    if (!ok) std::remove(temporary.c_str());
    return ok;
}

std::string programFolder() {
    std::error_code error;
    // /proc/self/exe is the Linux link to the running executable; when it cannot be read, the
    // folder is unknown.
    fs::path exe = fs::read_symlink("/proc/self/exe", error);
    if (error) return "";
    std::string folder = exe.parent_path().string();
    return folder.empty() ? "" : folder + "/";
}

bool isPlainFileName(const std::string& name) {
    if (name.empty() || name == "." || name == "..") return false;
    for (char c : name)
        if (c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return false;
    return true;
}

Environment processEnvironment() {
    return [](const char* name) -> std::string {
        const char* value = std::getenv(name);
        // An empty value counts as unset.
        if (value && *value) return value;
        if (std::string(name) == "HOME") {
            // When HOME is unset or empty, the account's home folder comes from getpwuid.
            const passwd* entry = getpwuid(getuid());
            if (entry && entry->pw_dir) return entry->pw_dir;
        }
        return std::string();
    };
}

std::string xdgFolder(const Environment& environment, const char* variable, const char* fallback) {
    // Only absolute values count; a '\' would turn into a separator on the way
    // through the game's paths.
    auto usable = [](const std::string& path) {
        return !path.empty() && path[0] == '/' && path.find('\\') == std::string::npos;
    };
    std::string base = environment(variable);
    if (!usable(base)) {
        std::string home = environment("HOME");
        if (!usable(home)) return std::string();
        // Example: with XDG_DATA_HOME unset, HOME "/home/u" and fallback ".local/share", the
        // result is "/home/u/.local/share/tessara/". lexically_normal also removes doubled slashes
        // and "." parts.
        base = home + "/" + fallback;
    }
    std::string folder = (fs::path(base) / "tessara").lexically_normal().string();
    return folder + "/";
}

FileLocations chooseFileLocations(const std::string& programFolder,
                                  const std::function<bool(const std::string&)>& isFile,
                                  const Environment& environment) {
    FileLocations where;
    where.content = programFolder;
    // An unknown program folder, or configs.yml beside the program, keeps content there and leaves
    // config, data and state at "", the working folder.
    if (programFolder.empty() || isFile(programFolder + "configs.yml")) return where;
    // Example: "/usr/bin/" gives "/usr/share/tessara/".
    std::string shared = (fs::path(programFolder) / ".." / "share" / "tessara").lexically_normal().string() + "/";
    // Without content in either place, the build layout is still returned, with content in the
    // program folder.
    if (!isFile(shared + "configs.yml")) return where;
    where.content = shared;
    where.config = xdgFolder(environment, "XDG_CONFIG_HOME", ".config");
    where.data = xdgFolder(environment, "XDG_DATA_HOME", ".local/share");
    where.state = xdgFolder(environment, "XDG_STATE_HOME", ".local/state");
    return where;
}

const FileLocations& fileLocations() { return locationsInForce(); }

// Replaces the whole set; writeFileAtomic checks parents against the new folders from its next
// call.
void setFileLocations(const FileLocations& locations) { locationsInForce() = locations; }

bool makeFolders(const std::string& folder) {
    std::error_code error;
    fs::path path = fs::path(nativePath(folder)).lexically_normal();
    // The parents one at a time, so that new folders are private to the player.
    fs::path built;
    // For "/a/b" the parts are "/", "a" and "b". The root exists, so only a missing "/a" and
    // "/a/b" are made, each with mode 0700 as narrowed by the umask.
    for (const fs::path& part : path) {
        built /= part;
        if (built.empty() || fs::exists(built, error)) continue;
        // EEXIST is accepted for a folder that appeared between the exists test and mkdir.
        if (::mkdir(built.c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
    // A file with the same name passes the exists test above, so the result checks for a folder.
    return fs::is_directory(path, error);
}
