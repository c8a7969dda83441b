/*
 * Drives the new-game screen. It reads the chosen layout and the typed number into the
 * configuration and the round, deals a preview behind the menu, shows its message and verdict, and
 * spins the preview heap beside the menu. refresh is the full path: number, layout, controls,
 * thumbnail, deal, info, message and view. previewChosenLayout is a lighter path for a layout
 * change and falls back to refresh when the number changed.
 */
#include "game/NewGameScreen.h"

#include <cmath>
#include <cstdint>
#include <cstdio>

#include "app/CommandTable.h"
#include "app/HeapFramework.h"
#include "app/HeapView.h"
#include "board/Board.h"
#include "board/BoardScene.h"
#include "core/Numbers.h"
#include "game/Catalogues.h"
#include "game/GameFlow.h"
#include "game/GameRound.h"
#include "game/GameScreens.h"
#include "markup/Init.h"
#include "render/Locale.h"
#include "ui/UIEdit.h"
#include "ui/UILayout.h"
#include "ui/UISelect.h"
#include "ui/UITextControls.h"

std::string cannotDealText(int tiles) {
    // The locale's text is a pattern, not a printf format: only "%d" is replaced.
    std::string text = gLocale().str("cannot_deal");
    // Example: a pattern "a %d b" with 7 gives "a 7 b". Only the first %d is replaced, and a text
    // without one is shown unchanged.
    const size_t at = text.find("%d");
    if (at != std::string::npos) text.replace(at, 2, std::to_string(tiles));
    return text;
}

NewGameScreen::NewGameScreen(GameFlow& flow, GameScreens& screens, GameRound& round, Board& board)
    : flow_(flow), screens_(screens), round_(round), board_(board) {}

UILayout* NewGameScreen::screen() const { return screens_.get(kScreenNewGame); }

void NewGameScreen::bind(CommandTable& table) {
    table.bind("onNewGameMenu", [this] {
        // Layouts are listed anew before refresh sets the list's index; only then is the screen
        // shown.
        flow_.relistLayouts();
        refresh(true);
        flow_.showScreen(kScreenNewGame);
    });
    table.bind("randomSeed", [this] { refresh(true); });
    table.bind("gameNumber", [this] {
        // The typed number is read first, so refresh(false) deals that number instead of drawing a
        // new one.
        read();
        refresh(false);
    });
    table.bind("onNewGame", [this] {
        read();
        flow_.beginGame();
    });
    table.bindSelection("gameTileset", [this] {
        flow_.takeOverChosenTileset();
        showThumbnail(screen(), gInit(), gTilesetLoader());
    });
    table.bindSelection("gameLayout", [this] { previewChosenLayout(); });
}

void NewGameScreen::read() {
    UILayout* newGame = screen();
    if (!newGame) return;
    if (auto* list = newGame->findControlAs<UISelect>("gameLayout")) {
        const int chosen = list->selectedIndex();
        // Only a valid index that differs from the current one reloads the layout; a negative
        // index, meaning nothing is selected, keeps the current layout.
        if (chosen >= 0 && chosen != gInit().layoutIndex && chosen < gInit().layouts.count()) {
            gInit().layoutIndex = chosen;
            flow_.loadCurrentLayout();
        }
    }
    if (auto* field = newGame->findControlAs<UIEdit>("gameNumber")) {
        // Digits only, an unsigned 32-bit number; anything else keeps the number shown.
        uint64_t value = 0;
        if (parseNumber(field->text(), 0, UINT32_MAX, value)) round_.setNumber(static_cast<int32_t>(value));
    }
}

