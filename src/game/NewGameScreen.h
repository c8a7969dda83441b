// The new-game screen: the layout list with its preview turning behind the
// menu, the tileset list with its thumbnail, the game number (a random one, or
// one the player types), the layout's description and tile count, and a line
// that says why a layout cannot be dealt.
#pragma once

#include <string>

class Board;
class BoardScene;
class HeapView;
class XDevice;
class CommandTable;
class GameFlow;
class GameRound;
class GameScreens;
class UILayout;

class NewGameScreen {
public:
    NewGameScreen(GameFlow& flow, GameScreens& screens, GameRound& round, Board& board);
    void bind(CommandTable& table);

    // The layout and number shown become the game's (a typed number as it is;
    // anything but digits of an unsigned 32-bit number keeps the number).
    void read();
    // Shows the configuration's layout and tileset, the game number (a new
    // random one when newNumber) and its deal as a preview behind the menu.
    void refresh(bool newNumber);
    // The line on a deal that cannot be made (the tileset has no faces, or the
    // layout cannot be dealt; empty when it can), or that no winnable deal was
    // found; and the verdict of the deal shown.
    void showDealMessage(bool dealt);
    // The layout's description and tile count.
    void showLayoutInfo();
    // The chosen layout, turning slowly behind the menu, advanced by step seconds.
    void drawPreview(XDevice& device, BoardScene& scene, HeapView& heap, float step);

private:
    UILayout* screen() const;
    // The layout chosen in the list, dealt as a preview behind the menu.
    void previewChosenLayout();

    GameFlow& flow_;
    GameScreens& screens_;
    GameRound& round_;
    Board& board_;
    float previewAngle_ = 0;
    // The last search for a winnable number found none (winnable games).
    bool noWinnableFound_ = false;
};

// The locale's "cannot_deal" text with the layout's tile count in place of "%d".
std::string cannotDealText(int tiles);
