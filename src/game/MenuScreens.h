// The menus: the main menu, the in-game menu, the end menu and the help pages,
// with the board's commands that keys share with the in-game menu. A menu item
// returns to the board with the interface sound; a key runs the same command
// and plays none.
#pragma once

class Board;
class CommandTable;
class GameFlow;
class YMusicPlayer;

class MenuScreens {
public:
    MenuScreens(GameFlow& flow, Board& board, YMusicPlayer& music);
    // The menus' rows, the board's commands and the keys that run them while playing.
    void bind(CommandTable& table);

private:
    GameFlow& flow_;
    Board& board_;
    YMusicPlayer& music_;
};
