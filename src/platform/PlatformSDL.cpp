// The native platform on SDL2: windows with an OpenGL 3.3 core context,
// their events turned into the framework's input events (EventsSDL.cpp),
// message boxes, the clipboard and the millisecond clock.
#include <SDL.h>
#include <epoxy/gl.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "platform/EventsSDL.h"
#include "platform/GpuGL.h"
#include "platform/Native.h"
#include "platform/Platform.h"
#include "platform/Text.h"

namespace {

InputEvent makeEvent(EventKind kind, int a = 0, int b = 0) {
    InputEvent e;
    e.kind = kind;
    e.a = a;
    e.b = b;
    return e;
}

// SDL reads these attributes when a window's context is created, so they are set before every
// SDL_CreateWindow here: a 3.3 core profile, double buffering, 8-bit colour channels, a 24-bit
// depth buffer and an 8-bit stencil buffer.
void setContextAttributes() {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
}

// ---------------------------------------------------------------- window

class SdlWindow : public Window {
public:
    // updateScale must run first so that the event state starts with the drawable's size in pixels
    // rather than the window's size in points.
    SdlWindow(SDL_Window* window, bool fullscreen) : window_(window), fullscreen_(fullscreen) {
        state_.windowId = SDL_GetWindowID(window_);
        updateScale();
        state_.width = state_.scale.pixelsWidth;
        state_.height = state_.scale.pixelsHeight;
    }
    // The context is released from being current and deleted before the window it belongs to is
    // destroyed. Any mouse capture is dropped as well.
    ~SdlWindow() override {
        if (SDL_GL_GetCurrentContext() == context_) SDL_GL_MakeCurrent(window_, nullptr);
        if (context_) SDL_GL_DeleteContext(context_);
        SDL_CaptureMouse(SDL_FALSE);
        SDL_DestroyWindow(window_);
    }

    // Drains every pending SDL event into queue_ before handing one back, so a single call may
    // convert many events. It returns false only when the queue is empty.
    bool poll(InputEvent& event) override {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            // Measured anew for each event: a move to another display can change it.
            if (e.type == SDL_WINDOWEVENT || e.type == SDL_MOUSEMOTION || e.type == SDL_MOUSEBUTTONDOWN ||
                e.type == SDL_MOUSEBUTTONUP)
                updateScale();
            convertSdlEvent(e, state_, queue_);
        }
        return queue_.pop(event);
    }

    // With a null event pointer, SDL only waits for an event or the timeout and leaves the event
    // queued for the next poll.
    void wait(int timeoutMs) override { SDL_WaitEventTimeout(nullptr, timeoutMs); }

    // Reported in drawable pixels, not window points.
    void clientSize(int& width, int& height) const override { SDL_GL_GetDrawableSize(window_, &width, &height); }

    // Both come back 0 in full screen and whenever SDL cannot report the borders. For example,
    // left 1, right 1, top 30 and bottom 1 give 2 by 31.
    void borderSize(int& width, int& height) const override {
        int top = 0, left = 0, bottom = 0, right = 0;
        width = height = 0;
        if (fullscreen_ || SDL_GetWindowBordersSize(window_, &top, &left, &bottom, &right) != 0) return;
        width = left + right;
        height = top + bottom;
    }

    bool maximized() const override { return (SDL_GetWindowFlags(window_) & SDL_WINDOW_MAXIMIZED) != 0; }
    bool fullscreen() const override { return fullscreen_; }

    // Maximising is skipped in full screen. The pointer is reported last, after the window is
    // raised.
    void show(bool maximized) override {
        SDL_ShowWindow(window_);
        if (maximized && !fullscreen_) SDL_MaximizeWindow(window_);
        SDL_RaiseWindow(window_);
        reportCursor();
    }

