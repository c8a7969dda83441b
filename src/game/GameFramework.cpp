#include "game/GameFramework.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "core/Random.h"
#include "game/Catalogues.h"
#include "game/Scores.h"
#include "markup/Init.h"
#include "platform/Files.h"
#include "platform/Input.h"
#include "render/Device.h"
#include "render/Locale.h"
#include "shell/Log.h"
#include "sound/Sound.h"

namespace {

constexpr float kPi = 3.14159265f;
// One press of an arrow key turns the heap by three degrees.
constexpr float kArrowTurn = kPi / 60.0f;
// The game's window, 3D space and frame-rate text.
const HeapFrameworkStyle kGameStyle{"Tessara", 500.0f, Color(1, 0, 0, 1), true};

std::chrono::steady_clock::time_point programStart = std::chrono::steady_clock::now();

// A missing or damaged sound leaves its buffer silent and a line in the log.
void openSound(YSoundBuffer& buffer, const std::string& fileName) {
    try {
        buffer.open(fileName);
    } catch (const SoundError& error) {
        gLog().printf("Load sound error: %s: %s", fileName.c_str(), error.what());
    }
}

}  // namespace

void setProgramStart(std::chrono::steady_clock::time_point start) { programStart = start; }

// ---- construction

GameFramework::GameFramework(const std::string& programPath)
    : HeapFramework(programPath, kGameStyle, [this] { playUiSound(); }),
      hooks_(effects_),
      board_(gRandom(), &hooks_),
      scene_(board_, gRandom()),
      round_(board_, faces_, gRandom()),
      celebration_(effects_, board_, gRandom(),
                   WinCelebration::Steps{[this] {
                                             return gScores().addResult(scoreKey(gInit()), round_.number(),
                                                                        board_.hintsUsed(), round_.elapsedMs() / 1000);
                                         },
                                         [this] { showScreen(kScreenEndMenu); }, [this] { scores_.beginNameEntry(); }}),
      menus_(*this, board_, music_),
      newGame_(*this, screens_, round_, board_),
      options_(*this, screens_,
               OptionsActions{[this] { loadFaces(); },
                              [this] {
                                  loadCurrentLayout();
                                  renewView();
                              },
                              [this] { renewSwitches(); }, [this] { recreateWindow(style().title); }},
               [this] { background_.load(gInit().backgroundChoice == 0, gRandom()); }),
      scores_(*this, screens_) {
    gRandom().seed(milliseconds());
    openSound(uiSoundBuffer_, "sound\\ui.ogg");
    openSound(winSoundBuffer_, "sound\\win.ogg");
    uiSound_ = std::make_unique<YSoundSource>(&uiSoundBuffer_);
    winSound_ = std::make_unique<YSoundSource>(&winSoundBuffer_);
    celebration_.setWinSound(winSound_.get());
    gLog().print("Initialisation...");

    gInit().loadStartup();
    fullscreen = gInit().fullscreen;
    loadScreens();
    gameState_ = kStateStartup;
    intro_ = std::make_unique<SplashPlayer>();
    gScores().load(fileLocations().data + "scores.dat");
    background_.load(gInit().backgroundChoice == 0, gRandom());
    loadCurrentLayout();
    renewView();
    loadFaces();
    renewSwitches();

    placeSoundListener(scene_);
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
    bindCommands();
    infoPanel_.layout();
    celebration_.setTexts(gLocale().str("congratulation"), gLocale().str("new_score"));
    if (previous != kScreenNone) showScreen(previous);
}

void GameFramework::bindCommands() {
    if (!commands_.empty()) return;
    menus_.bind(commands_);
    newGame_.bind(commands_);
    options_.bind(commands_);
    scores_.bind(commands_);
    commands_.bind("onExit", [this] { onExit(); });
    commands_.bind("onExit2", [this] { quit(); });
    // The arrow keys turn the heap about the screen's axes while playing.
    struct Turn {
        int key;
        const char* command;
        Vec3 axis;
        float angle;
    };
    for (const Turn& turn :
         {Turn{vk::Left, "turnLeft", Vec3(0, 1, 0), kArrowTurn},
          Turn{vk::Right, "turnRight", Vec3(0, 1, 0), -kArrowTurn}, Turn{vk::Up, "turnUp", Vec3(1, 0, 0), kArrowTurn},
          Turn{vk::Down, "turnDown", Vec3(1, 0, 0), -kArrowTurn}}) {
        commands_.bind(turn.command, [this, turn] {
            arcball().turnBy(Mat4::rotationAxis(turn.axis, turn.angle));
            renewView();
        });
        commands_.bindKey(turn.key, turn.command);
    }
}

