// The options screen: filled from the configuration, taken back into it in
// order, the display-mode lists, the volumes and background at once, and what
// the game is asked to rebuild. The shipped screens of both languages are used.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "game/Catalogues.h"
#include "game/Options.h"
#include "markup/Init.h"
#include "render/Locale.h"
#include "render/ModeList.h"
#include "sound/Sound.h"
#include "support/TempFolder.h"
#include "support/UITestSupport.h"
#include "ui/UILayout.h"
#include "ui/UISelect.h"
#include "ui/UITracker.h"

namespace {

// Every OptionsTest test runs once per language, loading that language's shipped options screen.
const char* const kLanguages[] = {"english", "german"};

// A content folder with two languages, three layouts, two backgrounds and two
// tilesets; a display offering two sizes, two depths of each and three rates
// of 1024x768 at 32 bits; the shipped options screen with its lists filled.
class OptionsTest : public uitest::UITest, public ::testing::WithParamInterface<const char*> {
protected:
    // Each content file holds a single "x"; the locale defines only random_bg. The mode list gets
    // six entries at 800x600 and 1024x768, plus 1280x1024:32@75 passed apart from them as the
    // second argument.
    OptionsTest() {
        folder.enter();
        for (const char* dir : {"ui/english", "ui/german", "backgrounds", "layouts", "tilesets"})
            std::filesystem::create_directories(dir);
        for (const char* file :
             {"layouts/castle.qlw", "layouts/default.qlw", "layouts/pyramid.qlw", "backgrounds/castle.jpg",
              "backgrounds/sea.jpg", "tilesets/buddy.yml", "tilesets/celestial.yml"})
            std::ofstream(file) << "x";
        config = std::make_unique<Init>();
        locale.parse("<locale><str name=\"random_bg\">Random</str></locale>");
        modes.assign(
            {
                {800, 600, 60, 16, true},
                {800, 600, 60, 32, true},
                {1024, 768, 60, 16, true},
                {1024, 768, 60, 32, true},
                {1024, 768, 75, 32, true},
                {1024, 768, 85, 32, true},
            },
            {1280, 1024, 75, 32, true});
    }

    // Loads the screen for the test's language once the base fixture is set up.
    void SetUp() override {
        UITest::SetUp();
        loadScreen(GetParam());
    }

    void loadScreen(const std::string& language) {
        // The layout is built with the recorder, which the tests read for the changes controls
        // report.
        screen = std::make_unique<UILayout>(&recorder);
        ASSERT_TRUE(
            screen->loadLayout(std::string(TESSARA_SOURCE_DIR) + "/data/ui/" + language + "/options.yml", false));
        // The lookup finds only the options screen, so only its lists are filled from the
        // configuration and the locale.
        fillSelectLists(*config, locale,
                        [this](const std::string& name) { return name == kOptionsScreen ? screen.get() : nullptr; });
    }

    // A missing control fails the test but returns the placeholder, so the rest of the test still
    // runs.
    UISelect& list(const char* name) {
        UISelect* found = screen->findControlAs<UISelect>(name);
        EXPECT_NE(found, nullptr) << name;
        return found ? *found : missing;
    }
    UITracker& slider(const char* name) {
        UITracker* found = screen->findControlAs<UITracker>(name);
        EXPECT_NE(found, nullptr) << name;
        return found ? *found : missingSlider;
    }
    // False when the control is missing or hidden.
    bool shown(const char* name) { return screen->findControl(name) && screen->findControl(name)->visible(); }

    // The actions record their calls, in order.
    OptionsActions recordingActions() {
        // Each action logs a line with the configuration value at the moment it runs. The tests
        // therefore see both the order of the calls and what applyOptions had written before each.
        OptionsActions actions;
        actions.loadTileset = [this] { calls.push_back("tileset " + std::to_string(config->tilesetIndex)); };
        actions.loadLayout = [this] { calls.push_back("layout " + std::to_string(config->layoutIndex)); };
        actions.renewSwitches = [this] { calls.push_back(config->shadow ? "switches shadow" : "switches"); };
        actions.rebuildWindow = [this] { calls.push_back("window " + config->mode); };
        return actions;
    }
    // Takes the screen into config against the test's mode list, with the recording actions.
    OptionsResult apply() { return applyOptions(screen.get(), *config, modes, recordingActions()); }

