// The game application. It owns the table (board, scene, effects, faces), the
// screens with their command table, the round, the win celebration, the sounds,
// the information panel and the start-up pictures, and runs the state machine
// that decides who gets the input and what each frame updates: menus (a screen
// is shown), playing, a new deal waiting for the old tiles to clear, the win
// celebration, the start-up pictures. Keys run the same commands as the menus.
#pragma once

#include <memory>
#include <string>

#include "app/CommandTable.h"
#include "app/HeapFramework.h"
#include "board/DeepAnalysis.h"
#include "game/GameBackground.h"
#include "game/GameFlow.h"
#include "game/GameRound.h"
#include "game/GameScreens.h"
#include "game/GameSounds.h"
#include "game/GameTable.h"
#include "game/InfoPanel.h"
#include "game/KeptGame.h"
#include "game/MenuScreens.h"
#include "game/NewGameScreen.h"
#include "game/OptionsScreen.h"
#include "game/ScoresScreens.h"
#include "game/SplashPlayer.h"
#include "game/WinCelebration.h"
#include "game/effects/Emblem.h"

enum GameState { kStateMenus = 0, kStatePlaying = 1, kStateNewDeal = 2, kStateWon = 3, kStateStartup = 4 };

class GameFramework : public HeapFramework, private GameFlow {
public:
    explicit GameFramework(const std::string& programPath);
    ~GameFramework() override;

    void onFrame() override;
    void onMouseMove(int x, int y) override;
    void onMouseDown(int button, int x, int y) override;
    void onMouseUp(int button, int x, int y) override;
    void onKeyDown(int key) override;
    void onChar(int ch) override;
    void onEvent(int code, UIControl* sender) override { commands_.dispatch(code, sender); }
    // F10, "onExit": ends the game.
    void onExit() { quit(); }
    // "onContinueGame", the main menu's first item while a game is kept: the
    // kept game is put back exactly as it was (board, time, hints, view), with
    // its layout and tileset made the current ones. False, with a log line, when
    // it cannot be (damaged: set aside; its layout changed: dropped).
    bool continueKeptGame();

    // ---- state, for the program's tests
    GameState gameState() const { return gameState_; }
    int shownScreen() const override { return shown_; }
    int32_t gameNumber() const { return round_.number(); }
    int gamesPlayed() const { return round_.gamesPlayed(); }
    int32_t elapsedMs() const { return round_.elapsedMs(); }
    float winTimer() const { return celebration_.timer(); }
    bool qualified() const { return celebration_.qualified(); }
    int fireworksLeft() const { return celebration_.fireworksLeft(); }
    Board& board() { return table_.board(); }
    BoardScene& scene() { return table_.scene(); }
    GameEffects& effects() { return table_.effects(); }
    UILayout* screen(int which) const { return screens_.get(which); }
    // The start-up pictures while they show; null once they are over.
    const SplashPlayer* startupPictures() const { return intro_.get(); }
    // Face pictures of the current tileset (what a deal draws its symbols from).
    int faceCount() const { return table_.faces().count(); }
    // The deep solver following the game in play.
    DeepAnalysis& analysis() { return analysis_; }
    GameRound& round() { return round_; }
    // The verdict the information panel shows.
    int shownVerdict() { return analysis_.verdict(table_.board()); }
    int shufflesMade() const { return shuffles_; }
    // The file the unfinished game is kept in.
    const KeptGameFile& keptGameFile() const { return keptFile_; }

    // ---- the flow (public so that tests can drive it without a window)

    // Shows a screen (kScreenNone: the board). A screen ends the win effects.
    void showScreen(int screen) override;
    // Back to the board: no screen, the interface sound, playing.
    void resume() override;
    // Runs a command by its name, as a button of a screen would.
    bool command(const std::string& name) { return commands_.run(name); }
    // One step of the state work of the frame (without drawing).
    void advance(float step, uint32_t elapsedIncrement);

private:
    // GameFlow
    void beginGame() override;
    void startNewDealPending() override;
    void loadCurrentLayout() override;
    void relistLayouts() override;
    void loadFaces() override { table_.loadFaces(); }
    void takeOverChosenTileset() override { table_.takeOverTileset(screens_.get(kScreenNewGame)); }
    void takeSwitches() override { table_.takeSwitches(); }
    void reloadBackground() override;
    void rebuildWindow() override { recreateWindow(style().title); }
    void renewView() override { table_.setView(arcball().rotation(), kHeapZoom); }
    void turnView(const Mat4& screenTurn) override;
    void playUiSound() override { sounds_.click(); }
    void hint(bool force) override;
    void shuffle() override;
    void keepNumberWinnable() override;

    void saveOnQuit() override;
    // Loads the screens (again, after a language change) and their texts.
    void loadScreens();
    // Deals the round's number at once and plays it; a layout that cannot be
    // dealt goes to the new-game screen, which says why.
    void startGameAtOnce();
    // The new deal once the old tiles have cleared: a random number with its
    // retries, then dealt once more so that the tiles fly in.
    void dealWhenCleared();
    // The deal could not be made: the new-game screen says why.
    void showCannotDeal();
    // The game just dealt is in play: the clock, the deep solver and the log follow it.
    void startRound(bool dealt = true);
    // The deep solver's answers: the panel, the line automatic play follows, the deal's log line.
    void followAnalysis();
    void pickAtPointer();

    // ---- the kept game
    // A game is dealt for play, not won, not being replaced, with tiles left.
    bool gameInProgress();
    // Keeps the game in progress in the file (nothing when none is).
    void keepGameInProgress();
    // The main menu's "Continue" item shows the kept game when there is one to continue.
    void showContinueItem();
    // Reads the kept game and checks it against the layouts and tilesets; a
    // damaged file is set aside and a game whose layout is gone or changed is
    // dropped, each with a log line. True when game holds a game to continue.
    bool readKeptGame(KeptGame& game, int& layoutIndex, int& tilesetIndex);
    // A kept game that could not be put back: the file goes aside, the main menu shows.
    void keptGameDamaged(const std::string& why);
    // Loads the screens again after a language change, outside any screen's event.
    void rebuildScreensIfAsked();

    void drawStartup(float step);
    void drawBoardView(float step);
    void drawScreenView(float step);

    GameTable table_;
    Emblem emblem_;
    InfoPanel infoPanel_;
    GameBackground background_;
    std::unique_ptr<SplashPlayer> intro_;
    GameSounds sounds_;

    GameScreens screens_;
    CommandTable commands_;
    GameRound round_;
    MenuScreens menus_;
    NewGameScreen newGame_;
    OptionsScreen options_;
    ScoresScreens scores_;
    WinCelebration celebration_;

    DeepAnalysis analysis_;
    int shuffles_ = 0;
    int dealtBoardVerdict_ = kVerdictUnknown;
    std::string dealtLayout_;
    // The tileset the game in play was dealt with, and its face count.
    std::string dealtTileset_;
    int dealtFaces_ = 0;
    // The game in play's number and its layout file's fingerprint, as dealt.
    uint32_t dealtNumber_ = 0;
    uint64_t dealtLayoutPrint_ = 0;
    KeptGameFile keptFile_;
    bool logDeal_ = false;

    GameState gameState_ = kStateStartup;
    int shown_ = kScreenNone;
    float turnAngle_ = 0;
};