// ---- screens and commands

void GameFramework::showScreen(int screen) {
    if (screen != kScreenNone) {
        gameState_ = kStateMenus;
        effects_.clearTexts();
    }
    if (screen == kScreenMainMenu &&
        (shown_ == kScreenInGameMenu || shown_ == kScreenEndMenu || shown_ == kScreenScores))
        music_.requestTrack(0);
    shown_ = screen;
    host_.show(screens_.get(shown_));
    playUiSound();
}

void GameFramework::resume() {
    showScreen(kScreenNone);
    gameState_ = kStatePlaying;
}

void GameFramework::onEvent(int code, UIControl* sender) { commands_.dispatch(code, sender); }

void GameFramework::playUiSound() {
    if (!uiSound_) return;
    uiSound_->stop();
    uiSound_->play();
}

// ---- games

void GameFramework::loadCurrentLayout() {
    const std::string path = gInit().layoutPath();
    round_.forget();
    if (!board_.loadLayout(path, 0)) gLog().printf("The layout %s could not be read.\n", path.c_str());
    newGame_.showLayoutInfo();
}

void GameFramework::loadFaces() {
    loadTileset(gInit(), gTilesetLoader(), faces_);
    heap_.setFaces(&faces_);
}

void GameFramework::takeOverChosenTileset() {
    takeOverTileset(gInit(), screens_.get(kScreenNewGame), gTilesetLoader(), faces_);
    heap_.setFaces(&faces_);
}

void GameFramework::beginGame() {
    if (gInit().backgroundChoice == 0) background_.load(true, gRandom());
    takeOverChosenTileset();
    music_.nextTrack();
    showScreen(kScreenNone);
    board_.clearBoard(false);
    round_.forget();
    startGameAtOnce();
}

void GameFramework::startGameAtOnce() {
    renewView();
    if (!round_.deal()) {
        // A layout that cannot be dealt is never started: the new-game screen
        // says why, with the layout's tile count.
        newGame_.refresh(false);
        showScreen(kScreenNewGame);
        return;
    }
    gameState_ = kStatePlaying;
    round_.start();
    renewView();
}

void GameFramework::startNewDealPending() {
    showScreen(kScreenNone);
    round_.clearForNewDeal();
    gameState_ = kStateNewDeal;
}

void GameFramework::dealWhenCleared() {
    loadCurrentLayout();
    round_.drawNumber();
    if (!round_.dealWithRetries()) {
        newGame_.refresh(false);
        showScreen(kScreenNewGame);
        return;
    }
    board_.placeAllTiles();
    renewView();
    // Dealt once more, so that the tiles fly in.
    round_.deal();
    gameState_ = kStatePlaying;
    round_.start();
    renewView();
}

void GameFramework::renewView() {
    scene_.setView(arcball().rotation(), kHeapZoom);
    placeSoundListener(scene_);
}

// ---- the frame

void GameFramework::advance(float step, uint32_t elapsedIncrement) {
    switch (gameState_) {
        case kStatePlaying:
            if (round_.won()) {
                gameState_ = kStateWon;
                celebration_.start();
            } else {
                round_.tick(elapsedIncrement);
            }
            break;
        case kStateNewDeal:
            if (effects_.clearings().liveCount() == 0) dealWhenCleared();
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
    XDevice* d = device();
    updateSound();
    d->beginFrame();
    d->clear(kOpaqueBlack);
    d->gpu().clear(gpu::ClearZBuffer | gpu::ClearStencil, 0, 1.0f, 0);
    const bool ended = !intro_ || intro_->update(step) || !intro_->draw();
    if (!loggedFirstFrame_) {
        loggedFirstFrame_ = true;
        const auto ms =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - programStart);
        gLog().printf("First frame drawn %lld ms after the start.", static_cast<long long>(ms.count()));
    }
    d->endFrame();
    if (ended) {
        intro_.reset();
        showScreen(kScreenMainMenu);
    }
}

void GameFramework::drawBoardView(float step) {
    XDevice* d = device();
    effects_.update(step, true, [this](float s) { scene_.update(s); });
    pickAtPointer();
    placeSoundListener(scene_);
    // The sounds this frame asked for start now.
    updateSound();
    beginFrame();
    background_.draw(*d, host_.box());
    begin3D();
    heap_.render(*d, scene_);
    effects_.draw(true, scene_.world());
    // The panel keeps to the window's bottom right corner.
    host_.box().begin2DCorner(*d);
    infoPanel_.draw(round_.shownNumber(), static_cast<uint32_t>(round_.elapsedMs() / 1000), board_.tilesLeft(),
                    static_cast<int>(board_.pairs().size()), board_.verdict());
    begin2D();
    drawFrameRate();
    effects_.updateAndDrawTexts(step);
    finishFrame(turnAngle_);
}

