/*
 * Connects the options screen's commands to the option functions and to the game flow, and
 * supplies the game's side of applying the options. apply hands applyOptions the game's actions
 * and latches a language change, which takeLanguageChange hands out once and then clears.
 */
#include "game/OptionsScreen.h"

#include "app/CommandTable.h"
#include "game/GameFlow.h"
#include "game/GameScreens.h"
#include "game/Options.h"
#include "markup/Init.h"
#include "render/ModeList.h"

OptionsScreen::OptionsScreen(GameFlow& flow, GameScreens& screens) : flow_(flow), screens_(screens) {}

UILayout* OptionsScreen::screen() const { return screens_.get(kScreenOptions); }

void OptionsScreen::fill() { fillOptions(screen(), gInit(), gModeList()); }

bool OptionsScreen::takeLanguageChange() {
    const bool changed = languageChanged_;
    languageChanged_ = false;
    return changed;
}

void OptionsScreen::apply() {
    OptionsActions actions;
    actions.loadTileset = [this] { flow_.loadFaces(); };
    actions.loadLayout = [this] {
        // The new layout is loaded first and the view renewed after it.
        flow_.loadCurrentLayout();
        flow_.renewView();
    };
    actions.renewSwitches = [this] { flow_.takeSwitches(); };
    actions.rebuildWindow = [this] { flow_.rebuildWindow(); };
    const OptionsResult result = applyOptions(screen(), gInit(), gModeList(), actions);
    // The flag is only ever set here, so a change stays reported over several applies until
    // takeLanguageChange reads it.
    if (result.languageChanged) languageChanged_ = true;
}

void OptionsScreen::bind(CommandTable& table) {
    table.bind("onOptions", [this] {
        // Layouts are listed again before fill, so the stored layout index selects within a
        // current list.
        flow_.relistLayouts();
        fill();
        flow_.showScreen(kScreenOptions);
    });
    table.bind("onOptionsOk", [this] {
        apply();
        gInit().save();
        flow_.showScreen(kScreenMainMenu);
    });
    table.bind("onOptionsApply", [this] {
        apply();
        gInit().save();
    });
    table.bind("onOptionsCancel", [this] {
        // Saving on Cancel keeps the volumes and background, which their controls already wrote
        // into the configuration. fill then returns the other controls to the stored values.
        gInit().save();
        fill();
        flow_.showScreen(kScreenMainMenu);
    });
    table.bind("soundVol", [this] {
        // The sound plays only when the slider exists, after its new volume is in force.
        if (takeSoundVolume(screen(), gInit())) flow_.playUiSound();
    });
    table.bind("musicVol", [this] { takeMusicVolume(screen(), gInit()); });
    table.bindSelection("resolution", [this] { resolutionChosen(screen(), gModeList()); });
    table.bindSelection("colorDepth", [this] { colorDepthChosen(screen(), gModeList()); });
    table.bindSelection("fullscreen", [this] { fullscreenChosen(screen()); });
    table.bindSelection("background", [this] {
        if (backgroundChosen(screen(), gInit())) flow_.reloadBackground();
    });
}
