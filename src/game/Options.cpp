/*
 * Fills the options screen's controls from the configuration and reads them back into it. The
 * three display-mode lists are chained so that each one offers only what the list above it allows.
 * fillOptions and the *Chosen handlers rebuild the resolution list first, then depth, then rate,
 * and each list reads the selection of the one before it, so that order must hold. applyOptions
 * copies the screen into the configuration step by step and calls the game's actions as each value
 * lands. Every control is looked up by name on each call, and a missing or empty one leaves its
 * setting as it was.
 */
#include "game/Options.h"

#include <charconv>
#include <cstdio>
#include <vector>

#include "markup/Init.h"
#include "render/ModeList.h"
#include "sound/Sound.h"
#include "ui/UILayout.h"
#include "ui/UISelect.h"
#include "ui/UITracker.h"

namespace {

// The on/off lists and the settings they show.
struct Switch {
    const char* name;
    // A pointer to the Init member lets fillOptions and applyOptions walk the same table, so a
    // switch added here is both shown and taken over.
    bool Init::*field;
};
constexpr Switch kSwitches[] = {
    {"shadow", &Init::shadow},         {"bumpmap", &Init::bumpmap},     {"mipmap", &Init::mipmap},
    {"autorotate", &Init::autorotate}, {"lightning", &Init::lightning}, {"winnable", &Init::winnable},
};

UISelect* listOf(const UILayout* screen, const char* name) {
    // A null screen gives null, which every caller handles like a missing control.
    return screen ? screen->findControlAs<UISelect>(name) : nullptr;
}

UITracker* sliderOf(const UILayout* screen, const char* name) {
    return screen ? screen->findControlAs<UITracker>(name) : nullptr;
}

// A list that holds items says what the player chose; an empty one says nothing.
bool hasChoice(const UISelect* list) { return list && list->optionCount() > 0; }

// Swallows the events of controls set by the program rather than the player.
class Silent : public UIEvent {
public:
    void onEvent(int, UIControl*) override {}
};

// Swaps in a listener that drops every event for the one setValue, so filling a slider does not
// fire the slider's event. It then puts the previous listener back as it was.
void setQuietly(UITracker* slider, float value) {
    Silent silent;
    UIEvent* listener = slider->listener();
    slider->setListener(&silent);
    slider->setValue(value);
    slider->setListener(listener);
}

std::string resolutionText(const VideoMode& mode) {
    char text[32];
    // Gives items such as "1024x768", the text chosenSize later hands to parseModeText.
    std::snprintf(text, sizeof text, "%ux%u", mode.width, mode.height);
    return text;
}

std::string depthText(const VideoMode& mode) {
    char text[32];
    // Gives items such as "32 bits"; leadingNumber turns that back into 32 when the depth is read.
    std::snprintf(text, sizeof text, "%u bits", mode.bitsPerPixel);
    return text;
}

std::string rateText(const VideoMode& mode) {
    char text[32];
    std::snprintf(text, sizeof text, "%u", mode.refreshRate);
    return text;
}

// The number an item text starts with ("32 bits" -> 32); 0 without one.
uint32_t leadingNumber(const std::string& text) {
    uint32_t value = 0;
    // from_chars reads digits up to the first other character, so "85" gives 85 and "32 bits"
    // gives 32. A text that starts without a digit, or a number above the 32-bit range, fails and
    // gives 0.
    if (std::from_chars(text.data(), text.data() + text.size(), value).ec != std::errc()) return 0;
    return value;
}

// Replaces the items and selects the one reading wanted (else the first).
void fillList(UISelect* list, const std::vector<std::string>& items, const std::string& wanted) {
    // The list is cleared first, so a list refilled for a new size keeps none of the old items.
    list->clearOptions();
    for (const std::string& item : items) list->addOption(item);
    list->selectByText(wanted);
}

// The size the resolution list shows (0 x 0 without a choice).
VideoMode chosenSize(const UILayout* screen) {
    const UISelect* resolution = listOf(screen, "resolution");
    VideoMode size;
    if (!hasChoice(resolution)) return size;
    // Only width and height are taken here; depth and rate come from their own lists in
    // chosenModeText.
    const VideoMode parsed = parseModeText(resolution->selectedText());
    size.width = parsed.width;
    size.height = parsed.height;
    return size;
}

uint32_t chosenNumber(const UILayout* screen, const char* name) {
    const UISelect* list = listOf(screen, name);
    return hasChoice(list) ? leadingNumber(list->selectedText()) : 0;
}

// Fills "refreshRate" for the chosen size and depth, keeping wanted if offered.
void fillRates(UILayout* screen, const XModeList& modes, const std::string& wanted) {
    UISelect* rates = listOf(screen, "refreshRate");
    if (!rates) return;
    const VideoMode size = chosenSize(screen);
    const uint32_t bits = chosenNumber(screen, "colorDepth");
    std::vector<std::string> items;
    // Rates need both a size and a depth. Without either, the list is emptied, and showModeLists
    // then hides it because it offers no choice.
    if (size.width > 0 && bits > 0)
        for (const VideoMode& mode : modes.choices(size.width, size.height, bits)) items.push_back(rateText(mode));
    fillList(rates, items, wanted);
}

// Fills "colorDepth" for the chosen size, keeping wanted if offered.
void fillDepths(UILayout* screen, const XModeList& modes, const std::string& wanted) {
    UISelect* depths = listOf(screen, "colorDepth");
    if (!depths) return;
    const VideoMode size = chosenSize(screen);
    std::vector<std::string> items;
    // With no resolution chosen, the depth list is emptied.
    if (size.width > 0)
        for (const VideoMode& mode : modes.choices(size.width, size.height, 0)) items.push_back(depthText(mode));
    fillList(depths, items, wanted);
}

void setShown(UIControl* control, bool shown) {
    // show or hide is called only on a real change, and a missing control is ignored.
    if (!control || control->visible() == shown) return;
    if (shown)
        control->show();
    else
        control->hide();
}

// Shows the mode lists for full screen only, the rates only when they offer a
// choice, and arranges the screen again (shown lists take room, hidden ones none).
void showModeLists(UILayout* screen, bool fullscreen) {
    if (!screen) return;
    setShown(screen->findControl("resolution"), fullscreen);
    setShown(screen->findControl("colorDepth"), fullscreen);
    const UISelect* rates = listOf(screen, "refreshRate");
    // A single rate is no choice, so the list stays hidden even in full screen. For example, one
    // offered rate for 1024x768 at 32 bits hides it.
    setShown(screen->findControl("refreshRate"), fullscreen && rates && rates->optionCount() > 1);
    // Arranging after the visibility changes lets hidden lists give up their room.
    screen->arrange();
}

// Full screen as the screen chooses it; fallback without a "fullscreen" list.
bool fullscreenChoice(const UILayout* screen, bool fallback) {
    const UISelect* list = listOf(screen, "fullscreen");
    // Item 0 is the window; any other item means full screen.
    return hasChoice(list) ? list->selectedIndex() != 0 : fallback;
}

// Item = position in the catalogue, for the lists that show one.
void takeIndex(const UILayout* screen, const char* name, int& index, bool& changed) {
    const UISelect* list = listOf(screen, name);
    // changed stays false and index stays untouched when the list is missing or empty. A list
    // still on the stored item also reports no change, so its action is not run.
    changed = hasChoice(list) && list->selectedIndex() != index;
    if (changed) index = list->selectedIndex();
}

}  // namespace

