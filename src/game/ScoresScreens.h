// The best results: the table of any layout to look at, and the name entry of
// a new ranked result, whose screen leads to the main menu, the same game again
// or the next layout. However the entry ends, the result is kept with the name
// typed so far.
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
    // Quitting keeps a ranked result not yet named, with the name typed so far.
    void saveIfPending();

private:
    UILayout* entryScreen() const;
    void endNameEntry();

    GameFlow& flow_;
    GameScreens& screens_;
};
