#include "app/HeapFramework.h"

#include <algorithm>
#include <cmath>

#include "markup/Init.h"
#include "render/Device.h"
#include "render/Font.h"
#include "shell/Log.h"

namespace {

// The screens' text is drawn at this size.
constexpr float kScreenTextScale = 16.0f;
// A frame never steps the world by more than this, however long it took.
constexpr float kLongestStep = 0.04f;

}  // namespace

HeapFramework::HeapFramework(const std::string& programPath, const HeapFrameworkStyle& style,
                             std::function<void()> clickSound)
    : XFramework(programPath),
      host_(ScreenHost::Wiring{[this](int key) { return key >= 0 && key < 256 && keys[key]; }, std::move(clickSound),
                               this, &pointer_}),
      style_(style) {}

HeapFramework::~HeapFramework() = default;

Image HeapFramework::loadIcon() { return loadProgramIcon(); }

void HeapFramework::quit() {
    // A second request (or a journal that has ended) ends at once.
    if (fadeOut_.started()) {
        XFramework::quit();
        return;
    }
    saveOnQuit();
    // Minimised or hidden, no frame comes to wait for the fade, and no fade is
    // seen or heard: the program ends at once.
    if (!active) {
        XFramework::quit();
        return;
    }
    fadeOut_.start(music_);
}

void HeapFramework::endOnSignal(int number) {
    gLog().printf("Ending on signal %d.", number);
    if (!fadeOut_.started()) saveOnQuit();
    XFramework::quit();
}

void HeapFramework::endOnceFaded() {
    // The frames go on until the music has faded, so that the fade is heard.
    if (fadeOut_.started() && fadeOut_.finished(music_)) XFramework::quit();
}

void HeapFramework::onResize(int w, int h) {
    host_.resize(w, h);
    arcball_.setSize(w, h);
    renewView();
    if (fullscreen) return;
    if (style_.keepsMaximized) gInit().maximize = maximized;
    if (!maximized) {
        gInit().windowWidth = w;
        gInit().windowHeight = h;
    }
}

uint32_t HeapFramework::frameDelta() {
    const uint32_t now = milliseconds();
    const uint32_t delta = now - lastFrame_;
    lastFrame_ = now;
    return delta;
}

float HeapFramework::stepOf(uint32_t delta) { return std::min(static_cast<float>(delta) * 0.001f, kLongestStep); }

void HeapFramework::beginFrame() {
    XDevice* d = device();
    d->beginFrame();
    d->gpu().clear(gpu::ClearTarget | gpu::ClearZBuffer | gpu::ClearStencil, opaqueArgb(kClearColour), 1.0f, 0);
}

float HeapFramework::windowShape() const {
    return height > 0 ? static_cast<float>(width) / static_cast<float>(height) : 1.3333334f;
}

void HeapFramework::begin3D() { device()->begin3D(kViewFieldOfView, windowShape(), kNearPlane, style_.farPlane); }

void HeapFramework::begin2D() {
    host_.box().begin2D(*device());
    device()->textScale = kScreenTextScale;
}

void HeapFramework::drawFrameRate() {
    if (gInit().fps) device()->drawTextF(defaultFont(), 5, 20, style_.fpsColour, "FPS=%0.1f", fps);
}

void HeapFramework::finishFrame(float spinDegrees) {
    XDevice* d = device();
    pointer_.draw(*d, pointerX_, pointerY_, width, height, spinDegrees);
    d->endFrame();
}

void HeapFramework::beginTurn(int x, int y) {
    arcball_.beginDrag(static_cast<float>(x), static_cast<float>(y));
    renewView();
}

bool HeapFramework::turnTo(int x, int y) {
    if (!arcball_.dragging()) return false;
    arcball_.drag(static_cast<float>(x), static_cast<float>(y));
    renewView();
    return true;
}

void HeapFramework::endTurnOnRelease(int button) {
    if (button == 1) return;
    arcball_.endDrag();
    renewView();
}

Vec3 HeapFramework::rayThrough(int x, int y) const { return normalize(pointerRay(x, y, width, height)); }
