// The game's screens: one document each in the language's folder, loaded
// together, their lists filled from the catalogues and the locale.
#pragma once

#include <memory>

class UIEvent;
class UILayout;

// The screens, in the order of their documents.
enum GameScreen {
    kScreenNone = -1,
    kScreenMainMenu,
    kScreenNewGame,
    kScreenInGameMenu,
    kScreenEndMenu,
    kScreenInfo1,
    kScreenInfo2,
    kScreenInfo3,
    kScreenScores,
    kScreenViewScores,
    kScreenOptions,
    kScreenCount
};

class GameScreens {
public:
    GameScreens();
    ~GameScreens();

    // Loads the locale and every screen of the configuration's language anew;
    // listener gets their controls' events.
    void load(UIEvent* listener);
    // Fills the screens' selection lists from the catalogues again (after the
    // layouts were listed anew).
    void fillLists();
    // A screen (null before the first load).
    UILayout* get(int which) const { return which >= 0 && which < kScreenCount ? screens_[which].get() : nullptr; }

private:
    std::unique_ptr<UILayout> screens_[kScreenCount];
};
