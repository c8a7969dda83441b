// The null platform: windows without a display whose events a test pushes,
// a device that records draws, a clipboard in memory and a clock that moves
// only when told to.
#include <cstdio>

#include "platform/AudioNull.h"
#include "platform/Platform.h"

Platform& gPlatform() { return PlatformService::get(); }

// Hands back whatever probe the test set, and succeeds only when that probe marks both video and a
// context as available.
bool NullPlatform::probeVideo(VideoProbe& result) {
    result = probe;
    return result.video && result.context;
}

// Succeeds only when the test gave the desktop a positive width and height.
bool NullPlatform::desktopMode(DesktopMode& mode) {
    mode = desktop;
    return desktop.width > 0 && desktop.height > 0;
}

std::unique_ptr<Window> NullPlatform::createWindow(const WindowDesc& desc, std::string& error) {
    if (refuseWindows) {
        error = "the null platform was told to refuse windows";
        return nullptr;
    }
    return std::make_unique<NullWindow>(*this, desc);
}

std::shared_ptr<AudioDevice> NullPlatform::createAudioDevice() { return std::make_shared<NullAudioDevice>(); }

void NullPlatform::messageBox(const std::string& title, const std::string& text, MessageIcon icon) {
    boxes.push_back({title, text, icon});
}

// Moves the fake clock in whole milliseconds and carries the leftover microseconds. For example,
// 1500 and then 700 advance it by 1 and then by 1, leaving 200 over. Zero or negative spans change
// nothing, not even the total slept.
void NullPlatform::sleepMicroseconds(int64_t us) {
    if (us <= 0) return;
    slept += us;
    const int64_t total = microRemainder + us;
    clock += static_cast<uint32_t>(total / 1000);
    microRemainder = total % 1000;
}

// Each new window becomes the platform's lastWindow, replacing any earlier one.
NullWindow::NullWindow(NullPlatform& platform, const WindowDesc& desc)
    : title(desc.title), platform_(platform), width_(desc.width), height_(desc.height), fullscreen_(desc.fullscreen) {
    platform_.lastWindow = this;
}

// Clears the pointer only if no later window has taken it over since.
NullWindow::~NullWindow() {
    if (platform_.lastWindow == this) platform_.lastWindow = nullptr;
}

// Time passes only while no event is queued: by clockStep when it is set, otherwise by the whole
// timeout.
void NullWindow::wait(int timeoutMs) {
    if (platform_.events.empty()) platform_.clock += platform_.clockStep ? platform_.clockStep : uint32_t(timeoutMs);
}

void NullWindow::show(bool maximized) {
    shown = true;
    // As on the desktop, a full-screen window is not also maximised.
    maximized_ = maximized && !fullscreen_;
    // Queues a move to the cursor the test placed, as the SDL window reports the pointer when it
    // is shown.
    if (platform_.cursor) {
        InputEvent move;
        move.kind = EventKind::MouseMove;
        move.a = platform_.cursor->x;
        move.b = platform_.cursor->y;
        platform_.events.push(move);
    }
}

void NullWindow::setClientSize(int width, int height) {
    width_ = width;
    height_ = height;
}

std::unique_ptr<gpu::Device> NullWindow::createDevice(std::string& error) {
    if (platform_.refuseDevices) {
        error = "the null platform was told to refuse devices";
        return nullptr;
    }
    // The caller owns the device; lastDevice is only a plain pointer through which tests inspect
    // it.
    auto device = std::make_unique<gpu::NullDevice>(width_, height_);
    platform_.lastDevice = device.get();
    return device;
}

// Only entering full screen can be refused. Leaving it keeps the current size and ignores width
// and height.
bool NullWindow::setDisplayMode(bool fullscreen, int width, int height, int) {
    if (fullscreen && platform_.refuseFullscreen) return false;
    fullscreen_ = fullscreen;
    if (fullscreen) {
        width_ = width;
        height_ = height;
    }
    return true;
}

int NullWindow::refreshRate() const { return platform_.desktop.refreshRate; }

bool NullWindow::vsync() const { return platform_.vsync; }
