/*
 * Runs a playable heap of the configured layout. The constructor reads the startup configuration,
 * loads the tile faces and the menu font, and opens the window; loadResources then loads the
 * layout and deals the first game. The mouse and key handlers keep the pointer position and the
 * arcball up to date, and each turn ends in renewView so that the scene's view and the sound
 * listener follow it. Each frame steps the effects and the scene, picks again under the pointer,
 * and adds the winning text once per deal. It then draws the heap, the effects in board space and
 * the texts in an 800 by 600 space.
 */
#include "app/HeapApplication.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "app/EmblemApplication.h"
#include "markup/Init.h"
#include "platform/Input.h"
#include "render/Device.h"
#include "render/Font.h"
#include "shell/Log.h"
#include "shell/Random.h"

namespace {

const Color kBackground{0.10f, 0.14f, 0.20f, 1.0f};
constexpr float kFieldOfView = 50.0f;
// The distance, in bounding radii, at which the heap fills the field of view.
const float kZoom = 1.0f / std::sin(25.0f * 3.14159265f / 180.0f);
// One press of an arrow key turns the heap by three degrees.
constexpr float kArrowTurn = 3.14159265f / 60.0f;

// The shipped default tileset's picture: 8 x 8 faces, all 64 used.
constexpr int kTilesetColumns = 8, kTilesetRows = 8, kTilesetFaces = 64;

// "tilesets\buddy.yml" -> "tilesets\buddy.jpg"
std::string tilesetPicture(const std::string& documentPath) {
    // rfind finds the last dot, so only the final extension is replaced; a path with no dot gets
    // ".jpg" appended to it.
    const size_t dot = documentPath.rfind('.');
    return (dot == std::string::npos ? documentPath : documentPath.substr(0, dot)) + ".jpg";
}

}  // namespace

HeapApplication::HeapApplication(const std::string& programPath)
    : XFramework(programPath), hooks_(effects_), board_(gRandom(), &hooks_), scene_(board_, gRandom()) {
    // The startup configuration must be loaded before any gInit() field below is read.
    gInit().loadStartup();
    // Starting the clock here keeps the first frame's step small.
    lastFrame_ = milliseconds();
    HeapOptions options;
    options.shadow = gInit().shadow;
    options.bumpmap = gInit().bumpmap;
    options.mipmap = gInit().mipmap;
    options.autorotate = gInit().autorotate;
    heap_.setOptions(options);
    hooks_.setLightningEnabled(gInit().lightning);
    // Passing false means the faces start at the picture's first cell.
    faces_.load(tilesetPicture(gInit().tilesetPath()), kTilesetColumns, kTilesetRows, kTilesetFaces, false);
    heap_.setFaces(&faces_);
    menuFont_ = std::make_unique<XFont>("menu");
    menuFont_->load("fonts\\menu.dim", "fonts\\menu.tga");

    // A full-screen window is never marked maximised.
    maximized = !gInit().fullscreen && gInit().maximize;
    if (gInit().fullscreen)
        createWindow("Tessara", gInit().mode);
    else
        createWindow("Tessara", gInit().windowWidth, gInit().windowHeight);
}

HeapApplication::~HeapApplication() = default;

Image HeapApplication::loadIcon() { return loadProgramIcon(); }

bool HeapApplication::loadResources() {
    XFramework::loadResources();
    // A failed load is only logged; newDeal then returns at once if the board holds no tiles.
    if (!board_.loadLayout(gInit().layoutPath(), 0))
        gLog().printf("The layout %s could not be shown.\n", gInit().layoutPath().c_str());
    newDeal();
    return true;
}

void HeapApplication::newDeal() {
    if (board_.tileCount() == 0) return;
    // A game number from the one generator, as the game draws them.
    gameNumber_ = static_cast<uint32_t>(gRandom().draw()) << 15 | static_cast<uint32_t>(gRandom().draw());
    celebrated_ = false;
    effects_.clearTexts();
    // At least one face kind is passed even when no tileset picture loaded.
    if (!board_.deal(gameNumber_, 1, 6, std::max(1, faces_.count())))
        gLog().printf("The layout holds %d tiles and cannot be dealt.\n", board_.tileCount());
    renewView();
}

void HeapApplication::renewView() {
    scene_.setView(arcball_.rotation(), kZoom);
    placeSoundListener(scene_);
}

