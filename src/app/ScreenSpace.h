// What the game and the layout editor share about the window's 2D and 3D
// spaces: the screens' 800 x 600 box kept whole and undistorted in a window of
// any shape, the ray from the eye through the pointer, the spinning 3D pointer
// drawn at the mouse, and the wait for the music to fade when quitting.
#pragma once

#include <chrono>

#include "core/Math.h"
#include "render/Mesh.h"
#include "ui/UIManager.h"

class XDevice;
class YMusicPlayer;

// The screens' own size, in the units every screen document is written for.
constexpr int kScreenWidth = 800, kScreenHeight = 600;

// The screens' 800 x 600 box, centred in a 2D space that widens (or heightens)
// it to the window's shape.
class ScreenBox {
public:
    void resize(int windowWidth, int windowHeight);
    // Window coordinates to the box's.
    float x(int windowX) const;
    float y(int windowY) const;
    // 2D drawing with the box centred in the window.
    void begin2D(XDevice& device) const;
    // 2D drawing with the box's bottom right corner in the window's.
    void begin2DCorner(XDevice& device) const;
    // The 2D space around the box: left, top, width, height.
    float left() const { return -offsetX_; }
    float top() const { return -offsetY_; }
    float width() const { return width_; }
    float height() const { return height_; }

private:
    int windowWidth_ = 800, windowHeight_ = 600;
    float width_ = 800, height_ = 600, offsetX_ = 0, offsetY_ = 0;
};

// The field of view both applications draw with, in degrees.
constexpr float kViewFieldOfView = 50.0f;
// The distance, in bounding radii, at which the heap fills the field of view.
extern const float kHeapZoom;
// The farthest distance the pointer's own 3D space shows.
constexpr float kPointerFarPlane = 500.0f;

// The direction from the eye (at the origin, looking along +z) through a
// window point, in camera space, for a window of that size; z is 1.
Vec3 pointerRay(int x, int y, int windowWidth, int windowHeight);

// The spinning 3D pointer ("mesh\cursor.cms") drawn at the mouse over
// everything; also the UI manager's cursor object: it glows over what can be
// clicked (shape 2) and dips while clicking (shape 3).
class PointerMarker : public UICursor {
public:
    PointerMarker();
    void setShape(int shape) override { shape_ = shape; }
    int shape() const { return shape_; }
    bool loaded() const { return mesh_.indexCount() > 0; }
    // Draws it at window point (x, y), turned by spinDegrees about its own axis.
    void draw(XDevice& device, int x, int y, int windowWidth, int windowHeight, float spinDegrees);

private:
    XMeshVN mesh_;
    int shape_ = 0;
};

// Quitting waits for the music to fade, so that the fade is heard: the frames
// go on until both streams are silent, or the fade time has passed.
class MusicFadeOut {
public:
    void start(YMusicPlayer& music);
    bool started() const { return started_; }
    // True once the fade is over (or was never started).
    bool finished(YMusicPlayer& music) const;

private:
    bool started_ = false;
    std::chrono::steady_clock::time_point deadline_;
};
