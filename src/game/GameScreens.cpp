/*
 * Loads the locale, then builds every screen anew from its layout document under the language
 * path, arranging some at once, then fills their select lists and writes the version text into the
 * third information screen. fillLists maps a document name back to its screen through the file
 * table, so it works only after load has created the screens.
 */
#include "game/GameScreens.h"

#include <string>

#include "core/Version.h"
#include "game/Catalogues.h"
#include "markup/Init.h"
#include "render/Locale.h"
#include "ui/UILayout.h"
#include "ui/UITextControls.h"

namespace {

// Indexed by screen number; the leading backslash joins the language path, and fillLists skips it
// to compare bare names.
const char* const kScreenFiles[kScreenCount] = {"\\mainmenu.yml",   "\\newgame.yml", "\\cmenu.yml", "\\emenu.yml",
                                                "\\info1.yml",      "\\info2.yml",   "\\info3.yml", "\\scores.yml",
                                                "\\viewScores.yml", "\\options.yml"};
// Screens arranged right after loading; the others once their lists are filled.
const bool kArrangedAtLoad[kScreenCount] = {true, false, true, true, true, true, true, false, false, false};

}  // namespace

GameScreens::GameScreens() = default;
GameScreens::~GameScreens() = default;

void GameScreens::fillLists() {
    fillSelectLists(gInit(), gLocale(), [this](const std::string& document) -> UILayout* {
        for (int s = 0; s < kScreenCount; ++s)
            if (document == kScreenFiles[s] + 1) return screens_[s].get();
        return nullptr;
    });
}

void GameScreens::load(UIEvent* listener) {
    gLocale().load(gInit().localePath());
    for (int s = 0; s < kScreenCount; ++s) {
        // A new layout replaces any earlier one, so loading again rebuilds every screen.
        screens_[s] = std::make_unique<UILayout>(listener);
        screens_[s]->loadLayout(gInit().languagePath() + kScreenFiles[s], kArrangedAtLoad[s]);
    }
    fillLists();
    if (auto* version = screens_[kScreenInfo3]->findControlAs<UINamedText>("version")) version->setText(kVersionText);
}
