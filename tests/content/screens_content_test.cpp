// The shipped screen documents of every language: each parses without an error
// with the language's own fonts, holds the controls the game looks for by name
// (and the score screens their controls in the order the game addresses them),
// fits the 800 x 600 screen space with every text and control inside it, and
// the German documents are ISO-8859-1 text.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <set>
#include <string>
#include <typeinfo>
#include <vector>

#include "ContentFiles.h"
#include "core/Service.h"
#include "render/Locale.h"
#include "support/LogCapture.h"
#include "ui/UIEdit.h"
#include "ui/UIImage.h"
#include "ui/UILayout.h"
#include "ui/UIManager.h"
#include "ui/UISelect.h"
#include "ui/UITextControls.h"
#include "ui/UITracker.h"

using namespace content;

namespace {

// Each kind stands for one control class that isKind tests with a dynamic_cast; Text means
// UINamedText and Link means UIHotLink.
enum class Kind { MenuItem, Link, Select, Tracker, Edit, DigitEdit, Text, Image };

// A control a screen must hold: the name findControl looks it up by, and the kind its object must
// be.
struct Wanted {
    const char* name;
    Kind kind;
};

struct Screen {
    const char* document;
    std::vector<Wanted> controls;
};

const std::vector<Screen>& screens() {
    // Built on the first call as a function-local static, so every test walks the same list in the
    // same order.
    static const std::vector<Screen> list = {
        {"mainmenu.yml",
         {{"onNewGameMenu", Kind::MenuItem},
          {"onScores", Kind::MenuItem},
          {"onOptions", Kind::MenuItem},
          {"onInfo1", Kind::MenuItem},
          {"onExit", Kind::MenuItem}}},
        {"newgame.yml",
         {{"gameLayout", Kind::Select},
          {"gameTileset", Kind::Select},
          {"thumbnail", Kind::Image},
          {"tiles", Kind::Text},
          {"author", Kind::Text},
          {"descr", Kind::Text},
          {"gameNumber", Kind::DigitEdit},
          {"randomSeed", Kind::Link},
          {"verdict", Kind::Text},
          {"message", Kind::Text},
          {"onNewGame", Kind::MenuItem},
          {"onMainMenu", Kind::MenuItem}}},
        {"cmenu.yml",
         {{"onContinue", Kind::MenuItem},
          {"onHint", Kind::MenuItem},
          {"onUndo", Kind::MenuItem},
          {"onAutoPlay", Kind::MenuItem},
          {"onShuffle", Kind::MenuItem},
          {"onRedo", Kind::MenuItem},
          {"onRestart", Kind::MenuItem},
          {"onNextGame", Kind::MenuItem},
          {"onNewGameMenu", Kind::MenuItem},
          {"onMainMenu", Kind::MenuItem},
          {"onExit2", Kind::MenuItem}}},
        {"emenu.yml",
         {{"onNextGame", Kind::MenuItem},
          {"onRestart", Kind::MenuItem},
          {"onNewGameMenu", Kind::MenuItem},
          {"onScores", Kind::MenuItem},
          {"onMainMenu", Kind::MenuItem},
          {"onExit2", Kind::MenuItem}}},
        {"info1.yml", {{"onInfo2", Kind::MenuItem}, {"onMainMenu", Kind::MenuItem}}},
        {"info2.yml", {{"onInfo1", Kind::MenuItem}, {"onInfo3", Kind::MenuItem}, {"onMainMenu", Kind::MenuItem}}},
        {"info3.yml", {{"version", Kind::Text}, {"onInfo2", Kind::MenuItem}, {"onMainMenu", Kind::MenuItem}}},
        {"scores.yml",
         {{"scoreLayout", Kind::Select},
          {"winnername", Kind::Edit},
          {"onScoresNewGame", Kind::MenuItem},
          {"onScoresNextGame", Kind::MenuItem},
          {"onScoresMainMenu", Kind::MenuItem}}},
        {"viewScores.yml", {{"scoreLayout", Kind::Select}, {"onMainMenu", Kind::MenuItem}}},
        {"options.yml",
         {{"language", Kind::Select},
          {"layout", Kind::Select},
          {"tileset", Kind::Select},
          {"background", Kind::Select},
          {"soundVol", Kind::Tracker},
          {"musicVol", Kind::Tracker},
          {"shadow", Kind::Select},
          {"bumpmap", Kind::Select},
          {"mipmap", Kind::Select},
          {"autorotate", Kind::Select},
          {"lightning", Kind::Select},
          {"winnable", Kind::Select},
          {"fullscreen", Kind::Select},
          {"resolution", Kind::Select},
          {"colorDepth", Kind::Select},
          {"refreshRate", Kind::Select},
          {"onOptionsOk", Kind::MenuItem},
          {"onOptionsApply", Kind::MenuItem},
          {"onOptionsCancel", Kind::MenuItem}}},
    };
    return list;
}

// A control of a class derived from the kind's class passes as well, since dynamic_cast accepts
// subclasses; a null control gives false for every kind.
bool isKind(const UIControl* c, Kind kind) {
    switch (kind) {
        case Kind::MenuItem:
            return dynamic_cast<const UIMenuItem*>(c) != nullptr;
        case Kind::Link:
            return dynamic_cast<const UIHotLink*>(c) != nullptr;
        case Kind::Select:
            return dynamic_cast<const UISelect*>(c) != nullptr;
        case Kind::Tracker:
            return dynamic_cast<const UITracker*>(c) != nullptr;
        case Kind::Edit:
            return dynamic_cast<const UIEdit*>(c) != nullptr;
        case Kind::DigitEdit:
            return dynamic_cast<const UIDigitEdit*>(c) != nullptr;
        case Kind::Text:
            return dynamic_cast<const UINamedText*>(c) != nullptr;
        case Kind::Image:
            return dynamic_cast<const UIImage*>(c) != nullptr;
    }
    // Reached only for a value outside the enumeration, since every case returns.
    return false;
}

// The languages each parameterised test runs for, and the order in which
// EveryLocaleHoldsTheSameTexts compares their locales; the first becomes the reference.
const char* const kLanguages[] = {"english", "german"};

// Loads a language's locale and screens with the game folder as the working
// folder (the locale names its fonts relative to it), at 800 x 600.
class ShippedScreens : public ::testing::TestWithParam<const char*> {
protected:
    // The working folder must change before the locale loads, or its relative font names would not
    // resolve; the screen size goes to the manager that managerInForce_ puts in force.
    void SetUp() override {
        // Kept so TearDown can put it back and later tests resolve relative paths as before.
        previous_ = std::filesystem::current_path();
        std::filesystem::current_path(gameDir());
        manager_.screenWidth = 800;
        manager_.screenHeight = 600;
        gLocale().load(folder() + "/locale.yml");
    }
    void TearDown() override { std::filesystem::current_path(previous_); }

