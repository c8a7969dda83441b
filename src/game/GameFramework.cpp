#include "game/GameFramework.h"

#include <algorithm>
#include <cmath>

#include "core/Random.h"
#include "game/Catalogues.h"
#include "game/Scores.h"
#include "game/effects/TextEffect.h"
#include "markup/Init.h"
#include "platform/Files.h"
#include "platform/Input.h"
#include "render/Device.h"
#include "render/Font.h"
#include "render/Locale.h"
#include "shell/Log.h"
#include "sound/Sound.h"
#include "ui/UILayout.h"
#include "ui/UITextControls.h"

namespace {

// The main menu's item that continues the kept game.
constexpr const char* kContinueItem = "onContinueGame";

// The game's window, 3D space and frame-rate text.
const HeapFrameworkStyle kGameStyle{"Tessara", 500.0f, Color(1, 0, 0, 1), true};

}  // namespace

// ---- construction

GameFramework::GameFramework(const std::string& programPath)
    : HeapFramework(programPath, kGameStyle, [this] { playUiSound(); }),
      round_(table_.board(), table_.faces(), gRandom()),
      menus_(*this, table_.board(), music_),
      newGame_(*this, screens_, round_, table_.board()),
      options_(*this, screens_),
      scores_(*this, screens_),
      celebration_(*this, table_.effects(), table_.board(), round_, scores_, sounds_, gRandom()),
      keptFile_(fileLocations().data + KeptGame::kFileName) {
    gRandom().seed(milliseconds());
    gLog().print("Initialisation...");
    // A replayed journal waits for every answer, so that it repeats exactly.
    analysis_.setThreaded(events().mode() == EventSource::Mode::Live);
    if (events().mode() == EventSource::Mode::Replay) round_.setSearchTimeLimit(0);

    gInit().loadStartup();
    fullscreen = gInit().fullscreen;
    menus_.bind(commands_);
    newGame_.bind(commands_);
    options_.bind(commands_);
    scores_.bind(commands_);
    commands_.bind("onExit", [this] { onExit(); });
    commands_.bind("onExit2", [this] { quit(); });
    commands_.bind("onContinueGame", [this] { continueKeptGame(); });
    loadScreens();
    gameState_ = kStateStartup;
    intro_ = std::make_unique<SplashPlayer>();
    gScores().load(fileLocations().data + "scores.dat");
    reloadBackground();
    loadCurrentLayout();
    renewView();
    loadFaces();
    takeSwitches();

    placeSoundListener(table_.scene());
    gSound().setEffectsVolume(gInit().soundVolume);
    gSound().setMusicVolume(gInit().musicVolume);
    music_.scanFolder("music");
    music_.requestTrack(0);
    createConfiguredWindow(style().title);
}

// The shown screen leaves the host before the screens go.
GameFramework::~GameFramework() { showScreen(kScreenNone); }

void GameFramework::loadScreens() {
    const int previous = shown_;
    showScreen(kScreenNone);
    screens_.load(this);
    infoPanel_.layout();
    celebration_.setTexts(gLocale().str("congratulation"), gLocale().str("new_score"));
    if (previous != kScreenNone) showScreen(previous);
}

void GameFramework::rebuildScreensIfAsked() {
    if (!options_.takeLanguageChange()) return;
    loadScreens();
    options_.fill();
}

// ---- screens

void GameFramework::showScreen(int screen) {
    // However the scores screen is left, a name being typed there is kept.
    if (shown_ == kScreenScores && screen != kScreenScores) scores_.endNameEntry();
    if (screen != kScreenNone) {
        gameState_ = kStateMenus;
        table_.effects().clearTexts();
    }
    if (screen == kScreenMainMenu &&
        (shown_ == kScreenInGameMenu || shown_ == kScreenEndMenu || shown_ == kScreenScores))
        music_.requestTrack(0);
    // Leaving a game for the main menu keeps it, so that the menu can offer to continue it.
    if (screen == kScreenMainMenu) {
        keepGameInProgress();
        showContinueItem();
    }
    shown_ = screen;
    host_.show(screens_.get(shown_));
    playUiSound();
}

void GameFramework::resume() {
    showScreen(kScreenNone);
    gameState_ = kStatePlaying;
}

void GameFramework::relistLayouts() {
    if (gInit().relistLayouts()) screens_.fillLists();
}

void GameFramework::reloadBackground() { background_.load(gInit().backgroundChoice == 0, gRandom()); }

