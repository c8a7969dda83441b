// What the game's screens ask of the game as a whole: to move between the
// screens and the board, to start games, and to show the layout, tileset and
// view the configuration names. The game framework implements it; each screen
// class is handed it with the pieces it works on.
#pragma once

#include "core/Math.h"

class GameFlow {
public:
    virtual ~GameFlow() = default;

    // Shows a screen (kScreenNone: the board), with the interface sound.
    virtual void showScreen(int screen) = 0;
    virtual int shownScreen() const = 0;
    // Back to the board: no screen, the interface sound, playing.
    virtual void resume() = 0;
    // A new game from the menus: the chosen background, tileset and the next
    // tune, the board cleared without effects, then the deal at once.
    virtual void beginGame() = 0;
    // The old tiles clear away and a new random game is dealt once they have gone.
    virtual void startNewDealPending() = 0;
    // The configuration's layout is loaded (a preview, not a game).
    virtual void loadCurrentLayout() = 0;
    // The layouts are listed again, so that one the editor saved meanwhile
    // shows; the current layout stays the same by name. The screens' layout
    // lists follow.
    virtual void relistLayouts() = 0;
    // The configuration's tileset is loaded.
    virtual void loadFaces() = 0;
    // The tileset chosen on the new-game screen becomes the current one.
    virtual void takeOverChosenTileset() = 0;
    // The heap's rendering switches and the lightning are taken from the configuration.
    virtual void takeSwitches() = 0;
    // The background is loaded again as the configuration chooses it.
    virtual void reloadBackground() = 0;
    // The window is made again as the configuration says (full screen, mode).
    virtual void rebuildWindow() = 0;
    // The view follows the arcball again.
    virtual void renewView() = 0;
    // The heap turns further by a turn about an axis of the screen.
    virtual void turnView(const Mat4& screenTurn) = 0;
    virtual void playUiSound() = 0;
    // The hint: switching it on marks the next pair of a known winning line
    // (winnable games); force moves it on, else it toggles (see Board::hint).
    virtual void hint(bool force) = 0;
    // The tiles left get their symbol sets dealt again among them, into a
    // position with a winning line; refused during the fly-in.
    virtual void shuffle() = 0;
    // Winnable games: the round's number stays when its deal on the current
    // layout has a found line, else a number whose deal has one is searched for.
    virtual void keepNumberWinnable() = 0;
};
