// The working folder of a test made a game folder on the null platform: the
// built content's folders linked, a copy of configs.yml, an empty "music"
// folder (no music thread streams while the tests run) and a real "layouts"
// folder, so that a save never reaches the build's content. Header-only.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <vector>

namespace support {

// How the "layouts" folder holds the shipped layouts.
enum class ShippedLayouts { Copied, Linked };

// Fills the working folder from the game folder; fails, naming the first one
// missing, when any of the required files (paths in the game folder) is not
// there, that is when the content is not built.
inline ::testing::AssertionResult fillGameFolder(const std::filesystem::path& game,
                                                 std::initializer_list<const char*> required, ShippedLayouts layouts) {
    namespace fs = std::filesystem;
    for (const char* file : required)
        if (!fs::exists(game / file))
            return ::testing::AssertionFailure()
                   << "the game content is not built in " << game << " (target tessara_content): no " << file;
    for (const fs::directory_entry& entry : fs::directory_iterator(game)) {
        const std::string name = entry.path().filename().string();
        if (!entry.is_directory() || name == "layouts" || name == "music") continue;
        fs::create_directory_symlink(entry.path(), name);
    }
    fs::copy_file(game / "configs.yml", "configs.yml");
    fs::create_directory("music");
    if (layouts == ShippedLayouts::Copied) {
        fs::copy(game / "layouts", "layouts");
    } else {
        fs::create_directory("layouts");
        for (const fs::directory_entry& entry : fs::directory_iterator(game / "layouts"))
            fs::create_symlink(entry.path(), fs::path("layouts") / entry.path().filename());
    }
    return ::testing::AssertionSuccess();
}

// Writes bytes to a file, replacing it.
inline void writeBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace support