void GameFramework::turnView(const Mat4& screenTurn) {
    arcball().turnBy(screenTurn);
    renewView();
}

// ---- games

void GameFramework::loadCurrentLayout() {
    // A preview takes the board: a game still on it is kept first.
    keepGameInProgress();
    round_.forget();
    analysis_.reset();
    table_.loadLayout();
    newGame_.showLayoutInfo();
}

void GameFramework::beginGame() {
    if (gInit().backgroundChoice == 0) background_.load(true, gRandom());
    takeOverChosenTileset();
    music_.nextTrack();
    showScreen(kScreenNone);
    table_.board().clearBoard(false);
    round_.forget();
    startGameAtOnce();
}

void GameFramework::startGameAtOnce() {
    renewView();
    if (!round_.deal()) return showCannotDeal();
    gameState_ = kStatePlaying;
    startRound();
    renewView();
}

void GameFramework::startNewDealPending() {
    showScreen(kScreenNone);
    // The game in play is replaced by a new deal: nothing of it is kept.
    round_.forget();
    keptFile_.discard();
    round_.clearForNewDeal();
    analysis_.reset();
    gameState_ = kStateNewDeal;
    // With winnable games, the number is searched for while the old tiles clear.
    if (gInit().winnable) round_.beginWinnableSearch(gInit().layoutPath());
}

void GameFramework::dealWhenCleared() {
    loadCurrentLayout();
    if (gInit().winnable) {
        round_.finishWinnableSearch();
        if (!round_.deal()) return showCannotDeal();
    } else {
        round_.drawNumber();
        if (!round_.dealWithRetries()) return showCannotDeal();
    }
    table_.board().placeAllTiles();
    renewView();
    // Dealt once more, so that the tiles fly in.
    round_.deal();
    gameState_ = kStatePlaying;
    startRound();
    renewView();
}

void GameFramework::startRound(bool dealt) {
    Board& board = table_.board();
    if (dealt) {
        round_.start();
        shuffles_ = 0;
        // A new game starts: the game kept before is given up.
        keptFile_.discard();
    }
    logDeal_ = dealt;
    // Right after the deal, the board's verdict is its search of the whole dealt position.
    dealtBoardVerdict_ = board.verdict();
    dealtLayout_ = gInit().layouts.empty() ? std::string() : gInit().layouts.name(gInit().layoutIndex);
    dealtTileset_ = gInit().tilesets.empty() ? std::string() : gInit().tilesets.name(gInit().tilesetIndex);
    dealtFaces_ = table_.faces().count();
    dealtNumber_ = round_.shownNumber();
    if (dealt) {
        std::string bytes;
        dealtLayoutPrint_ = readFile(gInit().layoutPath(), bytes) ? layoutFingerprint(bytes) : 0;
    }
    analysis_.startDeal(board);
    followAnalysis();
}

void GameFramework::followAnalysis() {
    Board& board = table_.board();
    if (!round_.inPlay()) {
        board.setAutoplayPair(TilePair());
        return;
    }
    analysis_.update(board);
    int verdict = kVerdictUnknown;
    if (analysis_.takeDealVerdict(verdict) && logDeal_) {
        if (dealtBoardVerdict_ != kVerdictUnknown) verdict = dealtBoardVerdict_;
        static const char* const kWords[] = {"lost", "winnable", "unknown"};
        gLog().printf("Deal: layout %s, game %u, %s", dealtLayout_.c_str(), round_.shownNumber(), kWords[verdict]);
    }
    // Automatic play follows the known line in winnable games.
    TilePair next;
    if (!gInit().winnable || !analysis_.nextPair(next)) next = TilePair();
    board.setAutoplayPair(next);
}

void GameFramework::hint(bool force) {
    Board& board = table_.board();
    followAnalysis();
    TilePair next;
    if (gInit().winnable && !board.hintOn() && analysis_.nextPair(next) && board.hintAt(next)) return;
    board.hint(force);
}

void GameFramework::keepNumberWinnable() {
    if (gInit().winnable && !round_.hasLine(gInit().layoutPath(), round_.shownNumber()))
        round_.pickWinnableNumber(gInit().layoutPath());
}

