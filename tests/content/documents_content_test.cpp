// The hand-written documents in the game folder: every language's locale names
// font files that the build made, and every shipped layout and tileset has a
// readable name and every shipped layout a description in every language.
#include <gtest/gtest.h>

#include <map>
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

// The new-game screen describes every shipped layout in the player's language:
// a locale text "layout_<name>" in each, German in German words.
TEST(Documents, EveryShippedLayoutIsDescribedInEveryLanguage) {
    std::map<std::string, std::map<std::string, std::string>> described;  // layout -> language -> text
    for (const std::string& language : languages()) {
        const std::string text = readText(gameDir() / "ui" / language / "locale.yml");
        for (const std::string& file : listFiles(gameDir() / "layouts")) {
            if (file.find(".qlw") == std::string::npos) continue;
            const std::string stem = file.substr(0, file.find('.'));
            const std::regex entry("<str name=\"layout_" + stem + "\">([^<]+)</str>");
            std::smatch found;
            EXPECT_TRUE(std::regex_search(text, found, entry)) << language << " does not describe " << file;
            if (!found.empty()) described[stem][language] = found[1];
        }
    }
    ASSERT_GE(described.size(), 10u);
    for (const auto& [layout, texts] : described) {
        if (texts.count("english") && texts.count("german")) {
            EXPECT_NE(texts.at("english"), texts.at("german")) << layout << " is not translated";
        }
    }
}

}  // namespace
