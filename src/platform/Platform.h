// The platform services the program runs on: windows with their input and
// graphics device, the sound output, message boxes, the clipboard, the
// millisecond clock and the start-up video check. The null platform (PlatformNull.cpp) is in force until
// the entry point installs the native one (PlatformSDL.cpp); tests script the
// null platform's windows and read what it was asked to show.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/Service.h"
#include "platform/Audio.h"
#include "platform/Gpu.h"
#include "platform/Image.h"
#include "platform/Input.h"

enum class MessageIcon { Information, Exclamation };

struct WindowDesc {
    std::string title;
    int width = 800, height = 600;  // client size; in full screen the mode's size
    bool fullscreen = false;
    int bitsPerPixel = 0, refreshRate = 0;  // full screen only; 0 = the desktop's
};

struct DesktopMode {
    int width = 0, height = 0, refreshRate = 0, bitsPerPixel = 0;
};

// What the start-up check found.
struct VideoProbe {
    bool video = false;    // a display could be opened
    bool context = false;  // an OpenGL 3.3 core context with depth and stencil
    std::string driver;    // the video driver ("x11", "wayland", ...)
    std::string vendor, renderer, version;
    int depthBits = 0, stencilBits = 0;
    std::string error;  // why a check failed
};

class Window {
public:
    virtual ~Window() = default;

    // The next window event, converted and coalesced; false when none waits.
    virtual bool poll(InputEvent& event) = 0;
    // Sleeps until an event arrives or timeoutMs pass.
    virtual void wait(int timeoutMs) = 0;

    // The client area in the drawable's pixels, which a high-density display
    // makes larger than the window's own measure; input events, sizes and the
    // calls below speak in these pixels too.
    virtual void clientSize(int& width, int& height) const = 0;
    // What the frame adds to the client size (0 when the window system does not tell).
    virtual void borderSize(int& width, int& height) const = 0;
    virtual bool maximized() const = 0;
    virtual bool fullscreen() const = 0;

    // Shows the window (maximised or normal), raises it and gives it the keyboard focus.
    virtual void show(bool maximized) = 0;
    virtual void setMinimumClientSize(int width, int height) = 0;
    virtual void setClientSize(int width, int height) = 0;
    virtual void captureMouse(bool capture) = 0;
    virtual void showCursor(bool show) = 0;
    virtual void setIcon(const Image& icon) = 0;

    // Creates the graphics device of this window (the OpenGL context);
    // null with a reason when that is impossible.
    virtual std::unique_ptr<gpu::Device> createDevice(std::string& error) = 0;
    // Switches between window and full screen in the given mode; false when
    // the display refuses.
    virtual bool setDisplayMode(bool fullscreen, int width, int height, int refreshRate) = 0;
    // The refresh rate of the display the window is on, in Hz; 0 when unknown.
    virtual int refreshRate() const = 0;
    // Whether the device's presents wait for the display's refresh, as far as
    // the driver answers (after createDevice; a driver may say yes and not do it).
    virtual bool vsync() const = 0;
};

class Platform {
public:
    virtual ~Platform() = default;

    virtual const char* name() const = 0;
    // Starts the video service and checks that the program can draw.
    virtual bool probeVideo(VideoProbe& probe) = 0;
    virtual bool desktopMode(DesktopMode& mode) = 0;
    virtual std::unique_ptr<Window> createWindow(const WindowDesc& desc, std::string& error) = 0;
    // The sound output of this platform (not yet opened).
    virtual std::shared_ptr<AudioDevice> createAudioDevice() = 0;
    virtual void messageBox(const std::string& title, const std::string& text, MessageIcon icon) = 0;
    // Clipboard text as ISO-8859-1 ("" when it holds none).
    virtual std::string clipboardText() = 0;
    virtual void setClipboardText(const std::string& text) = 0;
    // A millisecond clock that wraps at 2^32, like the system's uptime.
    virtual uint32_t milliseconds() = 0;
    virtual void sleep(int ms) = 0;
    // A finer monotonic clock and sleep, for keeping frames to the display's pace.
    virtual int64_t microseconds() = 0;
    virtual void sleepMicroseconds(int64_t us) = 0;
};