void GameFramework::shuffle() {
    Board& board = table_.board();
    if (!round_.inPlay() || round_.won() || !board.flyInFinished() || board.tilesLeft() == 0) return;
    const SolverPosition position = SolverPosition::of(board);
    const ShuffleResult result =
        shuffleSymbols(position, shuffleSeed(round_.shownNumber(), board.tilesLeft(), shuffles_), round_.solver());
    if (!result.found) {
        // Nothing changes and no hint is counted; a short text says so.
        XFont* font = findFont("menu");
        const std::string text = gLocale().str("shuffle_failed");
        if (font && !text.empty()) table_.effects().addText(text, font, noticeTextStyle(font->textWidth(text), 420));
        gLog().printf("Shuffle: no arrangement with a winning line in %d tries", result.attempts);
        return;
    }
    ++shuffles_;
    board.reassignFaces(result.faces);
    SolverPosition shuffled = position;
    shuffled.faces = result.faces;
    analysis_.adoptLine(shuffled, result.solution.line);
    followAnalysis();
}

// ---- the kept game

bool GameFramework::gameInProgress() {
    const Board& board = table_.board();
    return round_.inPlay() && !round_.won() && board.tilesLeft() > 0 && gameState_ != kStateNewDeal &&
           gameState_ != kStateWon && !dealtLayout_.empty() && !dealtTileset_.empty() && dealtFaces_ > 0;
}

void GameFramework::keepGameInProgress() {
    if (!gameInProgress()) return;
    const Board& board = table_.board();
    KeptGame game;
    game.layout = dealtLayout_;
    game.layoutPrint = dealtLayoutPrint_;
    game.tileset = dealtTileset_;
    game.faceCount = dealtFaces_;
    game.number = dealtNumber_;
    game.faces.reserve(board.tiles().size());
    for (const BoardTile& tile : board.tiles()) {
        FaceSet set;
        std::copy(tile.face, tile.face + kFaceCount, set.begin());
        game.faces.push_back(set);
    }
    game.taken = board.takenPairs();
    game.undoable = static_cast<int32_t>(board.undoHistory().size());
    game.hintsUsed = board.hintsUsed();
    game.elapsedMs = round_.elapsedMs();
    game.shuffles = shuffles_;
    game.view = arcball().rotation();
    keptFile_.write(game);
}

void GameFramework::keptGameDamaged(const std::string& why) {
    const std::string aside = keptFile_.setAside();
    gLog().printf("The unfinished game in %s is damaged (%s); %s.", keptFile_.path().c_str(), why.c_str(),
                  aside.empty() ? "the file is removed" : ("the file is kept as " + aside).c_str());
}

bool GameFramework::readKeptGame(KeptGame& game, int& layoutIndex, int& tilesetIndex) {
    std::string why;
    switch (keptFile_.read(game, why)) {
        case KeptGameFile::Found::None:
            return false;
        case KeptGameFile::Found::Damaged:
            keptGameDamaged(why);
            return false;
        case KeptGameFile::Found::Sound:
            break;
    }
    // A layout removed or edited since is no damage: the game simply cannot be played on.
    layoutIndex = gInit().layouts.find(game.layout, -1);
    std::string bytes;
    if (layoutIndex < 0 || !readFile(gInit().layouts.path(layoutIndex), bytes) ||
        layoutFingerprint(bytes) != game.layoutPrint) {
        gLog().printf("The unfinished game on the layout %s is dropped: the layout is %s since.", game.layout.c_str(),
                      layoutIndex < 0 ? "gone" : "changed");
        keptFile_.discard();
        return false;
    }
    tilesetIndex = gInit().tilesets.find(game.tileset, -1);
    if (tilesetIndex < 0) {
        keptGameDamaged("its tileset " + game.tileset + " is missing");
        return false;
    }
    return true;
}

void GameFramework::showContinueItem() {
    UILayout* menu = screens_.get(kScreenMainMenu);
    auto* item = menu ? menu->findControlAs<UIMenuItem>(kContinueItem) : nullptr;
    if (!item) return;
    KeptGame game;
    int layoutIndex = -1, tilesetIndex = -1;
    const bool kept = readKeptGame(game, layoutIndex, tilesetIndex);
    if (kept) {
        // "Continue: Pyramid, 86 tiles": the locale's pattern, with "%s" and "%d" filled in.
        std::string label = gLocale().str("continue_game");
        const size_t name = label.find("%s");
        if (name != std::string::npos)
            label.replace(name, 2, gLocale().translate(displayName(gInit().layouts, layoutIndex)));
        const size_t tiles = label.find("%d");
        if (tiles != std::string::npos) label.replace(tiles, 2, std::to_string(game.tilesLeft()));
        item->setLabel(label);
    }
    const bool wasShown = item->visible();
    item->setVisibleFlag(kept);
    menu->arrange();
    // The item takes the focus when it appears, and gives it back when it goes.
    if (kept && !wasShown)
        item->setFocus();
    else if (!kept && menu->initialFocus())
        menu->initialFocus()->setFocus();
}