    // The player picks an item of a mode list; the game runs its reaction.
    void choose(const char* name, const std::string& item) {
        list(name).selectByText(item);
        ASSERT_EQ(list(name).selectedText(), item) << name;
        const std::string which = name;
        // Only resolution and colour depth have a reaction; picking a refresh rate just selects
        // it.
        if (which == "resolution") resolutionChosen(screen.get(), modes);
        if (which == "colorDepth") colorDepthChosen(screen.get(), modes);
    }
    void chooseFullscreen(bool on) {
        // Item 1 of the fullscreen list is full screen and item 0 a window; fullscreenChosen then
        // shows or hides the mode lists, as AWindowHidesTheModeLists checks.
        list("fullscreen").setIndex(on ? 1 : 0);
        fullscreenChosen(screen.get());
    }

    support::TempFolder folder;
    SoundSystem sound;
    ScopedService<SoundService, SoundSystem> soundInForce{sound};
    std::unique_ptr<Init> config;
    YLocale locale;
    XModeList modes;
    std::unique_ptr<UILayout> screen;
    std::vector<std::string> calls;
    // Placeholders returned by list() and slider() for a missing control; they belong to no
    // layout.
    UISelect missing{nullptr, "", 0, false, Color(), Color()};
    UITracker missingSlider{nullptr, "", 0, 0, Color(), Color(), Color()};
};

// The values of a configuration that the screen shows.
struct Values {
    // Field by field, what the screen shows. Booleans are list items 0 and 1, and background is
    // the list item, 0 being the random choice.
    int language, layout, tileset, background;
    float soundVolume, musicVolume;
    bool shadow, bumpmap, mipmap, autorotate, lightning, winnable, fullscreen;
    const char* mode;
};
void setValues(Init& c, const Values& v) {
    c.languageIndex = v.language;
    c.layoutIndex = v.layout;
    c.tilesetIndex = v.tileset;
    c.backgroundChoice = v.background;
    c.soundVolume = v.soundVolume;
    c.musicVolume = v.musicVolume;
    c.shadow = v.shadow;
    c.bumpmap = v.bumpmap;
    c.mipmap = v.mipmap;
    c.autorotate = v.autorotate;
    c.lightning = v.lightning;
    c.winnable = v.winnable;
    c.fullscreen = v.fullscreen;
    c.mode = v.mode;
}
// Two configurations that differ in every value the screen shows.
const Values kFirst{1, 2, 1, 2, 0.25f, 0.5f, true, false, true, false, true, false, true, "1024x768:32@75"};
// A mode reads width x height, a colon, the bits, then @ and the rate. kFirst is full screen at
// 1024x768:32@75 and kSecond a window at 800x600:16@60, both in the mode list.
const Values kSecond{0, 0, 0, 0, 1.0f, 0.0f, false, true, false, true, false, true, false, "800x600:16@60"};

TEST_P(OptionsTest, EveryControlShowsItsValueAndIsTakenBack) {
    // Both directions, so every value, booleans included, is seen changing each way.
    const std::pair<Values, Values> orders[] = {{kFirst, kSecond}, {kSecond, kFirst}};
    for (const auto& [from, into] : orders) {
        setValues(*config, from);
        fillOptions(screen.get(), *config, modes);
        SCOPED_TRACE(config->mode);
        struct Shown {
            const char* control;
            int item;
        } shownItems[] = {
            {"language", config->languageIndex}, {"layout", config->layoutIndex},
            {"tileset", config->tilesetIndex},   {"background", config->backgroundChoice},
            {"shadow", config->shadow},          {"bumpmap", config->bumpmap},
            {"mipmap", config->mipmap},          {"autorotate", config->autorotate},
            {"lightning", config->lightning},    {"winnable", config->winnable},
            {"fullscreen", config->fullscreen},
        };
        for (const Shown& s : shownItems) EXPECT_EQ(list(s.control).selectedIndex(), s.item) << s.control;
        EXPECT_FLOAT_EQ(slider("soundVol").value(), config->soundVolume);
        EXPECT_FLOAT_EQ(slider("musicVol").value(), config->musicVolume);
        // chosenModeText builds the mode text from the three mode lists.
        EXPECT_EQ(chosenModeText(screen.get()), config->mode);
        // Filling is not the player's doing: no control reported a change (the
        // initial focus may be reported).
        EXPECT_EQ(recorder.count(0), 0);
        EXPECT_EQ(recorder.count(2), 0);

        // Taken into a configuration holding the other values, the screen
        // gives back what it showed (volumes and background are taken at once).
        Init expected;
        setValues(expected, from);
        setValues(*config, into);
        apply();
        EXPECT_EQ(config->languageIndex, expected.languageIndex);
        EXPECT_EQ(config->layoutIndex, expected.layoutIndex);
        EXPECT_EQ(config->tilesetIndex, expected.tilesetIndex);
        EXPECT_EQ(config->shadow, expected.shadow);
        EXPECT_EQ(config->bumpmap, expected.bumpmap);
        EXPECT_EQ(config->mipmap, expected.mipmap);
        EXPECT_EQ(config->autorotate, expected.autorotate);
        EXPECT_EQ(config->lightning, expected.lightning);
        EXPECT_EQ(config->winnable, expected.winnable);
        EXPECT_EQ(config->fullscreen, expected.fullscreen);
        EXPECT_EQ(config->mode, expected.mode);
        // apply does not take the background or the volumes, so config still holds into's values
        // for them until these calls; each returns true here.
        EXPECT_TRUE(backgroundChosen(screen.get(), *config));
        EXPECT_EQ(config->backgroundChoice, expected.backgroundChoice);
        EXPECT_TRUE(takeSoundVolume(screen.get(), *config));
        EXPECT_TRUE(takeMusicVolume(screen.get(), *config));
        EXPECT_FLOAT_EQ(config->soundVolume, expected.soundVolume);
        EXPECT_FLOAT_EQ(config->musicVolume, expected.musicVolume);
    }
}

// On kSecond, the player changes the tileset, layout, shadow, full screen and language.
TEST_P(OptionsTest, ApplyRunsItsStepsInOrderAndReportsTheLanguage) {
    setValues(*config, kSecond);
    fillOptions(screen.get(), *config, modes);
    list("tileset").setIndex(1);
    list("layout").setIndex(2);
    list("shadow").setIndex(1);
    chooseFullscreen(true);
    list("language").setIndex(1);
    const OptionsResult result = apply();
    // The window keeps 800x600:16@60 because only the full-screen flag changed. The language
    // change runs no action and is only reported in the result.
    EXPECT_EQ(calls, (std::vector<std::string>{"tileset 1", "layout 2", "switches shadow", "window 800x600:16@60"}));
    EXPECT_TRUE(result.tilesetChanged && result.layoutChanged && result.windowRebuilt);
    EXPECT_TRUE(result.languageChanged);
    EXPECT_EQ(config->languageIndex, 1);

    // Applying again changes nothing: only the switches are handed over.
    calls.clear();
    const OptionsResult again = apply();
    EXPECT_EQ(calls, (std::vector<std::string>{"switches shadow"}));
    EXPECT_FALSE(again.tilesetChanged || again.layoutChanged || again.windowRebuilt || again.languageChanged);
}

// A key press moves the layout list off item 2 without touching config. Filling again brings back
// item 2, and the configuration's text stays as saved.
TEST_P(OptionsTest, CancelLeavesTheLayout) {
    setValues(*config, kFirst);
    const std::string saved = config->documentText();
    fillOptions(screen.get(), *config, modes);
    // The player steps the layout list, then cancels: the screen is filled again.
    list("layout").onKeyDown(39);
    ASSERT_NE(list("layout").selectedIndex(), config->layoutIndex);
    fillOptions(screen.get(), *config, modes);
    EXPECT_EQ(list("layout").selectedIndex(), 2);
    EXPECT_EQ(config->layoutIndex, 2);
    EXPECT_EQ(config->documentText(), saved);
    // OK afterwards keeps the layout too.
    apply();
    EXPECT_EQ(config->layoutIndex, 2);
    // kFirst has shadow on, so the switches action runs; no layout action follows because the
    // index is unchanged.
    EXPECT_EQ(calls, (std::vector<std::string>{"switches shadow"}));
}

TEST_P(OptionsTest, TheWindowIsRebuiltOnlyForAnotherModeOrFullScreenFlag) {
    // Each case fills the screen from a stored mode and flag, may pick a size or rate, sets the
    // flag and applies. A rebuild happens when the flag changes, or when full screen stays on with
    // another mode; a new size in a window is stored without one. A stored mode lacking its rate,
    // "1024x768:32", comes back as "1024x768:32@75" without a rebuild. 800x600 at 32 bits offers
    // only rate 60.
    struct Case {
        const char* what;
        bool fullscreen;
        const char* mode;  // as the configuration holds it
        bool chooseFullscreen;
        const char* resolution;  // nullptr: as shown
        const char* rate;        // nullptr: as shown
        bool rebuilt;
        const char* modeAfter;
    } cases[] = {
        {"same values, full screen", true, "1024x768:32@75", true, nullptr, nullptr, false, "1024x768:32@75"},
        {"same values, window", false, "1024x768:32@75", false, nullptr, nullptr, false, "1024x768:32@75"},
        {"the stored mode without its rate", true, "1024x768:32", true, nullptr, nullptr, false, "1024x768:32@75"},
        {"full screen, same mode", false, "1024x768:32@75", true, nullptr, nullptr, true, "1024x768:32@75"},
        {"to a window", true, "1024x768:32@75", false, nullptr, nullptr, true, "1024x768:32@75"},
        {"another rate", true, "1024x768:32@75", true, nullptr, "85", true, "1024x768:32@85"},
        {"another size", true, "1024x768:32@75", true, "800x600", nullptr, true, "800x600:32@60"},
        {"another size, kept in a window", false, "1024x768:32@75", false, "800x600", nullptr, false, "800x600:32@60"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        config->fullscreen = c.fullscreen;
        config->mode = c.mode;
        calls.clear();
        fillOptions(screen.get(), *config, modes);
        if (c.resolution) choose("resolution", c.resolution);
        if (c.rate) choose("refreshRate", c.rate);
        chooseFullscreen(c.chooseFullscreen);
        const OptionsResult result = apply();
        EXPECT_EQ(result.windowRebuilt, c.rebuilt);
        // Two calls when rebuilt (switches, then window), one (switches) otherwise.
        EXPECT_EQ(calls.size(), c.rebuilt ? 2u : 1u);
        EXPECT_EQ(config->fullscreen, c.chooseFullscreen);
        EXPECT_EQ(config->mode, c.modeAfter);
    }
}

// The list offers 800x600 at 16 and 32 bits with rate 60, 1024x768 at 16 bits with rate 60, and
// 1024x768 at 32 bits with rates 60, 75 and 85.
TEST_P(OptionsTest, ModeListsFollowTheChosenResolutionAndDepth) {
    config->mode = "1024x768:32@85";
    fillOptions(screen.get(), *config, modes);
    EXPECT_EQ(list("resolution").options(), (std::vector<std::string>{"800x600", "1024x768"}));
    EXPECT_EQ(list("colorDepth").options(), (std::vector<std::string>{"16 bits", "32 bits"}));
    EXPECT_EQ(list("refreshRate").options(), (std::vector<std::string>{"60", "75", "85"}));
    EXPECT_EQ(list("refreshRate").selectedText(), "85");

    // The depth stays when the new size offers it; one rate leaves no choice.
    choose("resolution", "800x600");
    EXPECT_EQ(list("colorDepth").selectedText(), "32 bits");
    // 800x600 at 32 bits has only rate 60, so the rate list holds just that and is hidden.
    EXPECT_EQ(list("refreshRate").options(), (std::vector<std::string>{"60"}));
    EXPECT_FALSE(shown("refreshRate"));
    choose("colorDepth", "16 bits");
    choose("resolution", "1024x768");
    EXPECT_EQ(list("colorDepth").selectedText(), "16 bits");
    EXPECT_FALSE(shown("refreshRate"));
    // Back at a depth with three rates, the rates are offered again.
    choose("colorDepth", "32 bits");
    EXPECT_EQ(list("refreshRate").options(), (std::vector<std::string>{"60", "75", "85"}));
    EXPECT_TRUE(shown("refreshRate"));
    // The rate is 60, the one in force before and the first offered, not the 85 shown at the
    // start.
    EXPECT_EQ(chosenModeText(screen.get()), "1024x768:32@60");

    // A depth the new size lacks falls back to its first.
    modes.assign({{640, 480, 60, 16, true}, {800, 600, 60, 32, true}}, {800, 600, 60, 32, true});
    config->mode = "800x600:32@60";
    fillOptions(screen.get(), *config, modes);
    choose("resolution", "640x480");
    EXPECT_EQ(list("colorDepth").options(), (std::vector<std::string>{"16 bits"}));
    EXPECT_EQ(chosenModeText(screen.get()), "640x480:16@60");
}

TEST_P(OptionsTest, AWindowHidesTheModeLists) {
    config->fullscreen = true;
    config->mode = "1024x768:32@75";
    fillOptions(screen.get(), *config, modes);
    for (const char* name : {"resolution", "colorDepth", "refreshRate"}) EXPECT_TRUE(shown(name)) << name;
    // The fullscreen control's x while the mode lists are shown, kept to compare after hiding
    // them.
    const float fullscreenX = screen->findControl("fullscreen")->x();

    chooseFullscreen(false);
    for (const char* name : {"resolution", "colorDepth", "refreshRate"}) EXPECT_FALSE(shown(name)) << name;
    // The screen was arranged again: the display row, now shorter, is centred anew.
    EXPECT_GT(screen->findControl("fullscreen")->x(), fullscreenX);

    chooseFullscreen(true);
    for (const char* name : {"resolution", "colorDepth", "refreshRate"}) EXPECT_TRUE(shown(name)) << name;
    // Showing the lists again restores the same arrangement exactly.
    EXPECT_FLOAT_EQ(screen->findControl("fullscreen")->x(), fullscreenX);

    // Opened for a window, the screen shows no mode lists.
    config->fullscreen = false;
    fillOptions(screen.get(), *config, modes);
    for (const char* name : {"resolution", "colorDepth", "refreshRate"}) EXPECT_FALSE(shown(name)) << name;
}

TEST_P(OptionsTest, VolumesAndBackgroundTakeEffectAtOnce) {
    // kFirst sets the volumes to 0.25 and 0.5.
    setValues(*config, kFirst);
    fillOptions(screen.get(), *config, modes);
    struct Case {
        const char* slider;
        bool (*take)(const UILayout*, Init&);
        float Init::*stored;
        float (SoundSystem::*inForce)() const;
    } cases[] = {
        {"soundVol", takeSoundVolume, &Init::soundVolume, &SoundSystem::effectsVolume},
        {"musicVol", takeMusicVolume, &Init::musicVolume, &SoundSystem::musicVolume},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slider);
        recorder.events.clear();
        // The player moves the slider: it reports, the game takes the value.
        slider(c.slider).onKeyDown(39);
        ASSERT_EQ(recorder.count(0), 1);
        EXPECT_EQ(recorder.events[0].name, c.slider);
        EXPECT_TRUE(c.take(screen.get(), *config));
        EXPECT_FLOAT_EQ((*config).*c.stored, slider(c.slider).value());
        // The value lands both in config and in the sound system in force, reached through the
        // case's member pointers.
        EXPECT_FLOAT_EQ((sound.*c.inForce)(), slider(c.slider).value());
    }
    EXPECT_FLOAT_EQ(config->soundVolume, 0.35f);
    EXPECT_FLOAT_EQ(config->musicVolume, 0.6f);

    // The background list: item 0 is the random choice, item i + 1 background i.
    for (int item : {0, 1, 2}) {
        list("background").setIndex(item);
        EXPECT_TRUE(backgroundChosen(screen.get(), *config));
        EXPECT_EQ(config->backgroundChoice, item);
    }
}

// Each instantiation is named after its language, english or german.
INSTANTIATE_TEST_SUITE_P(Languages, OptionsTest, ::testing::ValuesIn(kLanguages),
                         [](const auto& info) { return std::string(info.param); });

// A screen without the controls, or with a list never filled, changes nothing.
TEST(OptionsWithoutControls, AMissingOrEmptyControlIsSkipped) {
    uitest::useFixedFont();
    UIManager manager;
    ScopedService<ServiceSlot<UIManager>, UIManager> managerInForce{manager};
    support::TempFolder folder;
    folder.enter();
    Init config;
    config.layoutIndex = 3;
    config.mode = "1024x768:32";
    config.shadow = true;
    XModeList none;
    for (const char* document : {"<layout></layout>",
                                 "<layout><text name=\"layout\">x</text><select name=\"shadow\"/>"
                                 "<select name=\"resolution\"/><tracker name=\"soundVol\"/></layout>"}) {
        // A fresh screen for each document.
        UILayout screen;
        screen.loadLayoutText("options", document);
        fillOptions(&screen, config, none);
        bool rebuilt = false;
        const OptionsResult result =
            applyOptions(&screen, config, none, {nullptr, nullptr, nullptr, [&] { rebuilt = true; }});
        EXPECT_FALSE(result.layoutChanged || result.windowRebuilt || result.languageChanged || rebuilt) << document;
        EXPECT_EQ(config.layoutIndex, 3);
        EXPECT_EQ(config.mode, "1024x768:32");
        EXPECT_TRUE(config.shadow);
        EXPECT_FALSE(backgroundChosen(&screen, config));
        EXPECT_FALSE(takeMusicVolume(&screen, config));
    }
}

}  // namespace