void NewGameScreen::refresh(bool newNumber) {
    noWinnableFound_ = false;
    // With winnable games on, a new number is searched for; noWinnableFound_ records a failed
    // search for the message.
    if (newNumber && gInit().winnable)
        noWinnableFound_ = !round_.pickWinnableNumber(gInit().layoutPath()).found;
    else if (newNumber)
        round_.drawNumber();
    flow_.loadCurrentLayout();
    UILayout* newGame = screen();
    if (newGame) {
        if (auto* list = newGame->findControlAs<UISelect>("gameLayout")) list->setIndex(gInit().layoutIndex);
        if (auto* list = newGame->findControlAs<UISelect>("gameTileset")) list->setIndex(gInit().tilesetIndex);
        if (auto* field = newGame->findControlAs<UIEdit>("gameNumber")) {
            char text[16];
            std::snprintf(text, sizeof text, "%u", round_.shownNumber());
            field->setText(text);
        }
    }
    showThumbnail(newGame, gInit(), gTilesetLoader());
    // No deal is tried on an empty board, and tiles are placed only when the deal succeeded.
    const bool dealt = board_.tileCount() > 0 && round_.deal();
    if (dealt) board_.placeAllTiles();
    showLayoutInfo();
    showDealMessage(dealt);
    flow_.renewView();
}

void NewGameScreen::previewChosenLayout() {
    const uint32_t before = round_.shownNumber();
    round_.forget();  // a preview behind the menu
    read();
    // The number the program picked stays while its deal on this layout has a
    // line (winnable games); otherwise a new one is searched for, as the
    // retries replace a deal proven lost.
    noWinnableFound_ = false;
    if (gInit().winnable && !round_.hasLine(gInit().layoutPath(), round_.shownNumber()))
        noWinnableFound_ = !round_.pickWinnableNumber(gInit().layoutPath()).found;
    // In winnable mode the number just checked is dealt once; otherwise retries are allowed.
    const bool dealt = gInit().winnable ? round_.deal() : round_.dealWithRetries();
    if (dealt) board_.placeAllTiles();
    showDealMessage(dealt);
    flow_.renewView();
    // A changed number needs the full refresh so that the field, thumbnail and layout info show
    // it; refresh(false) keeps that number.
    if (round_.shownNumber() != before) refresh(false);
}

void NewGameScreen::showDealMessage(bool dealt) {
    UILayout* newGame = screen();
    // Precedence: missing faces, then a failed deal, then a failed winnable search. A successful
    // deal with a found number clears the message.
    if (auto* message = newGame ? newGame->findControlAs<UINamedText>("message") : nullptr)
        message->setText(!dealt && !round_.hasFaces() ? gLocale().str("no_tileset_faces")
                         : !dealt                     ? cannotDealText(board_.tileCount())
                         : noWinnableFound_           ? gLocale().str("no_winnable_deal")
                                                      : std::string());
    // The deal's verdict beside the preview, a typed number's too.
    if (auto* verdict = newGame ? newGame->findControlAs<UINamedText>("verdict") : nullptr) {
        static const char* const kKeys[] = {"verdict_lost", "verdict_winnable", "verdict_unknown"};
        verdict->setText(dealt ? gLocale().str(kKeys[round_.previewVerdict()]) : std::string());
    }
}

void NewGameScreen::showLayoutInfo() {
    ::showLayoutInfo(screen(), board_,
                     layoutDescription(gInit(), gInit().layoutIndex, gLocale(), board_.description()));
}

void NewGameScreen::drawPreview(XDevice& device, BoardScene& scene, HeapView& heap, float step) {
    // With no tiles loaded, nothing is drawn and the angle does not advance.
    if (board_.tileCount() == 0) return;
    // The angle grows by 12 degrees per unit of step and wraps at 360, so a full turn takes 30
    // units.
    previewAngle_ = std::fmod(previewAngle_ + step * 12.0f, 360.0f);
    // It turns right of the menu, a little further away (a third of its size
    // to the right, in the rotation's translation row).
    Mat4 turn = Mat4::rotationY(previewAngle_ * kPi / 180.0f);
    turn.m[3][0] = 0.55f;
    scene.setView(turn, kHeapZoom * 1.15f);
    heap.render(device, scene);
}