    // SDL sizes windows in points, so the pixel size is converted with a freshly measured scale.
    // With a drawable twice the window's size, 800 pixels become 400 points.
    void setMinimumClientSize(int width, int height) override {
        updateScale();
        SDL_SetWindowMinimumSize(window_, state_.scale.toPointsX(width), state_.scale.toPointsY(height));
    }
    void setClientSize(int width, int height) override {
        updateScale();
        SDL_SetWindowSize(window_, state_.scale.toPointsX(width), state_.scale.toPointsY(height));
    }
    void captureMouse(bool capture) override { SDL_CaptureMouse(capture ? SDL_TRUE : SDL_FALSE); }
    void showCursor(bool show) override { SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE); }

    // The surface wraps the image's RGBA bytes directly, four per pixel and width*4 per row. The
    // cast is there only because SDL takes a non-const pointer. The surface is freed as soon as
    // the icon is set.
    void setIcon(const Image& icon) override {
        if (icon.empty()) return;
        SDL_Surface* surface =
            SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(icon.pixels.data()), icon.width, icon.height, 32,
                                               icon.width * 4, SDL_PIXELFORMAT_RGBA32);
        if (!surface) return;
        SDL_SetWindowIcon(window_, surface);
        SDL_FreeSurface(surface);
    }

    // The context is created on the first call and reused after that, but it is made current on
    // every call. epoxy_gl_version gives major*10+minor, so 33 means 3.3.
    std::unique_ptr<gpu::Device> createDevice(std::string& error) override {
        if (!context_) {
            context_ = SDL_GL_CreateContext(window_);
            if (!context_) {
                error = SDL_GetError();
                return nullptr;
            }
        }
        if (SDL_GL_MakeCurrent(window_, context_) != 0) {
            error = SDL_GetError();
            return nullptr;
        }
        if (epoxy_gl_version() < 33) {
            error = "OpenGL 3.3 is not available";
            return nullptr;
        }
        // Vsync; a driver that refuses it (or says yes and ignores it) is
        // paced by the main loop instead.
        vsync_ = SDL_GL_SetSwapInterval(1) == 0 && SDL_GL_GetSwapInterval() != 0;
        int width = 0, height = 0;
        SDL_GL_GetDrawableSize(window_, &width, &height);
        SDL_Window* window = window_;
        // The swap function keeps the raw SDL window, so the device must not outlive this window.
        return gpu::createGLDevice([window] { SDL_GL_SwapWindow(window); }, width, height, error);
    }

    // Going windowed only leaves full screen; width, height and rate are ignored. Going full
    // screen picks the closest mode SDL offers on the window's display, or display 0 when the
    // index is unknown, and sets that mode before switching. fullscreen_ changes only when every
    // step succeeds.
    bool setDisplayMode(bool fullscreen, int width, int height, int refreshRate) override {
        if (!fullscreen) {
            if (SDL_SetWindowFullscreen(window_, 0) != 0) return false;
            fullscreen_ = false;
            return true;
        }
        SDL_DisplayMode want{}, closest{};
        want.w = width;
        want.h = height;
        want.refresh_rate = refreshRate;
        int display = SDL_GetWindowDisplayIndex(window_);
        if (!SDL_GetClosestDisplayMode(display < 0 ? 0 : display, &want, &closest)) return false;
        if (SDL_SetWindowDisplayMode(window_, &closest) != 0) return false;
        if (SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN) != 0) return false;
        fullscreen_ = true;
        return true;
    }

    // Tries the window's own full-screen mode first, then the current mode of its display. It
    // returns 0 when neither reports a rate.
    int refreshRate() const override {
        SDL_DisplayMode mode{};
        if (SDL_GetWindowDisplayMode(window_, &mode) == 0 && mode.refresh_rate > 0) return mode.refresh_rate;
        int display = SDL_GetWindowDisplayIndex(window_);
        if (SDL_GetCurrentDisplayMode(display < 0 ? 0 : display, &mode) == 0 && mode.refresh_rate > 0)
            return mode.refresh_rate;
        return 0;
    }

    bool vsync() const override { return vsync_; }

private:
    // The window's size in points beside its drawable's in pixels.
    void updateScale() {
        SDL_GetWindowSize(window_, &state_.scale.pointsWidth, &state_.scale.pointsHeight);
        SDL_GL_GetDrawableSize(window_, &state_.scale.pixelsWidth, &state_.scale.pixelsHeight);
    }

    // Tells where the pointer is as the window appears, so the program knows
    // it before the pointer first moves: the pointer's place on the screen
    // less the client area's.
    void reportCursor() {
        SDL_PumpEvents();  // lets SDL learn where the window system put the window
        int screenX = 0, screenY = 0, windowX = 0, windowY = 0;
        SDL_GetGlobalMouseState(&screenX, &screenY);
        SDL_GetWindowPosition(window_, &windowX, &windowY);
        updateScale();
        queue_.push(makeEvent(EventKind::MouseMove, state_.scale.toPixelsX(screenX - windowX),
                              state_.scale.toPixelsY(screenY - windowY)));
    }

    SDL_Window* window_;
    SDL_GLContext context_ = nullptr;
    bool fullscreen_;
    bool vsync_ = false;
    SdlEventState state_;
    EventQueue queue_;
};