void fillOptions(UILayout* screen, const Init& config, const XModeList& modes) {
    if (!screen) return;
    if (UISelect* list = listOf(screen, "language")) list->setIndex(config.languageIndex);
    if (UISelect* list = listOf(screen, "layout")) list->setIndex(config.layoutIndex);
    if (UISelect* list = listOf(screen, "tileset")) list->setIndex(config.tilesetIndex);
    if (UISelect* list = listOf(screen, "background")) list->setIndex(config.backgroundChoice);
    if (UITracker* slider = sliderOf(screen, "soundVol")) setQuietly(slider, config.soundVolume);
    if (UITracker* slider = sliderOf(screen, "musicVol")) setQuietly(slider, config.musicVolume);
    // Item 1 for a set switch, item 0 for a cleared one.
    for (const Switch& s : kSwitches)
        if (UISelect* list = listOf(screen, s.name)) list->setIndex(config.*s.field ? 1 : 0);
    if (UISelect* list = listOf(screen, "fullscreen")) list->setIndex(config.fullscreen ? 1 : 0);

    // The mode lists show the entry the configuration's mode stands for.
    const VideoMode mode = parseModeText(modes.canonicalMode(config.mode));
    // The resolution list is filled first: fillDepths reads its selection, and fillRates reads
    // both it and the depth.
    if (UISelect* resolutions = listOf(screen, "resolution")) {
        std::vector<std::string> items;
        for (const VideoMode& size : modes.choices(0, 0, 0)) items.push_back(resolutionText(size));
        fillList(resolutions, items, resolutionText(mode));
    }
    fillDepths(screen, modes, depthText(mode));
    fillRates(screen, modes, rateText(mode));
    // Visibility follows the full-screen list set just above; config.fullscreen counts only when
    // that list is missing or empty.
    showModeLists(screen, fullscreenChoice(screen, config.fullscreen));
}

