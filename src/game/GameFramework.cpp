#include "game/GameFramework.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>

#include "core/Numbers.h"
#include "core/Random.h"
#include "game/Catalogues.h"
#include "game/Options.h"
#include "game/Scores.h"
#include "markup/Init.h"
#include "platform/Files.h"
#include "platform/Input.h"
#include "render/Device.h"
#include "render/Font.h"
#include "render/Locale.h"
#include "render/ModeList.h"
#include "shell/Log.h"
#include "sound/Sound.h"
#include "ui/UIEdit.h"
#include "ui/UILayout.h"
#include "ui/UIManager.h"
#include "ui/UISelect.h"
#include "ui/UITextControls.h"

namespace {

constexpr float kPi = 3.14159265f;
constexpr float kFieldOfView = kViewFieldOfView;
// The distance, in bounding radii, at which the heap fills the field of view.
const float kZoom = 1.0f / std::sin(25.0f * kPi / 180.0f);
// One press of an arrow key turns the heap by three degrees.
constexpr float kArrowTurn = kPi / 60.0f;
constexpr int kDealRetries = 5;
// The window's title.
const char* const kTitle = "Tessara";

const char* const kScreenFiles[kScreenCount] = {"\\mainmenu.yml",   "\\newgame.yml", "\\cmenu.yml", "\\emenu.yml",
                                                "\\info1.yml",      "\\info2.yml",   "\\info3.yml", "\\scores.yml",
                                                "\\viewScores.yml", "\\options.yml"};
// Screens arranged right after loading; the others once their lists are filled.
const bool kArrangedAtLoad[kScreenCount] = {true, false, true, true, true, true, true, false, false, false};

// A fully saturated, fully bright colour of the hue h in [0, 1).
Color hueColor(float h) {
    const float x = std::clamp(h, 0.0f, 0.9999f) * 6.0f;
    const int sextant = static_cast<int>(x);
    const float f = x - static_cast<float>(sextant);
    switch (sextant) {
        case 0:
            return Color(1, f, 0, 1);
        case 1:
            return Color(1 - f, 1, 0, 1);
        case 2:
            return Color(0, 1, f, 1);
        case 3:
            return Color(0, 1 - f, 1, 1);
        case 4:
            return Color(f, 0, 1, 1);
        default:
            return Color(1, 0, 1 - f, 1);
    }
}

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

std::string cannotDealText(int tiles) {
    // The locale's text is a pattern, not a printf format: only "%d" is replaced.
    std::string text = gLocale().str("cannot_deal");
    const size_t at = text.find("%d");
    if (at != std::string::npos) text.replace(at, 2, std::to_string(tiles));
    return text;
}

int winStage(float t0, float t1) {
    for (int i = 0; i < static_cast<int>(std::size(kWinMarks)); ++i)
        if (t0 <= kWinMarks[i] && kWinMarks[i] < t1) return i;
    return -1;
}

// ---- construction

GameFramework::GameFramework(const std::string& programPath)
    : XFramework(programPath), hooks_(effects_), board_(gRandom(), &hooks_), scene_(board_, gRandom()) {
    screenHost_.setSize(800, 600);
    gRandom().seed(milliseconds());
    openSound(uiSoundBuffer_, "sound\\ui.ogg");
    openSound(winSoundBuffer_, "sound\\win.ogg");
    uiSound_ = std::make_unique<YSoundSource>(&uiSoundBuffer_);
    winSound_ = std::make_unique<YSoundSource>(&winSoundBuffer_);
    gLog().print("Initialisation...");

    gInit().loadStartup();
    fullscreen = gInit().fullscreen;
    loadScreens();
    gameState_ = kStateStartup;
    intro_ = std::make_unique<SplashPlayer>();
    gScores().load(fileLocations().data + "scores.dat");
    loadBackground(gInit().backgroundChoice == 0);
    loadCurrentLayout();
    renewView();
    loadFaces();

    renewSwitches();

    placeSoundListener(scene_);
    gSound().setEffectsVolume(gInit().soundVolume);
    gSound().setMusicVolume(gInit().musicVolume);
    music_.scanFolder("music");
    music_.requestTrack(0);

    // The UI manager asks the framework for held keys and plays its clicks.
    gUIManager().keyState = [this](int key) { return key >= 0 && key < 256 && keys[key]; };
    gUIManager().clickSound = [this] { playUiSound(); };
    gUIManager().defaultListener = this;
    gUIManager().setCursorObject(&pointer_);

    createConfiguredWindow(kTitle);
}

GameFramework::~GameFramework() {
    showScreen(kScreenNone);
    gUIManager().keyState = nullptr;
    gUIManager().clickSound = nullptr;
    gUIManager().defaultListener = nullptr;
    gUIManager().setCursorObject(nullptr);
}

Image GameFramework::loadIcon() { return loadProgramIcon(); }

bool GameFramework::loadResources() {
    XFramework::loadResources();
    return true;
}

void GameFramework::loadScreens() {
    const int previous = shown_;
    showScreen(kScreenNone);
    gLocale().load(gInit().localePath());
    bindCommands();
    for (int s = 0; s < kScreenCount; ++s) {
        screens_[s] = std::make_unique<UILayout>(this);
        screens_[s]->loadLayout(gInit().languagePath() + kScreenFiles[s], kArrangedAtLoad[s]);
    }
    fillSelectLists(gInit(), gLocale(), [this](const std::string& document) -> UILayout* {
        for (int s = 0; s < kScreenCount; ++s)
            if (document == kScreenFiles[s] + 1) return screens_[s].get();
        return nullptr;
    });
    if (auto* version = screens_[kScreenInfo3]->findControlAs<UINamedText>("version")) version->setText("v1.14");
    infoPanel_.layout();
    congratulationText_ = gLocale().str("congratulation");
    newScoreText_ = gLocale().str("new_score");
    if (previous != kScreenNone) showScreen(previous);
}

void GameFramework::bindCommands() {
    if (!commands_.empty()) return;
    auto resumeWith = [this](std::function<void()> action) {
        return [this, action] {
            action();
            resume();
        };
    };
    commands_ = {
        {"onMainMenu", [this] { showScreen(kScreenMainMenu); }},
        {"onContinue", [this] { resume(); }},
        {"onHint", resumeWith([this] { board_.hint(true); })},
        {"onUndo", resumeWith([this] { board_.undo(); })},
        {"onAutoPlay", resumeWith([this] { board_.toggleAutoPlay(); })},
        {"onRestart",
         [this] {
             takeOverChosenTileset();
             music_.nextTrack();
             startNewDealPending();
         }},
        {"onNextGame",
         [this] {
             const int count = gInit().layouts.count();
             if (count > 0) gInit().layoutIndex = (gInit().layoutIndex + 1) % count;
             takeOverChosenTileset();
             music_.nextTrack();
             startNewDealPending();
         }},
        {"onNewGame",
         [this] {
             readNewGameScreen();
             beginGame();
         }},
        {"onNewGameMenu",
         [this] {
             refreshNewGameScreen(true);
             showScreen(kScreenNewGame);
         }},
        {"randomSeed", [this] { refreshNewGameScreen(true); }},
        {"gameNumber",
         [this] {
             readNewGameScreen();
             refreshNewGameScreen(false);
         }},
        {"onScores",
         [this] {
             gScores().fillScreen(screens_[kScreenViewScores].get(), scoreKey(gInit()), gInit().layoutIndex);
             showScreen(kScreenViewScores);
         }},
        {"winnername", [this] { gScores().endNameEntry(screens_[kScreenScores].get()); }},
        {"onScoresMainMenu",
         [this] {
             gScores().endNameEntry(screens_[kScreenScores].get());
             showScreen(kScreenMainMenu);
         }},
        {"onScoresNewGame",
         [this] {
             gScores().endNameEntry(screens_[kScreenScores].get());
             beginGame();
         }},
        {"onScoresNextGame",
         [this] {
             gScores().endNameEntry(screens_[kScreenScores].get());
             const int count = gInit().layouts.count();
             if (count > 0) gInit().layoutIndex = (gInit().layoutIndex + 1) % count;
             loadCurrentLayout();
             beginGame();
         }},
        {"onInfo1", [this] { showScreen(kScreenInfo1); }},
        {"onInfo2", [this] { showScreen(kScreenInfo2); }},
        {"onInfo3", [this] { showScreen(kScreenInfo3); }},
        {"onOptions",
         [this] {
             fillOptions(screens_[kScreenOptions].get(), gInit(), gModeList());
             showScreen(kScreenOptions);
         }},
        {"onOptionsOk",
         [this] {
             applyOptionsScreen();
             gInit().save();
             showScreen(kScreenMainMenu);
         }},
        {"onOptionsApply",
         [this] {
             applyOptionsScreen();
             gInit().save();
         }},
        {"onOptionsCancel",
         [this] {
             gInit().save();
             fillOptions(screens_[kScreenOptions].get(), gInit(), gModeList());
             showScreen(kScreenMainMenu);
         }},
        {"soundVol",
         [this] {
             if (takeSoundVolume(screens_[kScreenOptions].get(), gInit())) playUiSound();
         }},
        {"musicVol", [this] { takeMusicVolume(screens_[kScreenOptions].get(), gInit()); }},
        {"onExit", [this] { onExit(); }},
        {"onExit2", [this] { quit(); }},
    };
    selectionChanges_ = {
        {"resolution", [this] { resolutionChosen(screens_[kScreenOptions].get(), gModeList()); }},
        {"colorDepth", [this] { colorDepthChosen(screens_[kScreenOptions].get(), gModeList()); }},
        {"fullscreen", [this] { fullscreenChosen(screens_[kScreenOptions].get()); }},
        {"background",
         [this] {
             if (backgroundChosen(screens_[kScreenOptions].get(), gInit()))
                 loadBackground(gInit().backgroundChoice == 0);
         }},
        {"scoreLayout",
         [this] {
             // Either score screen: its list shows another layout's table.
             const int which = shown_ == kScreenScores ? kScreenScores : kScreenViewScores;
             UILayout* screen = screens_[which].get();
             if (which == kScreenScores) gScores().endNameEntry(screen);
             auto* list = screen ? screen->findControlAs<UISelect>("scoreLayout") : nullptr;
             if (!list) return;
             const int index = list->selectedIndex();
             gScores().fillScreen(screen, displayName(gInit().layouts, index), index);
         }},
        {"gameTileset",
         [this] {
             takeOverChosenTileset();
             showThumbnail(screens_[kScreenNewGame].get(), gInit(), gTilesetLoader());
         }},
        {"gameLayout",
         [this] {
             const uint32_t before = static_cast<uint32_t>(gameNumber_);
             gameDealt_ = false;  // a preview behind the menu
             readNewGameScreen();
             const bool dealt = dealWithRetries();
             if (dealt) board_.placeAllTiles();
             showDealMessage(dealt);
             renewView();
             if (static_cast<uint32_t>(gameNumber_) != before) refreshNewGameScreen(false);
         }},
    };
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
    if (shown_ != kScreenNone && screens_[shown_]) screenHost_.removeChild(screens_[shown_].get());
    shown_ = screen;
    if (shown_ != kScreenNone && screens_[shown_]) {
        UILayout* screen = screens_[shown_].get();
        screenHost_.addChild(screen);
        // A screen keeps its focus while hidden; shown again, the host's focus
        // path leads to it once more.
        if (screen->focusEnd() != screen)
            screenHost_.setFocusedChild(screen);
        else if (UIControl* focus = screen->initialFocus())
            focus->setFocus();
    }
    playUiSound();
}

void GameFramework::resume() {
    showScreen(kScreenNone);
    gameState_ = kStatePlaying;
}

bool GameFramework::command(const std::string& name) {
    auto it = commands_.find(name);
    if (it == commands_.end()) return false;
    const std::function<void()> action = it->second;
    action();
    return true;
}

void GameFramework::onEvent(int code, UIControl* sender) {
    if (!sender) return;
    const std::string& name = sender->name();
    if (code == 0) {
        command(name);
    } else if (code == 2) {
        auto it = selectionChanges_.find(name);
        if (it != selectionChanges_.end()) {
            const std::function<void()> action = it->second;
            action();
        }
    }
}

void GameFramework::playUiSound() {
    if (!uiSound_) return;
    uiSound_->stop();
    uiSound_->play();
}

int32_t GameFramework::randomNumber() { return gRandom().draw(); }

// ---- games

void GameFramework::loadCurrentLayout() {
    const std::string path = gInit().layoutPath();
    gameDealt_ = false;
    if (!board_.loadLayout(path, 0)) gLog().printf("The layout %s could not be read.\n", path.c_str());
    showLayoutInfo(screens_[kScreenNewGame].get(), board_);
}

void GameFramework::loadFaces() {
    loadTileset(gInit(), gTilesetLoader(), faces_);
    heap_.setFaces(&faces_);
}

void GameFramework::takeOverChosenTileset() {
    takeOverTileset(gInit(), screens_[kScreenNewGame].get(), gTilesetLoader(), faces_);
    heap_.setFaces(&faces_);
}

void GameFramework::loadBackground(bool random) {
    const int count = gInit().backgrounds.count();
    int index = gInit().backgroundChoice - 1;
    if (random && count > 0) index = randomNumber() % count;
    if (index < 0 || index >= count) {
        background_.reset();
        return;
    }
    background_ = std::make_unique<XTexture>(gInit().backgrounds.path(index));
}

bool GameFramework::dealWithRetries() {
    const int faces = std::max(1, faces_.count());
    if (!board_.deal(static_cast<uint32_t>(gameNumber_), 1, 6, faces)) return false;
    for (int retry = 0; retry < kDealRetries && board_.verdict() == kVerdictLost; ++retry) {
        gameNumber_ = randomNumber();
        board_.deal(static_cast<uint32_t>(gameNumber_), 1, 6, faces);
    }
    return true;
}

void GameFramework::beginGame() {
    if (gInit().backgroundChoice == 0) loadBackground(true);
    takeOverChosenTileset();
    music_.nextTrack();
    showScreen(kScreenNone);
    board_.clearBoard(false);
    gameDealt_ = false;
    startGameAtOnce();
}

void GameFramework::startGameAtOnce() {
    renewView();
    if (!board_.deal(static_cast<uint32_t>(gameNumber_), 1, 6, std::max(1, faces_.count()))) {
        // A layout that cannot be dealt is never started: the new-game screen
        // says why, with the layout's tile count.
        refreshNewGameScreen(false);
        showScreen(kScreenNewGame);
        return;
    }
    gameState_ = kStatePlaying;
    gameDealt_ = true;
    elapsedMs_ = 0;
    renewView();
    ++gamesPlayed_;
}

void GameFramework::startNewDealPending() {
    showScreen(kScreenNone);
    board_.clearBoard(true);
    gameDealt_ = false;
    gameState_ = kStateNewDeal;
}

void GameFramework::readNewGameScreen() {
    UILayout* screen = screens_[kScreenNewGame].get();
    if (!screen) return;
    if (auto* list = screen->findControlAs<UISelect>("gameLayout")) {
        const int chosen = list->selectedIndex();
        if (chosen >= 0 && chosen != gInit().layoutIndex && chosen < gInit().layouts.count()) {
            gInit().layoutIndex = chosen;
            loadCurrentLayout();
        }
    }
    if (auto* field = screen->findControlAs<UIEdit>("gameNumber")) {
        // Digits only, an unsigned 32-bit number; anything else keeps the number shown.
        uint64_t value = 0;
        if (parseNumber(field->text(), 0, UINT32_MAX, value)) gameNumber_ = static_cast<int32_t>(value);
    }
}

void GameFramework::refreshNewGameScreen(bool newNumber) {
    if (newNumber) gameNumber_ = randomNumber();
    loadCurrentLayout();
    UILayout* screen = screens_[kScreenNewGame].get();
    if (screen) {
        if (auto* list = screen->findControlAs<UISelect>("gameLayout")) list->setIndex(gInit().layoutIndex);
        if (auto* list = screen->findControlAs<UISelect>("gameTileset")) list->setIndex(gInit().tilesetIndex);
        if (auto* field = screen->findControlAs<UIEdit>("gameNumber")) {
            char text[16];
            std::snprintf(text, sizeof text, "%u", static_cast<uint32_t>(gameNumber_));
            field->setText(text);
        }
    }
    showThumbnail(screen, gInit(), gTilesetLoader());
    const bool dealt =
        board_.tileCount() > 0 && board_.deal(static_cast<uint32_t>(gameNumber_), 1, 6, std::max(1, faces_.count()));
    if (dealt) board_.placeAllTiles();
    showLayoutInfo(screen, board_);
    showDealMessage(dealt);
    renewView();
}

void GameFramework::showDealMessage(bool dealt) {
    UILayout* screen = screens_[kScreenNewGame].get();
    if (auto* message = screen ? screen->findControlAs<UINamedText>("message") : nullptr)
        message->setText(dealt ? std::string() : cannotDealText(board_.tileCount()));
}

void GameFramework::renewView() {
    scene_.setView(arcball_.rotation(), kZoom);
    placeSoundListener(scene_);
}

// ---- the frame

void GameFramework::advance(float step, uint32_t elapsedIncrement) {
    switch (gameState_) {
        case kStateStartup:
            // The pictures advance as they are drawn (drawStartup).
            break;
        case kStatePlaying:
            // Only a game that was dealt for play can be won: a cleared or
            // merely loaded board has no tiles left either.
            if (gameDealt_ && board_.won()) {
                gameState_ = kStateWon;
                winTimer_ = 0;
                fireworksLeft_ = 0;
            } else {
                elapsedMs_ += static_cast<int32_t>(elapsedIncrement);
            }
            break;
        case kStateNewDeal:
            if (effects_.clearings().liveCount() > 0) break;
            loadCurrentLayout();
            gameNumber_ = randomNumber();
            if (!dealWithRetries()) {
                refreshNewGameScreen(false);
                showScreen(kScreenNewGame);
                break;
            }
            board_.placeAllTiles();
            renewView();
            // Dealt once more, so that the tiles fly in.
            board_.deal(static_cast<uint32_t>(gameNumber_), 1, 6, std::max(1, faces_.count()));
            gameState_ = kStatePlaying;
            gameDealt_ = true;
            elapsedMs_ = 0;
            renewView();
            ++gamesPlayed_;
            break;
        case kStateWon: {
            updateFireworks(step);
            const float t1 = winTimer_ + step;
            const int stage = winStage(winTimer_, t1);
            winTimer_ = t1;
            if (stage >= 0) winStageFires(stage);
            break;
        }
        default:
            break;
    }
}

void GameFramework::winStageFires(int stage) {
    XFont* menuFont = findFont("menu");
    auto showText = [&](const std::string& text, float width) {
        if (text.empty()) return;
        effects_.addText(text, menuFont, winTextStyle(menuFont->textWidth(text), width));
    };
    switch (stage) {
        case 0:
            qualified_ = gScores().addResult(scoreKey(gInit()), gameNumber_, board_.hintsUsed(), elapsedMs_ / 1000);
            showText(congratulationText_, 500);
            if (qualified_) {
                fireworksLeft_ = 50;
                fireworkCountdown_ = fireworkMean_ = 0.3f;
                fireworkSpread_ = 0.25f;
            } else {
                fireworksLeft_ = 3;
                fireworkCountdown_ = fireworkMean_ = 1.0f;
                fireworkSpread_ = 0.6f;
            }
            if (winSound_) winSound_->play();
            break;
        case 1:
            if (qualified_) {
                if (winSound_) winSound_->play();
                showText(newScoreText_, 600);
            }
            break;
        case 2:
            if (!qualified_) showScreen(kScreenEndMenu);
            break;
        case 3:
            if (qualified_) beginNameEntry();
            break;
        case 4:
            if (qualified_)
                beginNameEntry();
            else
                showScreen(kScreenEndMenu);
            break;
        default:
            break;
    }
}

void GameFramework::beginNameEntry() {
    // Once: the 60 s mark after the 9.5 s one finds the entry open already.
    if (shown_ == kScreenScores) return;
    UILayout* screen = screens_[kScreenScores].get();
    gScores().beginNameEntry(screen, scoreKey(gInit()), gInit().layoutIndex);
    showScreen(kScreenScores);
}

void GameFramework::updateFireworks(float step) {
    if (fireworksLeft_ <= 0) return;
    fireworkCountdown_ -= step;
    if (fireworkCountdown_ >= 0) return;
    --fireworksLeft_;
    auto u = [] { return gRandom().unit2(); };
    fireworkCountdown_ = (u() - 1) * fireworkSpread_ + fireworkMean_;
    const Color colour = hueColor(u() / 2);
    const float r = board_.radius() * 0.8f;
    const Vec3 centre = board_.centre();
    const float x = (u() - 1) * r, y = (u() - 1) * r, z = (u() - 1) * r;
    effects_.burst(centre + Vec3(x, y, z), colour);
}

void GameFramework::onFrame() {
    rebuildScreensIfAsked();
    XDevice* d = device();
    if (!d || !d->checkDevice()) return;
    const uint32_t now = milliseconds();
    const uint32_t delta = now - lastFrame_;
    lastFrame_ = now;
    const float step = std::min(static_cast<float>(delta) * 0.001f, 0.04f);
    turnAngle_ = std::fmod(turnAngle_ + step * 100.0f, 360.0f);

    // The frames go on until the music has faded, so that the fade is heard.
    if (fadeOut_.started() && fadeOut_.finished(music_)) XFramework::quit();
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

void GameFramework::drawBackground() {
    XDevice* d = device();
    box_.begin2D(*d);
    if (!background_ || !background_->texture()) return;
    gpu::Device& gpu = d->gpu();
    // The picture (4:3) covers the whole window; what sticks out is cut off evenly.
    const float left = box_.left(), top = box_.top(), right = left + box_.width(), bottom = top + box_.height();
    const float shown = (box_.width() / box_.height()) / (4.0f / 3.0f);
    float u0 = 0, u1 = 1, v0 = 0, v1 = 1;
    if (shown > 1) {
        v0 = 0.5f - 0.5f / shown;
        v1 = 0.5f + 0.5f / shown;
    } else {
        u0 = 0.5f - 0.5f * shown;
        u1 = 0.5f + 0.5f * shown;
    }
    struct Vertex {
        float x, y, z, u, v;
    } quad[4] = {
        {left, bottom, 1, u0, v1}, {left, top, 1, u0, v0}, {right, bottom, 1, u1, v1}, {right, top, 1, u1, v0}};
    d->opaque();
    d->setZWrite(false);
    d->bindTexture(background_.get(), 0);
    d->setMaterialColor(kOpaqueWhite);
    gpu.setRenderState(gpu::RS::ZEnable, 0);
    gpu.setVertexFormat(gpu::FvfXyz | gpu::FvfTex1);
    gpu.drawPrimitiveUP(gpu::Primitive::TriangleStrip, 2, quad, sizeof(Vertex));
    gpu.setRenderState(gpu::RS::ZEnable, 1);
    d->setZWrite(true);
}

void GameFramework::drawBoardView(float step) {
    XDevice* d = device();
    effects_.update(step, true, [this](float s) { scene_.update(s); });
    pickAtPointer();
    placeSoundListener(scene_);
    // The sounds this frame asked for start now.
    updateSound();
    d->beginFrame();
    d->clear(Color(0.10f, 0.14f, 0.20f, 1.0f));
    d->gpu().clear(gpu::ClearZBuffer | gpu::ClearStencil, 0, 1.0f, 0);
    drawBackground();
    const float aspect = height > 0 ? static_cast<float>(width) / static_cast<float>(height) : 1.3333334f;
    d->begin3D(kFieldOfView, aspect, 0.1f, 500.0f);
    heap_.render(*d, scene_);
    effects_.draw(true, scene_.world());
    // The panel keeps to the window's bottom right corner.
    box_.begin2DCorner(*d);
    infoPanel_.draw(static_cast<uint32_t>(gameNumber_), static_cast<uint32_t>(elapsedMs_ / 1000), board_.tilesLeft(),
                    static_cast<int>(board_.pairs().size()), board_.verdict());
    box_.begin2D(*d);
    d->textScale = 16.0f;
    if (gInit().fps) d->drawTextF(defaultFont(), 5, 20, Color(1, 0, 0, 1), "FPS=%0.1f", fps);
    effects_.updateAndDrawTexts(step);
    pointer_.draw(*d, pointerX_, pointerY_, width, height, turnAngle_);
    d->endFrame();
}

void GameFramework::drawScreenView(float step) {
    XDevice* d = device();
    effects_.update(step, false);
    screenHost_.update(step);
    if (shown_ == kScreenMainMenu) emblem_.update(step);
    updateSound();
    d->beginFrame();
    d->clear(Color(0.10f, 0.14f, 0.20f, 1.0f));
    d->gpu().clear(gpu::ClearZBuffer | gpu::ClearStencil, 0, 1.0f, 0);
    drawBackground();
    const float aspect = height > 0 ? static_cast<float>(width) / static_cast<float>(height) : 1.3333334f;
    if (shown_ == kScreenMainMenu && emblem_.loaded()) emblem_.draw(aspect);
    d->begin3D(kFieldOfView, aspect, 0.1f, 500.0f);
    if (shown_ == kScreenNewGame && board_.tileCount() > 0) {
        // The chosen layout turns slowly behind the menu.
        previewAngle_ = std::fmod(previewAngle_ + step * 12.0f, 360.0f);
        // It turns right of the menu, a little further away (a third of its
        // size to the right, in the rotation's translation row).
        Mat4 turn = Mat4::rotationY(previewAngle_ * kPi / 180.0f);
        turn.m[3][0] = 0.55f;
        scene_.setView(turn, kZoom * 1.15f);
        heap_.render(*d, scene_);
    }
    effects_.draw(false, scene_.world());
    box_.begin2D(*d);
    d->textScale = 16.0f;
    screenHost_.draw();
    if (gInit().fps) d->drawTextF(defaultFont(), 5, 20, Color(1, 0, 0, 1), "FPS=%0.1f", fps);
    effects_.updateAndDrawTexts(step);
    pointer_.draw(*d, pointerX_, pointerY_, width, height, turnAngle_);
    d->endFrame();
}

// ---- input

void GameFramework::onResize(int w, int h) {
    box_.resize(w, h);
    screenHost_.setSize(800, 600);
    arcball_.setSize(w, h);
    renewView();
    if (!fullscreen) {
        gInit().maximize = maximized;
        if (!maximized) {
            gInit().windowWidth = w;
            gInit().windowHeight = h;
        }
    }
}

void GameFramework::pickAtPointer() {
    if (width <= 0 || height <= 0 || pointerX_ < 0) return;
    scene_.pick(Vec3(), normalize(pointerRay(pointerX_, pointerY_, width, height)));
}

void GameFramework::onMouseMove(int x, int y) {
    pointerX_ = x;
    pointerY_ = y;
    if (gameState_ == kStateMenus) {
        screenHost_.mouseMove(box_.x(x), box_.y(y));
        return;
    }
    if (arcball_.dragging()) {
        arcball_.drag(static_cast<float>(x), static_cast<float>(y));
        renewView();
    }
    pickAtPointer();
}

void GameFramework::onMouseDown(int button, int x, int y) {
    pointerX_ = x;
    pointerY_ = y;
    switch (gameState_) {
        case kStateMenus:
            screenHost_.mouseDown(button, box_.x(x), box_.y(y));
            break;
        case kStateWon:
            if (winTimer_ > 1.1f) winTimer_ = 60.0f;
            break;
        case kStateStartup:
            // The pictures advance as they are drawn (drawStartup).
            break;
        case kStatePlaying:
        case kStateNewDeal:
            if (button == 1) {
                pickAtPointer();
                board_.click(scene_.hover());
            } else {
                arcball_.beginDrag(static_cast<float>(x), static_cast<float>(y));
                renewView();
            }
            break;
        default:
            break;
    }
}

void GameFramework::onMouseUp(int button, int x, int y) {
    if (button != 1) {
        arcball_.endDrag();
        renewView();
    }
    if (gameState_ == kStateMenus) screenHost_.mouseUp(button, box_.x(x), box_.y(y));
    rebuildScreensIfAsked();
}

void GameFramework::onChar(int ch) {
    if (gameState_ == kStateMenus) screenHost_.character(ch);
    rebuildScreensIfAsked();
}

void GameFramework::onKeyDown(int key) {
    if (gameState_ == kStateStartup) {
        // Escape ends the pictures, any other key cuts the current one short.
        if (intro_) key == vk::Escape ? intro_->skip() : intro_->advance();
        return;
    }
    if (gameState_ == kStatePlaying) {
        switch (key) {
            case vk::Escape:
                showScreen(kScreenInGameMenu);
                return;
            case vk::Left:
            case vk::Right:
            case vk::Up:
            case vk::Down: {
                const float angle = (key == vk::Left || key == vk::Up) ? kArrowTurn : -kArrowTurn;
                const Vec3 axis = (key == vk::Left || key == vk::Right) ? Vec3(0, 1, 0) : Vec3(1, 0, 0);
                arcball_.turnBy(Mat4::rotationAxis(axis, angle));
                renewView();
                return;
            }
            case vk::F1:
                board_.hint(false);
                return;
            case vk::F2:
                board_.undo();
                return;
            case vk::F5:
                music_.nextTrack();
                startNewDealPending();
                return;
            case vk::F6:
                board_.toggleAutoPlay();
                return;
            default:
                break;
        }
    }
    switch (key) {
        case vk::Escape:
            if (gameState_ == kStateMenus) {
                if (shown_ == kScreenInGameMenu) {
                    playUiSound();
                    resume();
                } else {
                    showScreen(kScreenMainMenu);
                }
            } else if (gameState_ == kStateWon && winTimer_ > 1.1f) {
                winTimer_ = 60.0f;
            }
            break;
        case vk::Space:
            if (gameState_ == kStateWon && winTimer_ > 1.1f)
                winTimer_ = 60.0f;
            else if (gameState_ == kStateMenus)
                screenHost_.keyDown(key);
            break;
        case vk::F8:
            toggleFullScreen(kTitle);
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
            if (gameState_ == kStateMenus) screenHost_.keyDown(key);
            break;
    }
    rebuildScreensIfAsked();
}

void GameFramework::renewSwitches() {
    RenderSwitches switches;
    switches.shadow = gInit().shadow;
    switches.bumpmap = gInit().bumpmap;
    switches.mipmap = gInit().mipmap;
    switches.autorotate = gInit().autorotate;
    switches.lightning = gInit().lightning;
    heap_.setSwitches(switches);
    scene_.setSwitches(switches);
}

void GameFramework::applyOptionsScreen() {
    OptionsActions actions;
    actions.loadTileset = [this] { loadFaces(); };
    actions.loadLayout = [this] {
        loadCurrentLayout();
        renewView();
    };
    actions.renewSwitches = [this] { renewSwitches(); };
    actions.rebuildWindow = [this] { recreateWindow(kTitle); };
    const OptionsResult result = applyOptions(screens_[kScreenOptions].get(), gInit(), gModeList(), actions);
    // The screens are rebuilt in the new language once the event that asked
    // for it has finished: the control still dispatching must not go first.
    if (result.languageChanged) screensStale_ = true;
}

void GameFramework::rebuildScreensIfAsked() {
    if (!screensStale_) return;
    screensStale_ = false;
    loadScreens();
    fillOptions(screens_[kScreenOptions].get(), gInit(), gModeList());
}

void GameFramework::onExit() { quit(); }

void GameFramework::quit() {
    // A second request (or a journal that has ended) ends at once.
    if (fadeOut_.started()) {
        XFramework::quit();
        return;
    }
    gInit().save();
    // A ranked result not yet named is kept with the name typed so far.
    gScores().saveIfPending(screens_[kScreenScores].get());
    // Minimised or hidden, no frame comes to wait for the fade, and no fade is
    // seen or heard: the game ends at once.
    if (!active) {
        XFramework::quit();
        return;
    }
    fadeOut_.start(music_);
}