// ---------------------------------------------------------------- platform

class SdlPlatform : public Platform {
public:
    // SDL is shut down only if this platform started it.
    ~SdlPlatform() override {
        if (started_) SDL_Quit();
    }

    const char* name() const override { return "SDL2"; }

    // probe is reset first, so each failure leaves only what was learned up to that point. A
    // hidden 64 by 64 window with its own context is made just to read the buffer sizes and the GL
    // strings. Both are destroyed before the version and buffer checks, so no failure path keeps
    // them. Depth 24 with stencil 8 passes; depth 16 with stencil 0 fails.
    bool probeVideo(VideoProbe& probe) override {
        probe = VideoProbe();
        if (!startVideo(probe.error)) return false;
        const char* driver = SDL_GetCurrentVideoDriver();
        probe.driver = driver ? driver : "";
        // SDL falls back to drivers without a screen when no display answers;
        // they count only when asked for by name (SDL_VIDEODRIVER).
        const char* asked = std::getenv("SDL_VIDEODRIVER");
        // For example, with SDL_VIDEODRIVER=dummy the dummy driver is accepted. If SDL picked it
        // on its own, the probe fails.
        if ((probe.driver == "offscreen" || probe.driver == "dummy") && !(asked && probe.driver == asked)) {
            probe.error = "no display (SDL chose its " + probe.driver + " driver)";
            return false;
        }
        probe.video = true;
        setContextAttributes();
        SDL_Window* window = SDL_CreateWindow("Tessara", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 64, 64,
                                              SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (!window) {
            probe.error = SDL_GetError();
            return false;
        }
        SDL_GLContext context = SDL_GL_CreateContext(window);
        if (!context) {
            probe.error = SDL_GetError();
            SDL_DestroyWindow(window);
            return false;
        }
        SDL_GL_MakeCurrent(window, context);
        SDL_GL_GetAttribute(SDL_GL_DEPTH_SIZE, &probe.depthBits);
        SDL_GL_GetAttribute(SDL_GL_STENCIL_SIZE, &probe.stencilBits);
        const char* vendor = reinterpret_cast<const char*>(glGetString(GL_VENDOR));
        const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
        const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
        probe.vendor = vendor ? vendor : "";
        probe.renderer = renderer ? renderer : "";
        probe.version = version ? version : "";
        int glVersion = epoxy_gl_version();
        SDL_GL_MakeCurrent(window, nullptr);
        SDL_GL_DeleteContext(context);
        SDL_DestroyWindow(window);
        if (glVersion < 33) {
            probe.error = "OpenGL " + probe.version + " is older than 3.3";
            return false;
        }
        if (probe.depthBits < 16 || probe.stencilBits < 1) {
            probe.error = "no depth and stencil buffer (depth " + std::to_string(probe.depthBits) + " bits, stencil " +
                          std::to_string(probe.stencilBits) + " bits)";
            return false;
        }
        probe.context = true;
        return true;
    }

    // Always reads display 0. A 24-bit format is reported as 32 bits per pixel.
    bool desktopMode(DesktopMode& mode) override {
        std::string error;
        SDL_DisplayMode desktop;
        if (!startVideo(error) || SDL_GetDesktopDisplayMode(0, &desktop) != 0) return false;
        mode.width = desktop.w;
        mode.height = desktop.h;
        mode.refreshRate = desktop.refresh_rate;
        mode.bitsPerPixel = static_cast<int>(SDL_BITSPERPIXEL(desktop.format));
        if (mode.bitsPerPixel == 24) mode.bitsPerPixel = 32;
        return true;
    }

    // The window starts hidden and windowed, whatever the description asks for. Its title is
    // converted from ISO-8859-1 to UTF-8 for SDL.
    std::unique_ptr<Window> createWindow(const WindowDesc& desc, std::string& error) override {
        if (!startVideo(error)) return nullptr;
        setContextAttributes();
        // A high-density display gives the window a drawable of its own pixels.
        Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
        SDL_Window* window = SDL_CreateWindow(latin1ToUtf8(desc.title).c_str(), SDL_WINDOWPOS_UNDEFINED,
                                              SDL_WINDOWPOS_UNDEFINED, desc.width, desc.height, flags);
        if (!window) {
            error = SDL_GetError();
            return nullptr;
        }
        // Text input is on from the start: every window delivers typed characters,
        // which the name entries and the editor's fields expect.
        SDL_StartTextInput();
        return std::make_unique<SdlWindow>(window, false);
    }

    std::shared_ptr<AudioDevice> createAudioDevice() override { return createOpenALAudioDevice(); }

    // The message always goes to stderr. The dialog is tried only once video has started.
    void messageBox(const std::string& title, const std::string& text, MessageIcon icon) override {
        std::string t = latin1ToUtf8(title), m = latin1ToUtf8(text);
        std::fprintf(stderr, "%s: %s\n", t.c_str(), m.c_str());
        Uint32 flags = icon == MessageIcon::Exclamation ? SDL_MESSAGEBOX_WARNING : SDL_MESSAGEBOX_INFORMATION;
        // Without a display this fails quietly; the line on stderr remains.
        if (started_) SDL_ShowSimpleMessageBox(flags, t.c_str(), m.c_str(), nullptr);
    }

    // SDL allocates the text and it is released with SDL_free after conversion. Characters outside
    // ISO-8859-1 are dropped. Nothing can be read until video starts.
    std::string clipboardText() override {
        std::string error;
        if (!startVideo(error) || !SDL_HasClipboardText()) return "";
        char* text = SDL_GetClipboardText();
        if (!text) return "";
        std::string latin1 = utf8ToLatin1(text);
        SDL_free(text);
        return latin1;
    }

    void setClipboardText(const std::string& text) override {
        std::string error;
        if (startVideo(error)) SDL_SetClipboardText(latin1ToUtf8(text).c_str());
    }

    // 64-bit arithmetic keeps the seconds from overflowing before the cast. The result then wraps
    // every 2^32 milliseconds, about 49.7 days, so callers should compare differences rather than
    // absolute values.
    uint32_t milliseconds() override {
        timespec now;
        clock_gettime(CLOCK_MONOTONIC, &now);
        return static_cast<uint32_t>(uint64_t(now.tv_sec) * 1000u + uint64_t(now.tv_nsec) / 1000000u);
    }

    // Negative spans become a zero delay.
    void sleep(int ms) override { SDL_Delay(static_cast<Uint32>(ms > 0 ? ms : 0)); }

    int64_t microseconds() override {
        timespec now;
        clock_gettime(CLOCK_MONOTONIC, &now);
        return int64_t(now.tv_sec) * 1000000 + now.tv_nsec / 1000;
    }

    // Splits into whole seconds and nanoseconds: 1500000 becomes 1 second and 500000000
    // nanoseconds. nanosleep writes the unslept rest back into span, and the loop sleeps again for
    // that rest. Any other error ends the sleep.
    void sleepMicroseconds(int64_t us) override {
        if (us <= 0) return;
        timespec span{static_cast<time_t>(us / 1000000), static_cast<long>(us % 1000000) * 1000};
        // An interrupted sleep goes on for what is left.
        while (nanosleep(&span, &span) != 0 && errno == EINTR) {
        }
    }

private:
    // Runs once; later calls return true at once. The hint has to be set before the subsystem
    // starts for it to take effect.
    bool startVideo(std::string& error) {
        if (started_) return true;
        // The program's own handlers see the session's end (platform/EndSignal).
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            error = SDL_GetError();
            return false;
        }
        started_ = true;
        return true;
    }

    // Set only after the video subsystem starts successfully. It gates SDL_Quit, message boxes and
    // clipboard access.
    bool started_ = false;
};

}  // namespace

// The function-local static lives until the program exits. Calling this again registers the same
// instance again.
void useNativePlatform() {
    static SdlPlatform platform;
    PlatformService::set(&platform);
}
