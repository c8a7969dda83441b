// The shipped locale documents: they read without errors, name their language
// code, declare the fonts, and every language has every text the program asks for.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "markup/XMLParser.h"
#include "render/Locale.h"

namespace {

const char* const kLanguages[] = {"english", "german"};
// The code each language folder declares, which the desktop's locale is matched against.
const std::map<std::string, std::string> kCodes = {{"english", "en"}, {"german", "de"}};

// The names the game, the information panel and the editor ask for.
const char* const kNeeded[] = {"random_bg",     "congratulation", "new_score",  "i_time",   "i_win",
                               "i_pairs",       "i_tiles",        "i_game",     "i_win_no", "i_win_yes",
                               "i_win_unknown", "e_loaded",       "e_notfound", "e_saved",  "e_parity"};

// Reads a locale document with the locale's vocabulary, keeping what it declares.
class LocaleReader : public XMLParser {
public:
    LocaleReader() {
        addTag(XMLTag("locale", {{"code", ""}}));
        addTag(XMLTag("font", {{"name", ""}, {"tex", ""}, {"dim", ""}}));
        addTag(XMLTag("str", {{"name", ""}}));
        addTag(XMLTag("map", {{"incoming", ""}}));
    }
    std::string code;
    std::map<std::string, std::pair<std::string, std::string>> fonts;
    std::map<std::string, std::string> strings;
    std::vector<std::string> errors;

protected:
    void onOpenTag(int id) override {
        if (id == 0) code = attribute(0, 0).value;
        if (id == 1) fonts[attribute(1, 0).value] = {attribute(1, 1).value, attribute(1, 2).value};
    }
    void onCloseTag(int id) override {
        if (id == 2) strings[attribute(2, 0).value] = text;
    }
    bool onError(const std::string& message) override {
        errors.push_back(message);
        return true;
    }
};

std::string localePath(const char* language) {
    return std::string(TESSARA_SOURCE_DIR) + "/data/ui/" + language + "/locale.yml";
}

TEST(LocaleData, EveryLanguageDeclaresTheFontsAndEveryText) {
    for (const char* language : kLanguages) {
        SCOPED_TRACE(language);
        LocaleReader reader;
        ASSERT_TRUE(reader.parseFile(localePath(language)));
        EXPECT_TRUE(reader.errors.empty()) << reader.errors.front();
        EXPECT_EQ(reader.code, kCodes.at(language));
        // The fonts the content build bakes into the game folder.
        for (const char* font : {"default", "menu", "bold", "mono"}) {
            std::string base = std::string("fonts\\") + font;
            EXPECT_EQ(reader.fonts[font], std::make_pair(base + ".tga", base + ".dim")) << font;
        }
        for (const char* name : kNeeded) {
            SCOPED_TRACE(name);
            ASSERT_EQ(reader.strings.count(name), 1u);
            EXPECT_FALSE(reader.strings[name].empty());
        }
        // The editor's texts are formats with the layout name as their one argument.
        for (const char* name : {"e_loaded", "e_notfound", "e_saved", "e_parity"}) {
            const std::string& format = reader.strings[name];
            size_t at = format.find('%');
            ASSERT_NE(at, std::string::npos) << name;
            EXPECT_EQ(format.compare(at, 2, "%s"), 0) << name;
            EXPECT_EQ(format.find('%', at + 1), std::string::npos) << name;
        }
    }
}

TEST(LocaleData, TheTableTranslatesContentNames) {
    YLocale locale;
    locale.load(localePath("german"));
    EXPECT_EQ(locale.str("i_win"), "L\xf6sbar: ");  // ISO-8859-1 bytes
    EXPECT_EQ(locale.translate("Castle"), "Burg in der D\xe4mmerung");
    EXPECT_EQ(locale.untranslate("Pyramide"), "default");
    EXPECT_EQ(locale.translate("Bridge"),
              "Br\xfc"
              "cke");
    locale.load(localePath("english"));
    EXPECT_EQ(locale.translate("Nebula"), "Nebula");
    EXPECT_EQ(locale.str("congratulation"), "Congratulations!");
}

}  // namespace