bool GameFramework::continueKeptGame() {
    KeptGame game;
    int layoutIndex = -1, tilesetIndex = -1;
    if (!readKeptGame(game, layoutIndex, tilesetIndex)) {
        showContinueItem();
        return false;
    }
    Init& config = gInit();
    const int oldLayout = config.layoutIndex, oldTileset = config.tilesetIndex;
    config.layoutIndex = layoutIndex;
    config.tilesetIndex = tilesetIndex;
    loadFaces();
    std::string why;
    Board& board = table_.board();
    if (table_.faces().count() != game.faceCount) {
        why = "its tileset " + game.tileset + " has " + std::to_string(table_.faces().count()) + " faces, not " +
              std::to_string(game.faceCount);
    } else {
        loadCurrentLayout();
        round_.setNumber(static_cast<int32_t>(game.number));
        if (!round_.deal())
            why = "its layout cannot be dealt";
        else {
            board.placeAllTiles();
            board.restorePlay(game.faces, game.taken, game.undoable, game.hintsUsed, why);
        }
    }
    if (!why.empty()) {
        // Nothing of the kept game stays: the configuration's layout and tileset are back.
        board.clearBoard(false);
        config.layoutIndex = oldLayout;
        config.tilesetIndex = oldTileset;
        loadFaces();
        loadCurrentLayout();
        keptGameDamaged(why);
        showScreen(kScreenMainMenu);
        return false;
    }
    if (config.backgroundChoice == 0) background_.load(true, gRandom());
    music_.nextTrack();
    showScreen(kScreenNone);
    round_.resume(game.elapsedMs);
    shuffles_ = game.shuffles;
    arcball().setRotation(game.view);
    gameState_ = kStatePlaying;
    startRound(false);
    dealtLayoutPrint_ = game.layoutPrint;
    renewView();
    newGame_.showLayoutInfo();
    config.save();
    gLog().printf("Continue: layout %s, game %u, %d tiles left, %d hints, %d s", game.layout.c_str(), game.number,
                  game.tilesLeft(), game.hintsUsed, game.elapsedMs / 1000);
    return true;
}

void GameFramework::showCannotDeal() {
    // A layout that cannot be dealt is never started: the new-game screen says
    // why, with the layout's tile count.
    newGame_.refresh(false);
    showScreen(kScreenNewGame);
}

// ---- the frame

void GameFramework::advance(float step, uint32_t elapsedIncrement) {
    followAnalysis();
    switch (gameState_) {
        case kStatePlaying:
            if (round_.won()) {
                // A won game leaves nothing to continue.
                keptFile_.discard();
                gameState_ = kStateWon;
                celebration_.start();
            } else {
                round_.tick(elapsedIncrement);
            }
            break;
        case kStateNewDeal:
            if (table_.effects().clearings().liveCount() == 0) dealWhenCleared();
            break;
        case kStateWon:
            celebration_.update(step);
            break;
        default:
            // The start-up pictures advance as they are drawn (drawStartup).
            break;
    }
}

void GameFramework::onFrame() {
    rebuildScreensIfAsked();
    XDevice* d = device();
    if (!d || !d->checkDevice()) return;
    const uint32_t delta = frameDelta();
    const float step = stepOf(delta);
    turnAngle_ = std::fmod(turnAngle_ + step * 100.0f, 360.0f);

    endOnceFaded();
    advance(step, std::min<uint32_t>(delta, 500));
    if (gameState_ == kStateStartup)
        drawStartup(step);
    else if (shown_ != kScreenNone)
        drawScreenView(step);
    else
        drawBoardView(step);
}

void GameFramework::drawStartup(float step) {
    updateSound();
    if (!intro_ || intro_->drawFrame(*device(), step)) {
        intro_.reset();
        showScreen(kScreenMainMenu);
    }
}

