/*
 * Connects the two score screens to the process-wide table gScores() and to the game flow. The
 * view screen is filled and shown by "onScores"; the entry screen is opened by beginNameEntry.
 * Every way off the entry screen (Enter, main menu, same game, next game, another layout picked)
 * calls endNameEntry first, so the typed name is stored with its result before the screen or the
 * current layout changes. Both screens are always filled for the layout that gInit() currently
 * holds.
 */
#include "game/ScoresScreens.h"

#include "app/CommandTable.h"
#include "game/Catalogues.h"
#include "game/GameFlow.h"
#include "game/GameScreens.h"
#include "game/Scores.h"
#include "markup/Init.h"
#include "ui/UILayout.h"
#include "ui/UISelect.h"

ScoresScreens::ScoresScreens(GameFlow& flow, GameScreens& screens) : flow_(flow), screens_(screens) {}

UILayout* ScoresScreens::entryScreen() const { return screens_.get(kScreenScores); }

void ScoresScreens::endNameEntry() { gScores().endNameEntry(entryScreen()); }

void ScoresScreens::beginNameEntry() {
    // The win timeline asks twice; once the scores screen shows, the later call returns here, so
    // the open entry is not restarted.
    if (flow_.shownScreen() == kScreenScores) return;
    flow_.relistLayouts();
    gScores().beginNameEntry(entryScreen(), scoreKey(gInit()), gInit().layoutIndex);
    flow_.showScreen(kScreenScores);
}

void ScoresScreens::saveIfPending() { gScores().saveIfPending(entryScreen()); }

void ScoresScreens::bind(CommandTable& table) {
    table.bind("onScores", [this] {
        flow_.relistLayouts();
        gScores().fillScreen(screens_.get(kScreenViewScores), scoreKey(gInit()), gInit().layoutIndex);
        flow_.showScreen(kScreenViewScores);
    });
    table.bind("winnername", [this] { endNameEntry(); });
    table.bind("onScoresMainMenu", [this] {
        endNameEntry();
        flow_.showScreen(kScreenMainMenu);
    });
    table.bind("onScoresNewGame", [this] {
        endNameEntry();
        flow_.beginGame();
    });
    table.bind("onScoresNextGame", [this] {
        endNameEntry();
        // The next layout must be chosen and loaded before the number is checked for it and the
        // game begins.
        chooseNextLayout(gInit());
        flow_.loadCurrentLayout();
        flow_.keepNumberWinnable();
        flow_.beginGame();
    });
    table.bindSelection("scoreLayout", [this] { layoutPicked(); });
}

void ScoresScreens::layoutPicked() {
    // Any screen other than the entry screen counts as the view screen here.
    const int which = flow_.shownScreen() == kScreenScores ? kScreenScores : kScreenViewScores;
    UILayout* screen = screens_.get(which);
    // The typed name goes with the result it was typed for, before the table changes.
    if (which == kScreenScores) endNameEntry();
    auto* list = screen ? screen->findControlAs<UISelect>("scoreLayout") : nullptr;
    if (!list) return;
    const int index = list->selectedIndex();
    // A pick out of range or of the current layout loads nothing, but the screen is still refilled
    // below.
    if (index >= 0 && index < gInit().layouts.count() && index != gInit().layoutIndex) {
        gInit().layoutIndex = index;
        flow_.loadCurrentLayout();
        // "Play it again" after a win deals the number on this layout: in
        // winnable games, one whose deal there has a line.
        if (which == kScreenScores) flow_.keepNumberWinnable();
    }
    gScores().fillScreen(screen, scoreKey(gInit()), gInit().layoutIndex);
}
