// The options screen: filled from the configuration when shown; OK and Apply
// take its settings over (the tileset, the layout, the switches, the window and
// the language as they changed), Cancel leaves them; the volume sliders, the
// display mode lists and the background choice act at once.
#pragma once

class CommandTable;
class GameFlow;
class GameScreens;
class UILayout;

class OptionsScreen {
public:
    OptionsScreen(GameFlow& flow, GameScreens& screens);
    void bind(CommandTable& table);

    // Sets every control from the configuration.
    void fill();
    // Whether the language changed since the last call: the screens are then
    // loaded again, once the event that applied it has finished (the control
    // still dispatching must not go first).
    bool takeLanguageChange();

private:
    UILayout* screen() const;
    void apply();

    GameFlow& flow_;
    GameScreens& screens_;
    bool languageChanged_ = false;
};
