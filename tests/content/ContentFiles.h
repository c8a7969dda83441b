// Helpers shared by the content tests: paths into the game folder, reading
// files, decoding pictures with stb_image, and the registered generators.
#pragma once

#include <cstdint>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "support/TempFolder.h"

namespace content {

struct Tool {
    std::string name;  // the generator's target name
    std::string path;  // its executable; run as `path OUTPUT_FOLDER`
};

inline void PrintTo(const Tool& tool, std::ostream* os) { *os << tool.name; }

// Every generator that tools/ registered with the build.
const std::vector<Tool>& tools();

// The game folder, and a path inside it given with '/' or '\'.
std::filesystem::path gameDir();
std::filesystem::path gamePath(const std::string& relative);

std::vector<uint8_t> readBytes(const std::filesystem::path& path);
std::string readText(const std::filesystem::path& path);
// Files below a folder, as sorted relative paths.
std::vector<std::string> listFiles(const std::filesystem::path& folder);

// A decoded picture: RGBA, 8 bits per channel; `channels` is what the file holds.
struct Picture {
    int width = 0, height = 0, channels = 0;
    std::vector<uint8_t> rgba;
    bool ok() const { return width > 0 && height > 0; }
    const uint8_t* at(int x, int y) const { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
};
Picture decode(const std::filesystem::path& path);

// A fresh, empty temporary folder, removed when the object goes away.
using TempDir = support::TempFolder;

// The value of attribute `name` in the first tag of `text` that starts with `tag`
// (for example "<texture"), or "" when there is none.
std::string attribute(const std::string& text, const std::string& tag, const std::string& name);

}  // namespace content