void GameFramework::drawBoardView(float step) {
    XDevice* d = device();
    table_.updateOnBoard(step);
    pickAtPointer();
    placeSoundListener(table_.scene());
    // The sounds this frame asked for start now.
    updateSound();
    beginFrame();
    background_.draw(*d, host_.box());
    begin3D();
    table_.drawOnBoard(*d);
    // The panel keeps to the window's bottom right corner.
    host_.box().begin2DCorner(*d);
    const Board& board = table_.board();
    infoPanel_.draw(round_.shownNumber(), static_cast<uint32_t>(round_.elapsedMs() / 1000), board.tilesLeft(),
                    static_cast<int>(board.pairs().size()), analysis_.verdict(board));
    begin2D();
    drawFrameRate();
    table_.effects().updateAndDrawTexts(step);
    finishFrame(turnAngle_);
}

void GameFramework::drawScreenView(float step) {
    XDevice* d = device();
    GameEffects& effects = table_.effects();
    effects.update(step, false);
    host_.update(step);
    if (shown_ == kScreenMainMenu) emblem_.update(step);
    updateSound();
    beginFrame();
    background_.draw(*d, host_.box());
    if (shown_ == kScreenMainMenu && emblem_.loaded()) emblem_.draw(windowShape());
    begin3D();
    if (shown_ == kScreenNewGame) newGame_.drawPreview(*d, table_.scene(), table_.heap(), step);
    effects.draw(false, table_.scene().world());
    begin2D();
    host_.draw();
    drawFrameRate();
    effects.updateAndDrawTexts(step);
    finishFrame(turnAngle_);
}

// ---- input

void GameFramework::pickAtPointer() {
    if (width > 0 && height > 0 && pointerX_ >= 0) table_.pick(rayThrough(pointerX_, pointerY_));
}

void GameFramework::onMouseMove(int x, int y) {
    pointerX_ = x;
    pointerY_ = y;
    if (gameState_ == kStateMenus) return host_.mouseMove(x, y);
    turnTo(x, y);
    pickAtPointer();
}

void GameFramework::onMouseDown(int button, int x, int y) {
    pointerX_ = x;
    pointerY_ = y;
    if (gameState_ == kStateStartup) {
        // A click cuts the current picture short, as a key does.
        if (intro_) intro_->advance();
    } else if (gameState_ == kStateMenus) {
        host_.mouseDown(button, x, y);
    } else if (gameState_ == kStateWon) {
        celebration_.skip();
    } else if (gameState_ == kStatePlaying || gameState_ == kStateNewDeal) {
        if (button != 1) return beginTurn(x, y);
        pickAtPointer();
        table_.board().click(table_.scene().hover());
    }
}

void GameFramework::onMouseUp(int button, int x, int y) {
    endTurnOnRelease(button);
    if (gameState_ == kStateMenus) host_.mouseUp(button, x, y);
    rebuildScreensIfAsked();
}

void GameFramework::onChar(int ch) {
    if (gameState_ == kStateMenus) host_.character(ch);
    rebuildScreensIfAsked();
}

void GameFramework::onKeyDown(int key) {
    if (gameState_ == kStateStartup) {
        // F10 quits, as everywhere; Escape ends the pictures, any other key
        // cuts the current one short.
        if (key == vk::F10)
            onExit();
        else if (intro_)
            key == vk::Escape ? intro_->skip() : intro_->advance();
        return;
    }
    // While playing, the keys of the command table run their commands.
    if (gameState_ == kStatePlaying && commands_.runKey(key)) return;
    if (key == vk::F8) {
        toggleFullScreen(style().title);
    } else if (key == vk::F10) {
        onExit();
    } else if (gameState_ == kStateWon && (key == vk::Escape || key == vk::Space)) {
        celebration_.skip();
    } else if (gameState_ == kStateMenus && key == vk::Escape) {
        // Escape leaves the in-game menu for the board, any other screen for the main menu.
        if (shown_ != kScreenInGameMenu) {
            showScreen(kScreenMainMenu);
        } else {
            playUiSound();
            resume();
        }
    } else if (gameState_ == kStateMenus && key != vk::F3 && key != vk::F4 && key != vk::F7 && key != vk::F9) {
        host_.keyDown(key);
    }
    rebuildScreensIfAsked();
}

void GameFramework::saveOnQuit() {
    keepGameInProgress();
    gInit().save();
    // A game won in this moment, or whose celebration has not yet ranked it,
    // is ranked now; a ranked result not yet named is kept with the name typed so far.
    if (gameState_ == kStatePlaying && round_.won()) {
        keptFile_.discard();
        gameState_ = kStateWon;
        celebration_.start();
    }
    if (gameState_ == kStateWon) celebration_.rankNow();
    scores_.saveIfPending();
}