    // The parameter is the language name, so "german" gives "ui/german".
    std::string folder() const { return "ui/" + std::string(GetParam()); }
    void load(UILayout& screen, const Screen& s) {
        // Cleared first so the log read afterwards holds only this document's messages; a failed
        // assertion here returns from load alone, and the calling test goes on.
        log_.clear();
        ASSERT_TRUE(screen.loadLayout(folder() + "/" + s.document)) << s.document;
    }

    // Collects what is logged while the fixture lives; tests read it with text() and empty it with
    // clear().
    support::LogCapture log_;

private:
    std::filesystem::path previous_;
    UIManager manager_;
    // Declared after manager_, so it is built after it and destroyed before it, and manager_ is
    // the UIManager service for the whole test.
    ScopedService<ServiceSlot<UIManager>, UIManager> managerInForce_{manager_};
};

TEST_P(ShippedScreens, ParseWithoutErrorsAndHoldTheNamedControls) {
    for (const Screen& s : screens()) {
        UILayout screen;
        load(screen, s);
        // No logged line may contain this phrase; on failure the whole log of the document is
        // printed.
        EXPECT_EQ(log_.text().find("Layout parser error"), std::string::npos) << s.document << ":\n" << log_.text();
        for (const Wanted& w : s.controls) {
            const UIControl* c = screen.findControl(w.name);
            // An assertion rather than an expectation, because typeid(*c) on the next line needs a
            // non-null control.
            ASSERT_NE(c, nullptr) << s.document << " has no control " << w.name;
            // typeid(*c).name() gives the control's dynamic class, in the compiler's own spelling,
            // for the message only.
            EXPECT_TRUE(isKind(c, w.kind)) << s.document << ": " << w.name << " is a " << typeid(*c).name();
        }
    }
}

TEST_P(ShippedScreens, FitTheScreenSpaceWithEveryControlInside) {
    for (const Screen& s : screens()) {
        UILayout screen;
        load(screen, s);
        EXPECT_GT(screen.width(), 100) << s.document;
        // The screen box must lie in 0..800 by 0..600, with half a unit of slack on the far edges
        // for float rounding.
        EXPECT_GE(screen.x(), 0) << s.document;
        EXPECT_GE(screen.y(), 0) << s.document;
        EXPECT_LE(screen.x() + screen.width(), 800.5f) << s.document;
        EXPECT_LE(screen.y() + screen.height(), 600.5f) << s.document;
        // Children are checked in the screen's own coordinates, from 0 to its width and height,
        // with half a unit of slack on each side; hidden controls are skipped.
        for (const UIControl* c : screen.children()) {
            if (!c->visible()) continue;
            EXPECT_GE(c->x(), -0.5f) << s.document << ": " << c->name();
            EXPECT_GE(c->y(), -0.5f) << s.document << ": " << c->name();
            EXPECT_LE(c->x() + c->width(), screen.width() + 0.5f) << s.document << ": " << c->name();
            EXPECT_LE(c->y() + c->height(), screen.height() + 0.5f) << s.document << ": " << c->name();
        }
        // Runs are checked on their left, right and bottom edges only, the bottom taken as screenY
        // plus the font size; their top is not checked.
        for (const TextRun* run : screen.textRuns()) {
            EXPECT_GE(run->screenX, -0.5f) << s.document << ": " << run->text;
            EXPECT_LE(run->screenX + run->width, screen.width() + 0.5f) << s.document << ": " << run->text;
            EXPECT_LE(run->screenY + run->font.size, screen.height() + 0.5f) << s.document << ": " << run->text;
        }
    }
}

// The score screens are filled by place: the layout list, then name, game
// number, hints and time of each of the ten rows.
TEST_P(ShippedScreens, ScoreScreensListTheLayoutsThenFourCellsPerRow) {
    for (const char* document : {"scores.yml", "viewScores.yml"}) {
        UILayout screen;
        ASSERT_TRUE(screen.loadLayout(folder() + "/" + document, false));
        const std::vector<UIControl*>& c = screen.children();
        // 41 is the layout list plus ten rows of four cells; the indexing below relies on it.
        ASSERT_GE(c.size(), 41u) << document;
        // The first child must be the list by class and by name at once.
        EXPECT_TRUE(dynamic_cast<UISelect*>(c[0]) && c[0]->name() == "scoreLayout") << document;
        // Children 1 to 40 must all be named texts; which cell of a row each one fills is not
        // checked.
        for (size_t i = 1; i <= 40; ++i)
            EXPECT_NE(dynamic_cast<UINamedText*>(c[i]), nullptr) << document << ": control " << i;
    }
}

// Every on/off switch and the display choice offer exactly two items: off, on.
TEST_P(ShippedScreens, OptionSwitchesOfferTwoItems) {
    UILayout screen;
    ASSERT_TRUE(screen.loadLayout(folder() + "/options.yml", false));
    for (const char* name : {"shadow", "bumpmap", "mipmap", "autorotate", "lightning", "winnable", "fullscreen"}) {
        const UISelect* s = screen.findControlAs<UISelect>(name);
        ASSERT_NE(s, nullptr) << name;
        // Exactly two options; which of them is off and which on is not checked.
        EXPECT_EQ(s->optionCount(), 2) << name;
    }
}

// Runs each ShippedScreens test once per language, the language name becoming the test's suffix,
// as in Languages/ShippedScreens.OptionSwitchesOfferTwoItems/german.
INSTANTIATE_TEST_SUITE_P(Languages, ShippedScreens, ::testing::ValuesIn(kLanguages),
                         [](const auto& info) { return std::string(info.param); });

// Words of a screen that a player reads: its texts and its controls' labels.
std::string wordsOf(const std::filesystem::path& file) {
    // Drops every character from a '<' through the next '>'; a lone '>' is dropped as well, so
    // "a<b>c>d" gives "acd", and an unclosed '<' drops the rest of the file.
    std::string text = readText(file), words;
    bool inTag = false;
    for (char ch : text) {
        if (ch == '<')
            inTag = true;
        else if (ch == '>')
            inTag = false;
        else if (!inTag)
            words += ch;
    }
    return words;
}

TEST(ScreenLanguages, EveryLanguageHasEveryScreenInItsOwnWords) {
    for (const Screen& s : screens()) {
        // Read from the game folder directly, since this plain test changes no working folder.
        std::string english = wordsOf(gameDir() / "ui/english" / s.document);
        std::string german = wordsOf(gameDir() / "ui/german" / s.document);
        ASSERT_FALSE(english.empty()) << s.document;
        // Only asks that the two differ at all, so one changed character anywhere passes.
        EXPECT_NE(english, german) << s.document << " is not translated";
    }
}

// ISO-8859-1: no C1 control bytes, and no 'Ã', the lead byte every UTF-8
// encoded umlaut or sharp s would leave behind.
TEST(ScreenLanguages, GermanDocumentsAreIso88591WithUmlauts) {
    int umlauts = 0;
    for (const std::string& file : listFiles(gameDir() / "ui/german")) {
        const std::vector<uint8_t> bytes = readBytes(gameDir() / "ui/german" / file);
        for (size_t i = 0; i < bytes.size(); ++i) {
            // The first offending byte ends the test, naming its file and offset.
            ASSERT_FALSE(bytes[i] >= 0x80 && bytes[i] <= 0x9F) << file << " byte " << i;
            ASSERT_NE(bytes[i], 0xC3) << file << " byte " << i << " looks like UTF-8";
            const std::string german = "\xE4\xF6\xFC\xC4\xD6\xDC\xDF";
            // The comparison yields 0 or 1, so each matching byte of any file adds one.
            umlauts += german.find(static_cast<char>(bytes[i])) != std::string::npos;
        }
    }
    // More than twenty such bytes across all German files shows the umlauts were written out
    // rather than replaced.
    EXPECT_GT(umlauts, 20);
}

// Keys in German texts are named as a German keyboard names them: Esc and
// Eingabetaste, not Escape and Enter.
TEST(ScreenLanguages, GermanTextsNameKeysTheGermanWay) {
    // \b on both sides matches whole words only, and the search is case-sensitive, so "enter" in
    // lower case or a longer word such as "Entertainment" passes.
    const std::regex english(R"re(\b(Escape|Enter|Return|Space|Backspace)\b)re");
    // Every file in the German folder, locale.yml included, not only the documents in screens().
    for (const std::string& file : listFiles(gameDir() / "ui/german")) {
        const std::string words = wordsOf(gameDir() / "ui/german" / file);
        std::smatch found;
        // On failure found holds the first English key name met.
        EXPECT_FALSE(std::regex_search(words, found, english)) << file << ": " << found.str();
    }
    // Plain substring searches; "Esc" also matches inside a longer word.
    EXPECT_NE(wordsOf(gameDir() / "ui/german/scores.yml").find("Eingabetaste"), std::string::npos);
    EXPECT_NE(wordsOf(gameDir() / "ui/german/info2.yml").find("Esc"), std::string::npos);
}

// Every text the game asks the locale for exists in every language.
TEST(ScreenLanguages, EveryLocaleHoldsTheSameTexts) {
    std::set<std::string> reference;
    bool first = true;
    for (const char* language : kLanguages) {
        // A full path under the game folder, since this test does not change the working folder.
        gLocale().load((gameDir() / "ui" / language / "locale.yml").string());
        std::set<std::string> names;
        // Only names with non-empty text count, so a name present with an empty text counts as
        // missing.
        for (const auto& [name, text] : gLocale().strings())
            if (!text.empty()) names.insert(name);
        for (const char* needed :
             {"random_bg", "congratulation", "new_score", "cannot_deal", "no_tileset_faces", "shuffle_failed",
              "no_winnable_deal", "verdict_winnable", "verdict_lost", "verdict_unknown", "i_game", "i_tiles", "i_pairs",
              "i_win", "i_time", "i_win_no", "i_win_yes", "i_win_unknown"})
            EXPECT_TRUE(names.count(needed)) << language << " lacks " << needed;
        // The first language's names become the reference, so the comparison holds trivially for
        // it and every later language must hold exactly the same set.
        if (first) reference = names;
        EXPECT_EQ(names, reference) << language;
        first = false;
    }
}

}  // namespace