OptionsResult applyOptions(const UILayout* screen, Init& config, const XModeList& modes,
                           const OptionsActions& actions) {
    OptionsResult result;
    // The index is written before loadTileset runs, so the action sees the new tileset.
    takeIndex(screen, "tileset", config.tilesetIndex, result.tilesetChanged);
    if (result.tilesetChanged && actions.loadTileset) actions.loadTileset();

    // The layout follows the tileset, and its index is also stored before loadLayout is called.
    takeIndex(screen, "layout", config.layoutIndex, result.layoutChanged);
    if (result.layoutChanged && actions.loadLayout) actions.loadLayout();

    for (const Switch& s : kSwitches) {
        const UISelect* list = listOf(screen, s.name);
        // A missing or empty list leaves its switch as it was.
        if (hasChoice(list)) config.*s.field = list->selectedIndex() != 0;
    }
    // Runs on every apply, whether or not a switch changed.
    if (actions.renewSwitches) actions.renewSwitches();

    // The configuration's mode may be written in another form than the lists
    // give it; compared as the display-mode list matches both.
    std::string mode = chosenModeText(screen);
    if (mode.empty()) mode = config.mode;
    const bool fullscreen = fullscreenChoice(screen, config.fullscreen);
    // Both sides go through canonicalMode, so two texts that stand for the same offered mode count
    // as equal.
    const bool modeChanged = modes.canonicalMode(mode) != modes.canonicalMode(config.mode);
    // Traced: window to window with another mode gives false, and the mode is only stored. Full
    // screen to full screen with the same canonical mode gives false. Any change of the
    // full-screen flag gives true.
    result.windowRebuilt = fullscreen != config.fullscreen || (fullscreen && modeChanged);
    // The configuration holds the new mode and flag before rebuildWindow runs, so the window is
    // created from them.
    config.mode = mode;
    config.fullscreen = fullscreen;
    if (result.windowRebuilt && actions.rebuildWindow) actions.rebuildWindow();

    // The language comes last and is only reported in the result.
    takeIndex(screen, "language", config.languageIndex, result.languageChanged);
    return result;
}

void resolutionChosen(UILayout* screen, const XModeList& modes) {
    const UISelect* depths = listOf(screen, "colorDepth");
    // The current depth text is passed as wanted, so 32 bits, for example, stays chosen when the
    // new resolution still offers it.
    fillDepths(screen, modes, depths ? depths->selectedText() : std::string());
    // The rates then follow the depth that is now chosen.
    colorDepthChosen(screen, modes);
}

void colorDepthChosen(UILayout* screen, const XModeList& modes) {
    const UISelect* rates = listOf(screen, "refreshRate");
    fillRates(screen, modes, rates ? rates->selectedText() : std::string());
    // With fallback true, the mode lists stay shown when there is no full-screen list. Visibility
    // is worked out again because the number of rates may have crossed one.
    showModeLists(screen, fullscreenChoice(screen, true));
}

void fullscreenChosen(UILayout* screen) { showModeLists(screen, fullscreenChoice(screen, true)); }

bool backgroundChosen(const UILayout* screen, Init& config) {
    const UISelect* list = listOf(screen, "background");
    // With a missing or empty list, the configuration is left untouched.
    if (!hasChoice(list)) return false;
    config.backgroundChoice = list->selectedIndex();
    return true;
}

bool takeSoundVolume(const UILayout* screen, Init& config) {
    const UITracker* slider = sliderOf(screen, "soundVol");
    if (!slider) return false;
    config.soundVolume = slider->value();
    // The volume takes effect in the sound system at once, without waiting for OK.
    gSound().setEffectsVolume(config.soundVolume);
    return true;
}

bool takeMusicVolume(const UILayout* screen, Init& config) {
    const UITracker* slider = sliderOf(screen, "musicVol");
    if (!slider) return false;
    config.musicVolume = slider->value();
    gSound().setMusicVolume(config.musicVolume);
    return true;
}

std::string chosenModeText(const UILayout* screen) {
    VideoMode mode = chosenSize(screen);
    // An empty text tells applyOptions to keep the configured mode.
    if (mode.width == 0) return {};
    // Depth and rate read 0 when their lists are missing or empty.
    mode.bitsPerPixel = chosenNumber(screen, "colorDepth");
    mode.refreshRate = chosenNumber(screen, "refreshRate");
    return modeText(mode);
}
