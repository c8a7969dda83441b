// The best results: the table of any layout to look at, and the name entry of
// a new ranked result, whose screen leads to the main menu, the same game again
// or the next layout. However the entry ends (a button, Enter, Escape, another
// layout picked, a quit), the result is kept with the name typed so far. The
// layout picked in either screen's list becomes the current layout.
#pragma once

class CommandTable;
class GameFlow;
class GameScreens;
class UILayout;

class ScoresScreens {
public:
    ScoresScreens(GameFlow& flow, GameScreens& screens);
    void bind(CommandTable& table);

    // Shows the scores screen with the name entry on the new result (once: a
    // later mark of the win timeline finds the entry open already).
    void beginNameEntry();
    // Names the result with the text typed so far and closes the box; nothing
    // while no entry is open. The game runs it whenever the scores screen is left.
    void endNameEntry();
    // Quitting keeps a ranked result not yet named, with the name typed so far.
    void saveIfPending();

private:
    UILayout* entryScreen() const;
    // A layout picked in a score screen's list: it becomes the current layout
    // and the screen shows its table.
    void layoutPicked();

    GameFlow& flow_;
    GameScreens& screens_;
};
