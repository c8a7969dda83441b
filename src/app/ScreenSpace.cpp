#include "app/ScreenSpace.h"

#include <cmath>

#include "render/Device.h"
#include "sound/MusicPlayer.h"

namespace {

constexpr float kBoxWidth = kScreenWidth, kBoxHeight = kScreenHeight;
// The music's fade lasts 4 s at full volume; a little more is allowed.
constexpr std::chrono::milliseconds kLongestFade(4500);

}  // namespace

const float kHeapZoom = 1.0f / std::sin(kViewFieldOfView * 0.5f * kPi / 180.0f);

void ScreenBox::resize(int windowWidth, int windowHeight) {
    windowWidth_ = windowWidth;
    windowHeight_ = windowHeight;
    const float shape = windowWidth > 0 && windowHeight > 0
                            ? static_cast<float>(windowWidth) / static_cast<float>(windowHeight)
                            : kBoxWidth / kBoxHeight;
    if (shape >= kBoxWidth / kBoxHeight) {
        width_ = kBoxHeight * shape;
        height_ = kBoxHeight;
    } else {
        width_ = kBoxWidth;
        height_ = kBoxWidth / shape;
    }
    offsetX_ = (width_ - kBoxWidth) / 2;
    offsetY_ = (height_ - kBoxHeight) / 2;
}

float ScreenBox::x(int windowX) const {
    return windowWidth_ > 0 ? static_cast<float>(windowX) * width_ / static_cast<float>(windowWidth_) - offsetX_ : 0;
}

float ScreenBox::y(int windowY) const {
    return windowHeight_ > 0 ? static_cast<float>(windowY) * height_ / static_cast<float>(windowHeight_) - offsetY_ : 0;
}

void ScreenBox::begin2D(XDevice& device) const { device.begin2D(-offsetX_, width_, -offsetY_, height_); }

void ScreenBox::begin2DCorner(XDevice& device) const { device.begin2D(-2 * offsetX_, width_, -2 * offsetY_, height_); }

Vec3 pointerRay(int x, int y, int windowWidth, int windowHeight) {
    if (windowWidth <= 0 || windowHeight <= 0) return Vec3(0, 0, 1);
    const float t = std::tan(kViewFieldOfView * 0.5f * kPi / 180.0f);
    const float shape = static_cast<float>(windowWidth) / static_cast<float>(windowHeight);
    return Vec3((2.0f * static_cast<float>(x) / static_cast<float>(windowWidth) - 1.0f) * t * shape,
                (1.0f - 2.0f * static_cast<float>(y) / static_cast<float>(windowHeight)) * t, 1.0f);
}

PointerMarker::PointerMarker() {
    mesh_.loadCms("mesh\\cursor.cms");
    // A third larger than the dart was drawn for: it must read on busy backgrounds.
    mesh_.scale(0.001f);
}

void PointerMarker::draw(XDevice& device, int x, int y, int windowWidth, int windowHeight, float spinDegrees) {
    if (!loaded() || x < 0 || windowWidth <= 0 || windowHeight <= 0) return;
    device.begin3D(kViewFieldOfView, static_cast<float>(windowWidth) / static_cast<float>(windowHeight), 0.1f,
                   kPointerFarPlane);
    // Over everything: the depth of the scene is forgotten first.
    device.gpu().clear(gpu::ClearZBuffer, 0, 1.0f, 0);
    // The dart points along +z; it is turned to point up and left into the
    // screen, spinning about its own axis, its tip on the pointer; clicking
    // pushes it a little into the screen.
    static const Vec3 aim = normalize(Vec3(-0.55f, 0.65f, 0.55f));
    static const Vec3 axis = normalize(cross(Vec3(0, 0, 1), aim));
    static const float tilt = std::acos(aim.z);
    const float push = shape_ == 3 ? 1.08f : 1.0f;
    const Mat4 world = Mat4::rotationZ(spinDegrees * kPi / 180.0f) * Mat4::rotationAxis(axis, tilt) *
                       Mat4::translation(pointerRay(x, y, windowWidth, windowHeight) * push);
    gpu::Material gold;
    gold.diffuse = Color(1.0f, 0.8f, 0.3f, 1.0f);
    gold.ambient = Color(0.6f, 0.4f, 0.1f, 1.0f);
    // Over something clickable it glows.
    gold.emissive = shape_ == 2 ? Color(0.45f, 0.35f, 0.1f, 1.0f) : Color(0.15f, 0.1f, 0.0f, 1.0f);
    device.opaque();
    device.bindTexture(nullptr, 0);
    device.setMaterial(gold);
    device.setWorldMatrix(world);
    mesh_.drawAll();
}

void MusicFadeOut::start(YMusicPlayer& music) {
    started_ = true;
    music.fadeOutAll();
    deadline_ = std::chrono::steady_clock::now() + kLongestFade;
}

bool MusicFadeOut::finished(YMusicPlayer& music) const {
    const std::array<float, 2> fades = music.fades();
    return (fades[0] <= 0 && fades[1] <= 0) || std::chrono::steady_clock::now() >= deadline_;
}