void GameFramework::drawScreenView(float step) {
    XDevice* d = device();
    effects_.update(step, false);
    host_.update(step);
    if (shown_ == kScreenMainMenu) emblem_.update(step);
    updateSound();
    beginFrame();
    background_.draw(*d, host_.box());
    if (shown_ == kScreenMainMenu && emblem_.loaded())
        emblem_.draw(height > 0 ? static_cast<float>(width) / static_cast<float>(height) : 1.3333334f);
    begin3D();
    if (shown_ == kScreenNewGame && board_.tileCount() > 0) {
        // The chosen layout turns slowly behind the menu.
        previewAngle_ = std::fmod(previewAngle_ + step * 12.0f, 360.0f);
        // It turns right of the menu, a little further away (a third of its
        // size to the right, in the rotation's translation row).
        Mat4 turn = Mat4::rotationY(previewAngle_ * kPi / 180.0f);
        turn.m[3][0] = 0.55f;
        scene_.setView(turn, kHeapZoom * 1.15f);
        heap_.render(*d, scene_);
    }
    effects_.draw(false, scene_.world());
    begin2D();
    host_.draw();
    drawFrameRate();
    effects_.updateAndDrawTexts(step);
    finishFrame(turnAngle_);
}

// ---- input

void GameFramework::pickAtPointer() {
    if (width <= 0 || height <= 0 || pointerX_ < 0) return;
    scene_.pick(Vec3(), rayThrough(pointerX_, pointerY_));
}

void GameFramework::onMouseMove(int x, int y) {
    pointerX_ = x;
    pointerY_ = y;
    if (gameState_ == kStateMenus) {
        host_.mouseMove(x, y);
        return;
    }
    turnTo(x, y);
    pickAtPointer();
}

void GameFramework::onMouseDown(int button, int x, int y) {
    pointerX_ = x;
    pointerY_ = y;
    switch (gameState_) {
        case kStateMenus:
            host_.mouseDown(button, x, y);
            break;
        case kStateWon:
            celebration_.skip();
            break;
        case kStatePlaying:
        case kStateNewDeal:
            if (button == 1) {
                pickAtPointer();
                board_.click();
            } else {
                beginTurn(x, y);
            }
            break;
        default:
            // The start-up pictures advance as they are drawn (drawStartup).
            break;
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
        // Escape ends the pictures, any other key cuts the current one short.
        if (intro_) key == vk::Escape ? intro_->skip() : intro_->advance();
        return;
    }
    // While playing, the keys of the command table run their commands.
    if (gameState_ == kStatePlaying && commands_.runKey(key)) return;
    switch (key) {
        case vk::Escape:
            if (gameState_ == kStateMenus) {
                if (shown_ == kScreenInGameMenu) {
                    playUiSound();
                    resume();
                } else {
                    showScreen(kScreenMainMenu);
                }
            } else if (gameState_ == kStateWon) {
                celebration_.skip();
            }
            break;
        case vk::Space:
            if (gameState_ == kStateWon)
                celebration_.skip();
            else if (gameState_ == kStateMenus)
                host_.keyDown(key);
            break;
        case vk::F8:
            toggleFullScreen(style().title);
            break;
        case vk::F10:
            onExit();
            break;
        case vk::F3:
        case vk::F4:
        case vk::F7:
        case vk::F9:
            break;
        default:
            if (gameState_ == kStateMenus) host_.keyDown(key);
            break;
    }
    rebuildScreensIfAsked();
}

void GameFramework::renewSwitches() {
    HeapOptions options;
    options.shadow = gInit().shadow;
    options.bumpmap = gInit().bumpmap;
    options.mipmap = gInit().mipmap;
    options.autorotate = gInit().autorotate;
    heap_.setOptions(options);
    hooks_.setLightningEnabled(gInit().lightning);
}

void GameFramework::rebuildScreensIfAsked() {
    if (!options_.takeLanguageChange()) return;
    loadScreens();
    options_.fill();
}

void GameFramework::saveOnQuit() {
    gInit().save();
    // A ranked result not yet named is kept with the name typed so far.
    scores_.saveIfPending();
}
