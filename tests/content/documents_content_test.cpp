// The hand-written documents in the game folder: every language's locale names
// font files that the build made, and every shipped layout and tileset has a
// readable name in every language.
#include <gtest/gtest.h>

#include <regex>

#include "ContentFiles.h"

using namespace content;

namespace {

std::vector<std::string> languages() {
    std::vector<std::string> out;
    for (const auto& entry : std::filesystem::directory_iterator(gameDir() / "ui"))
        if (entry.is_directory()) out.push_back(entry.path().filename().string());
    return out;
}

TEST(Documents, LocalesNameFontsThatExist) {
    ASSERT_FALSE(languages().empty());
    const std::regex font(R"re(<font name="([^"]*)" tex="([^"]*)" dim="([^"]*)")re");
    for (const std::string& language : languages()) {
        std::string text = readText(gameDir() / "ui" / language / "locale.yml");
        int fonts = 0;
        for (std::sregex_iterator it(text.begin(), text.end(), font), end; it != end; ++it, ++fonts) {
            EXPECT_TRUE(std::filesystem::is_regular_file(gamePath((*it)[2]))) << language << ": " << (*it)[2];
            EXPECT_EQ(std::filesystem::file_size(gamePath((*it)[3])), 21504u) << language << ": " << (*it)[3];
        }
        EXPECT_GE(fonts, 2) << language;
    }
}

TEST(Documents, EveryLayoutAndTilesetHasANameInEveryLanguage) {
    for (const std::string& language : languages()) {
        std::string text = readText(gameDir() / "ui" / language / "locale.yml");
        for (const char* folder : {"layouts", "tilesets"})
            for (const std::string& file : listFiles(gameDir() / folder)) {
                std::string stem = file.substr(0, file.find('.'));
                if (file.find(".qlw") == std::string::npos && file.find(".yml") == std::string::npos) continue;
                EXPECT_NE(text.find("<map incoming=\"" + stem + "\">"), std::string::npos)
                    << language << " has no name for " << folder << "/" << file;
            }
    }
}

}  // namespace
