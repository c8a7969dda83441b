// The game application: the board and its scene, the screens and their
// commands, the sounds and music, the win celebration, the information panel
// and the start-up pictures. One game state decides who gets the input and
// what each frame updates:
//   0 menus (a screen is shown), 1 playing, 2 a new deal waits for the old
//   tiles to clear, 3 the win celebration, 4 the start-up pictures.
// Screens are documents in the language's folder; their commands are a table
// of named actions, their selection changes another.
#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "app/Framework.h"
#include "app/HeapView.h"
#include "app/ScreenSpace.h"
#include "board/Arcball.h"
#include "board/Board.h"
#include "board/BoardScene.h"
#include "game/InfoPanel.h"
#include "game/SplashPlayer.h"
#include "game/effects/BoardEffects.h"
#include "game/effects/Emblem.h"
#include "game/effects/GameEffects.h"
#include "render/Mesh.h"
#include "render/Texture.h"
#include "sound/MusicPlayer.h"
#include "sound/SoundBuffer.h"
#include "ui/UIControl.h"
#include "ui/UIManager.h"

class UILayout;

// When the process started, for the log line of the first drawn frame (the
// entry point sets it as early as it can).
void setProgramStart(std::chrono::steady_clock::time_point start);

enum GameState { kStateMenus = 0, kStatePlaying = 1, kStateNewDeal = 2, kStateWon = 3, kStateStartup = 4 };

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

// The marks of the win timeline, in seconds after the last pair.
constexpr float kWinMarks[] = {1.0f, 4.0f, 6.5f, 9.5f, 60.0f};
// The locale's "cannot_deal" text with the layout's tile count in place of "%d".
std::string cannotDealText(int tiles);

// Which stage of the win timeline fires when winTimer moves from t0 to t1:
// the first mark m with t0 <= m < t1, as an index into kWinMarks, or -1.
int winStage(float t0, float t1);

class GameFramework : public XFramework, public UIEvent {
public:
    explicit GameFramework(const std::string& programPath);
    ~GameFramework() override;

    void quit() override;
    bool loadResources() override;
    void onResize(int width, int height) override;
    void onFrame() override;
    void onMouseMove(int x, int y) override;
    void onMouseDown(int button, int x, int y) override;
    void onMouseUp(int button, int x, int y) override;
    void onKeyDown(int key) override;
    void onChar(int ch) override;
    Image loadIcon() override;
    void onEvent(int code, UIControl* sender) override;
    // F10, "onExit": ends the game.
    void onExit();

    // ---- state, for the program's tests
    int gameState() const { return gameState_; }
    int shownScreen() const { return shown_; }
    int32_t gameNumber() const { return gameNumber_; }
    int gamesPlayed() const { return gamesPlayed_; }
    int32_t elapsedMs() const { return elapsedMs_; }
    float winTimer() const { return winTimer_; }
    bool qualified() const { return qualified_; }
    int fireworksLeft() const { return fireworksLeft_; }
    Board& board() { return board_; }
    BoardScene& scene() { return scene_; }
    UILayout* screen(int which) const { return screens_[which].get(); }
    // Face pictures of the current tileset (what a deal draws its symbols from).
    int faceCount() const { return faces_.count(); }

    // ---- the flow (public so that tests can drive it without a window)

    // Shows a screen (kScreenNone: the board). A screen ends the win effects.
    void showScreen(int screen);
    // Back to the board: no screen, the interface sound, playing.
    void resume();
    // Runs a command by its name, as a button of a screen would.
    bool command(const std::string& name);
    // One step of the state work of the frame (without drawing).
    void advance(float step, uint32_t elapsedIncrement);

private:
    void loadScreens();
    void bindCommands();
    // A new game from the menus: a new random background if that is the
    // choice, the chosen tileset, the next tune, the board cleared without
    // effects, then the deal at once.
    void beginGame();
    void startGameAtOnce();
    // Deals gameNumber; while the deal is proven lost and fewer than five
    // retries were made, deals a new random number. False when the layout
    // cannot be dealt at all.
    bool dealWithRetries();
    // The new-game screen's line on a layout that cannot be dealt (empty when it can).
    void showDealMessage(bool dealt);
    void readNewGameScreen();
    void refreshNewGameScreen(bool newNumber);
    void loadCurrentLayout();
    void loadBackground(bool random);
    void loadFaces();
    // The tileset chosen on the new-game screen becomes the current one.
    void takeOverChosenTileset();
    void startNewDealPending();
    void winStageFires(int stage);
    // Shows the scores screen with the name entry on the new result.
    void beginNameEntry();
    void updateFireworks(float step);
    void renewView();
    void pickAtPointer();
    // The heap's rendering switches and the lightning from the configuration.
    void renewSwitches();
    void applyOptionsScreen();
    // Loads the screens again after a language change, outside any screen's event.
    void rebuildScreensIfAsked();
    void playUiSound();

    // A random number as the C library's rand gives it: 0..32767 from the one generator.
    int32_t randomNumber();
    void drawBackground();

    void drawBoardView(float step);
    void drawStartup(float step);

    void drawScreenView(float step);

    // Effects come first: the board's hooks reach them from the first deal on.
    GameEffects effects_;
    BoardEffects hooks_;
    Board board_;
    BoardScene scene_;
    HeapView heap_;
    TileFaces faces_;
    Arcball arcball_;
    Emblem emblem_;
    PointerMarker pointer_;
    ScreenBox box_;
    MusicFadeOut fadeOut_;
    InfoPanel infoPanel_;
    std::unique_ptr<SplashPlayer> intro_;
    UIControl screenHost_;
    std::unique_ptr<UILayout> screens_[kScreenCount];
    std::map<std::string, std::function<void()>> commands_;
    std::map<std::string, std::function<void()>> selectionChanges_;
    YMusicPlayer music_;
    YSoundBuffer uiSoundBuffer_, winSoundBuffer_;
    std::unique_ptr<YSoundSource> uiSound_, winSound_;
    std::unique_ptr<XTexture> background_;

    int gameState_ = kStateStartup;
    int shown_ = kScreenNone;
    int32_t gameNumber_ = 0;
    int gamesPlayed_ = 0;
    int32_t elapsedMs_ = 0;
    float winTimer_ = 0;
    bool qualified_ = false;
    int fireworksLeft_ = 0;
    float fireworkCountdown_ = 0, fireworkMean_ = 0, fireworkSpread_ = 0;
    std::string congratulationText_, newScoreText_;
    uint32_t lastFrame_ = 0;
    float turnAngle_ = 0;
    float previewAngle_ = 0;
    int pointerX_ = -1, pointerY_ = -1;

    bool loggedFirstFrame_ = false;
    // The board holds a game dealt for play (not a preview, not cleared).
    bool gameDealt_ = false;
    bool screensStale_ = false;
};