// The platform in force: the null platform until another is put in force
// (useNativePlatform, or a test's ScopedService<PlatformService>).
Platform& gPlatform();

// --- the null platform

class NullWindow;

class NullPlatform : public Platform {
public:
    const char* name() const override { return "null"; }
    bool probeVideo(VideoProbe& probe) override;
    bool desktopMode(DesktopMode& mode) override;
    std::unique_ptr<Window> createWindow(const WindowDesc& desc, std::string& error) override;
    std::shared_ptr<AudioDevice> createAudioDevice() override;
    void messageBox(const std::string& title, const std::string& text, MessageIcon icon) override;
    std::string clipboardText() override { return clipboard; }
    void setClipboardText(const std::string& text) override { clipboard = text; }
    uint32_t milliseconds() override { return clock; }
    void sleep(int ms) override { clock += static_cast<uint32_t>(ms); }
    // The fine clock runs with the millisecond one: both move together.
    int64_t microseconds() override { return int64_t(clock) * 1000 + microRemainder; }
    void sleepMicroseconds(int64_t us) override;

    // Scripting and inspection for tests.
    DesktopMode desktop{1024, 768, 60, 32};
    VideoProbe probe{true, true, "null", "Tessara", "null device", "3.3", 24, 8, ""};  // what probeVideo reports
    bool refuseWindows = false;                                                        // createWindow fails
    bool refuseDevices = false;                                                        // createDevice fails
    bool refuseFullscreen = false;
    EventQueue events;  // delivered by the next window's poll
    // Where the pointer stands, in client pixels, when a window is shown; the
    // window reports it as its first mouse move, as the native one does.
    // Unset: the pointer's place is unknown and nothing is reported.
    struct Point {
        int x = 0, y = 0;
    };
    std::optional<Point> cursor;
    std::string clipboard;
    uint32_t clock = 0;
    uint32_t clockStep = 0;      // added to the clock by every wait (simulated time)
    int64_t microRemainder = 0;  // the fine clock's part below a millisecond
    int64_t slept = 0;           // microseconds asked of sleepMicroseconds, in all
    bool vsync = false;          // what windows report of their presents
    struct Box {
        std::string title, text;
        MessageIcon icon;
    };
    std::vector<Box> boxes;
    NullWindow* lastWindow = nullptr;  // the newest window still open
    gpu::NullDevice* lastDevice = nullptr;
};

class NullWindow : public Window {
public:
    NullWindow(NullPlatform& platform, const WindowDesc& desc);
    ~NullWindow() override;

    bool poll(InputEvent& event) override { return platform_.events.pop(event); }
    void wait(int timeoutMs) override;
    void clientSize(int& width, int& height) const override {
        width = width_;
        height = height_;
    }
    void borderSize(int& width, int& height) const override {
        width = fullscreen_ ? 0 : 16;
        height = fullscreen_ ? 0 : 39;
    }
    bool maximized() const override { return maximized_; }
    bool fullscreen() const override { return fullscreen_; }
    void show(bool maximized) override;
    void setMinimumClientSize(int width, int height) override {
        minWidth = width;
        minHeight = height;
    }
    void setClientSize(int width, int height) override;
    void captureMouse(bool capture) override { captured = capture; }
    void showCursor(bool show) override { cursorShown = show; }
    void setIcon(const Image& image) override { icon = image; }
    std::unique_ptr<gpu::Device> createDevice(std::string& error) override;
    bool setDisplayMode(bool fullscreen, int width, int height, int refreshRate) override;
    int refreshRate() const override;
    bool vsync() const override;

    std::string title;
    bool shown = false, captured = false, cursorShown = true;
    int minWidth = 0, minHeight = 0;
    Image icon;

private:
    NullPlatform& platform_;
    int width_, height_;
    bool fullscreen_, maximized_ = false;
};

// The slot of the platform in force, with the null platform as the process's own.
using PlatformService = ServiceSlot<Platform, NullPlatform>;
