// What the display offers: the raw modes of the primary display and its desktop
// mode, as the mode list needs them before any window exists. The SDL backend
// asks the video driver; the hand-fed one answers what a test or a headless run
// puts in.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

struct RawDisplayMode {
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t bitsPerPixel = 0;
    uint32_t refreshRate = 0;  // Hz, 0 when the driver does not say
    bool accelerated = true;   // can be used for hardware-accelerated full-screen drawing
    bool depthBuffer = true;   // a depth buffer can go with it
    bool stencil = true;       // that depth buffer can carry a stencil
};

class DisplayModeSource {
public:
    virtual ~DisplayModeSource() = default;
    // Connects to the display; false when there is none to ask.
    virtual bool open() = 0;
    // Every mode of the primary display, in the driver's order.
    virtual std::vector<RawDisplayMode> modes() = 0;
    // The desktop mode; false when it cannot be read.
    virtual bool desktopMode(RawDisplayMode& mode) = 0;
    // Lets go of the display again.
    virtual void close() {}
};

// Answers exactly what was put in; for tests and headless runs.
class HandFedDisplayModes : public DisplayModeSource {
public:
    bool open() override { return available; }
    std::vector<RawDisplayMode> modes() override { return list; }
    bool desktopMode(RawDisplayMode& mode) override {
        if (!hasDesktop) return false;
        mode = desktop;
        return true;
    }

    bool available = true;
    std::vector<RawDisplayMode> list;
    bool hasDesktop = true;
    RawDisplayMode desktop;
};

// A display without hardware: 640x480, 800x600 and 1024x768 at 32 bits and
// 60 Hz, the desktop at 1024x768.
std::unique_ptr<DisplayModeSource> createHeadlessDisplayModes();

// The primary display through SDL2 (in tessara_platform_native).
std::unique_ptr<DisplayModeSource> createSDLDisplayModes();