void HeapApplication::pickAtPointer() {
    // pointerX_ stays -1 until the first mouse event, so nothing is picked before the pointer has
    // been seen.
    if (width <= 0 || height <= 0 || pointerX_ < 0) return;
    // The ray from the eye through the pointer, in camera space.
    const float t = std::tan(kFieldOfView * 0.5f * 3.14159265f / 180.0f);
    const float aspect = static_cast<float>(width) / static_cast<float>(height);
    const float x = (2.0f * static_cast<float>(pointerX_) / static_cast<float>(width) - 1.0f) * t * aspect;
    const float y = (1.0f - 2.0f * static_cast<float>(pointerY_) / static_cast<float>(height)) * t;
    scene_.pick(Vec3(), normalize(Vec3(x, y, 1.0f)));
}

void HeapApplication::onResize(int w, int h) {
    arcball_.setSize(w, h);
    renewView();
}

void HeapApplication::onMouseMove(int x, int y) {
    pointerX_ = x;
    pointerY_ = y;
    if (arcball_.dragging()) {
        arcball_.drag(static_cast<float>(x), static_cast<float>(y));
        renewView();
    }
    pickAtPointer();
}

void HeapApplication::onMouseDown(int button, int x, int y) {
    pointerX_ = x;
    pointerY_ = y;
    // The pick comes first, so that the click acts on the tile under the pointer at the moment of
    // the press.
    if (button == 1) {
        pickAtPointer();
        board_.click();
    } else {
        arcball_.beginDrag(static_cast<float>(x), static_cast<float>(y));
        renewView();
    }
}

void HeapApplication::onMouseUp(int button, int, int) {
    // A release of any button but the left one ends the drag.
    if (button != 1) {
        arcball_.endDrag();
        renewView();
    }
}

void HeapApplication::onKeyDown(int key) {
    switch (key) {
        case vk::F1:
            board_.hint(false);
            break;
        case vk::F2:
            board_.undo();
            break;
        case vk::F5:
            newDeal();
            break;
        case vk::F6:
            board_.toggleAutoPlay();
            break;
        case vk::Left:
        case vk::Right:
        case vk::Up:
        case vk::Down: {
            // Turns the stored view, after any drag has been folded in.
            const float angle = (key == vk::Left || key == vk::Up) ? kArrowTurn : -kArrowTurn;
            const Vec3 axis = (key == vk::Left || key == vk::Right) ? Vec3(0, 1, 0) : Vec3(1, 0, 0);
            arcball_.turnBy(Mat4::rotationAxis(axis, angle));
            renewView();
            break;
        }
        default:
            XFramework::onKeyDown(key);
            break;
    }
}

void HeapApplication::onFrame() {
    XDevice* d = device();
    if (!d || !d->checkDevice()) return;
    const uint32_t now = milliseconds();
    // The unsigned subtraction still gives the right gap if the millisecond counter wraps. A 100
    // ms frame gives 0.1 s, which is capped to 0.04 s.
    const float step = std::min((now - lastFrame_) * 0.001f, 0.04f);
    lastFrame_ = now;

    effects_.update(step, true, [this](float s) { scene_.update(s); });
    // Picking follows tiles that land or fly away under a still pointer.
    pickAtPointer();
    // celebrated_ limits the text to once per deal; newDeal clears it again.
    if (board_.won() && !celebrated_ && menuFont_) {
        celebrated_ = true;
        const char* text = "Well done!";
        // The scale makes the text about 500 units wide at its middle size; the floor of 1 keeps a
        // zero width from dividing by zero.
        const float s = 500.0f / std::max(1.0f, menuFont_->textWidth(text));
        TextEffectStyle style;
        // In the 800 by 600 text space, the text starts at the centre and rises to y = 150.
        style.start = style.middle = Vec3(400, 300, 0);
        style.end = Vec3(400, 150, 0);
        style.startSize = 0.2f * s;
        style.middleSize = s;
        style.endSize = 0.9f * s;
        style.startColor = Color(1, 0.8f, 0, 0);
        style.middleColor = Color(1, 0.5f, 0, 0.7f);
        style.endColor = Color(1, 0.3f, 0, 0);
        effects_.addText(text, menuFont_.get(), style);
    }

    d->beginFrame();
    d->clear(kBackground);
    d->gpu().clear(gpu::ClearZBuffer | gpu::ClearStencil, 0, 1.0f, 0);
    // The view falls back to 4:3 while the window has no height.
    const float aspect = height > 0 ? static_cast<float>(width) / static_cast<float>(height) : 1.3333334f;
    d->begin3D(kFieldOfView, aspect, 0.1f, 500.0f);
    heap_.render(*d, scene_);
    // Effects sit in board space, like the tiles they start from.
    effects_.draw(true, scene_.world());
    // The text space is 800 by 600 whatever the window's size, which is why the winning text's
    // positions are fixed numbers.
    d->begin2D(0, 800, 0, 600);
    d->textScale = 16.0f;
    effects_.updateAndDrawTexts(step);
    d->endFrame();
}
