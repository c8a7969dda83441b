#include "game/OptionsScreen.h"

#include "app/CommandTable.h"
#include "game/GameFlow.h"
#include "game/GameScreens.h"
#include "markup/Init.h"
#include "render/ModeList.h"

OptionsScreen::OptionsScreen(GameFlow& flow, GameScreens& screens, OptionsActions actions,
                             std::function<void()> reloadBackground)
    : flow_(flow), screens_(screens), actions_(std::move(actions)), reloadBackground_(std::move(reloadBackground)) {}

UILayout* OptionsScreen::screen() const { return screens_.get(kScreenOptions); }

void OptionsScreen::fill() { fillOptions(screen(), gInit(), gModeList()); }

bool OptionsScreen::takeLanguageChange() {
    const bool changed = languageChanged_;
    languageChanged_ = false;
    return changed;
}

void OptionsScreen::apply() {
    const OptionsResult result = applyOptions(screen(), gInit(), gModeList(), actions_);
    if (result.languageChanged) languageChanged_ = true;
}

void OptionsScreen::bind(CommandTable& table) {
    table.bind("onOptions", [this] {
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
        gInit().save();
        fill();
        flow_.showScreen(kScreenMainMenu);
    });
    table.bind("soundVol", [this] {
        if (takeSoundVolume(screen(), gInit())) flow_.playUiSound();
    });
    table.bind("musicVol", [this] { takeMusicVolume(screen(), gInit()); });
    table.bindSelection("resolution", [this] { resolutionChosen(screen(), gModeList()); });
    table.bindSelection("colorDepth", [this] { colorDepthChosen(screen(), gModeList()); });
    table.bindSelection("fullscreen", [this] { fullscreenChosen(screen()); });
    table.bindSelection("background", [this] {
        if (backgroundChosen(screen(), gInit())) reloadBackground_();
    });
}
