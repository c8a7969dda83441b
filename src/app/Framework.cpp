/*
 * Implements the application base and its frame pacer. The constructor opens the journal files set
 * earlier by setJournalFiles. createWindow builds, in this order, the window, the display device
 * (ConfiguredMode maps the configuration and mode list into a DeviceMode), sound and resources;
 * destroyWindow takes sound and device down before the window. In run, each turn handles one event
 * or idle step, then timers, end signals and one frame, then sleeps as FramePacer says. onMessage
 * turns events into state fields and virtual calls.
 */
#include "app/Framework.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>

#include "markup/Init.h"
#include "platform/EndSignal.h"
#include "platform/Platform.h"
#include "render/Device.h"
#include "render/ModeList.h"
#include "render/Resource.h"
#include "shell/Log.h"
#include "sound/Sound.h"

namespace {

// Set by setJournalFiles and read only in the XFramework constructor, so they must be set before
// the application is constructed.
std::string gRecordPath, gReplayPath;

// The device's view of the configuration and the display-mode list. Without
// a mode list (tests, a display that lists nothing) the mode the window asked
// for is used as it is.
class ConfiguredMode : public DeviceSettings {
public:
    ConfiguredMode(int width, int height, int bits, int refresh)
        : width_(width), height_(height), bits_(bits), refresh_(refresh) {}
    std::string modeText() override { return gInit().mode; }
    // Starts from the window's own size. Full screen with a valid index takes the whole row of the
    // adapter's mode table; a window takes only the stencil flag from the window adapter mode, and
    // only when that mode has a width.
    DeviceMode mode(bool fullScreen, int adapterModeIndex) override {
        DeviceMode mode;
        mode.width = width_;
        mode.height = height_;
        mode.bitsPerPixel = bits_;
        mode.refreshRate = refresh_;
        mode.hasStencil = true;
        const std::vector<AdapterMode>& table = gModeList().adapterModes();
        if (fullScreen && adapterModeIndex >= 0 && adapterModeIndex < static_cast<int>(table.size())) {
            const AdapterMode& row = table[static_cast<size_t>(adapterModeIndex)];
            mode.width = static_cast<int>(row.width);
            mode.height = static_cast<int>(row.height);
            mode.bitsPerPixel = static_cast<int>(row.bitsPerPixel);
            mode.refreshRate = static_cast<int>(row.refreshRate);
            mode.hasStencil = row.hasStencil;
        } else if (!fullScreen && gModeList().windowAdapterMode().width > 0) {
            mode.hasStencil = gModeList().windowAdapterMode().hasStencil;
        }
        return mode;
    }
    void setFullscreen(bool fullScreen) override { gInit().fullscreen = fullScreen; }
    // Resets the configured mode text to the list's first mode, and saves only when the
    // configuration came from a file.
    void fallBackToFirstMode() override {
        if (gModeList().count() > 0) gInit().mode = gModeList().formatMode(0);
        if (!gInit().fileName.empty()) gInit().save();
    }

private:
    int width_, height_, bits_, refresh_;
};

}  // namespace

void FramePacer::reset(int refreshRate, bool vsync, bool enabled) {
    // Period in microseconds: 60 Hz gives 16666, and 0 or less falls back to 60 Hz.
    period_ = 1000000 / (refreshRate > 0 ? refreshRate : kDefaultRefreshRate);
    enabled_ = enabled;
    // Without vsync the pacer sleeps from the first turn; with vsync it first samples turns to
    // judge whether the presents really wait.
    sleeping_ = !vsync;
    started_ = false;
    due_ = 0;
    sampleCount_ = 0;
    sampleNext_ = 0;
}

int64_t FramePacer::sleepAfterTurn(int64_t turnStart, int64_t now) {
    if (!enabled_) return 0;
    if (!sleeping_) {
        // Trusting vsync: the presents should make each turn last about a refresh.
        samples_[sampleNext_] = now - turnStart;
        sampleNext_ = (sampleNext_ + 1) % kSamples;
        // Returns 0 until kSamples turns are in. sampleCount_ then stays at kSamples, so every
        // later turn re-judges the last eight.
        if (sampleCount_ < kSamples && ++sampleCount_ < kSamples) return 0;
        int64_t sorted[kSamples];
        std::copy(std::begin(samples_), std::end(samples_), sorted);
        std::nth_element(sorted, sorted + kSamples / 2, sorted + kSamples);
        // nth_element puts the median (index 4 of 8) in place. At a period of 16666, a median of
        // 12500 or more (×4 ≥ 49998) means the presents wait and nothing is added; a shorter one
        // switches to sleeping until the next reset.
        if (sorted[kSamples / 2] * 4 >= period_ * 3) return 0;
        sleeping_ = true;
    }
    if (!started_) {
        // The turn that just ended set the rhythm: the next one is a refresh after it began.
        started_ = true;
        due_ = turnStart + period_;
    }
    int64_t wait = 0, next = now;
    // With a period of 16666 and due 100000: now 90000 sleeps 10000 and the next due is 116666;
    // now 110000 sleeps 0 and keeps 116666; now 120000, more than a period late, restarts at
    // 136666.
    if (now < due_) {
        wait = due_ - now;
        next = due_;
    } else if (now - due_ <= period_) {
        // A little late: the next turn keeps its place in the rhythm.
        next = due_;
    }
    // Later than a whole refresh (a slow frame, a pause): the rhythm starts
    // again from now instead of catching up with a burst of turns.
    due_ = next + period_;
    return wait;
}

bool pacingDisabledByEnvironment() {
    const char* value = std::getenv("TESSARA_NO_PACING");
    // Any set, non-empty value other than exactly "0" turns pacing off, so "00" and "false" do
    // too.
    return value && *value && std::string(value) != "0";
}

XFramework* gApplication() { return ApplicationService::get(); }

Image loadProgramIcon() {
    Image icon;
    for (const char* name : {"icon.png", "icon.bmp", "icon.tga"})
        if (loadImageFile(name, icon)) return icon;
    return Image();
}

void setJournalFiles(const std::string& recordPath, const std::string& replayPath) {
    gRecordPath = recordPath;
    gReplayPath = replayPath;
}

XFramework::XFramework(const std::string& programPath) : programPath_(programPath) {
    // A journal that cannot be read is only logged and the application still starts; damaged lines
    // are reported after the replay attempt.
    if (!gReplayPath.empty() && !events_.replay(gReplayPath))
        gLog().printf("Journal %s could not be read", gReplayPath.c_str());
    if (events_.damagedLines() > 0)
        gLog().printf("Journal %s: %d lines skipped", gReplayPath.c_str(), events_.damagedLines());
    if (!gRecordPath.empty() && !events_.record(gRecordPath))
        gLog().printf("Journal %s could not be written", gRecordPath.c_str());
    fpsTime = milliseconds();
}

XFramework::~XFramework() {
    destroyWindow();
    timers.clear();
}

bool XFramework::fail(const std::string& text) {
    gLog().print(text);
    destroyWindow();
    gPlatform().messageBox("ERROR", text, MessageIcon::Exclamation);
    startFailed_ = true;
    return false;
}

bool XFramework::createWindow(const std::string& title, const std::string& modeText) {
    VideoMode mode = parseModeText(modeText);
    return createWindow(title, static_cast<int>(mode.width), static_cast<int>(mode.height),
                        static_cast<int>(mode.bitsPerPixel), static_cast<int>(mode.refreshRate), true);
}

bool XFramework::createConfiguredWindow(const std::string& title) {
    maximized = !gInit().fullscreen && gInit().maximize;
    if (gInit().fullscreen) return createWindow(title, gInit().mode);
    return createWindow(title, gInit().windowWidth, gInit().windowHeight);
}

bool XFramework::recreateWindow(const std::string& title) {
    destroyWindow();
    return createConfiguredWindow(title);
}

bool XFramework::toggleFullScreen(const std::string& title) {
    // The flipped flag is saved before the window is rebuilt, so the file keeps the new setting
    // even if the recreate fails.
    gInit().fullscreen = !gInit().fullscreen;
    gInit().save();
    return recreateWindow(title);
}

bool XFramework::createWindow(const std::string& title, int w, int h, int bitsPerPixel, int refreshRate,
                              bool fullScreen) {
    fullscreen = fullScreen;
    requestedWidth_ = w;
    requestedHeight_ = h;
    requestedBits_ = bitsPerPixel;
    requestedRefresh_ = refreshRate;

    WindowDesc desc;
    desc.title = title;
    // Sizes of zero or less fall back to 800×600; the requested* fields keep the values as asked.
    desc.width = w > 0 ? w : 800;
    desc.height = h > 0 ? h : 600;
    desc.fullscreen = fullScreen;
    desc.bitsPerPixel = bitsPerPixel;
    desc.refreshRate = refreshRate;
    std::string error;
    window_ = gPlatform().createWindow(desc, error);
    if (!window_) {
        gLog().printf("Window: %s", error.c_str());
        return fail("Window Creation Error.");
    }
    events_.setWindow(window_.get());

    device_ = std::make_unique<XDevice>(*window_);
    ConfiguredMode settings(desc.width, desc.height, bitsPerPixel ? bitsPerPixel : 32, refreshRate);
    // Windowed, the index stays 0 and ConfiguredMode ignores it; full screen looks the requested
    // mode up in the mode list.
    int adapterModeIndex = 0;
    if (fullScreen) {
        VideoMode request;
        request.width = static_cast<uint32_t>(desc.width);
        request.height = static_cast<uint32_t>(desc.height);
        request.bitsPerPixel = static_cast<uint32_t>(bitsPerPixel);
        request.refreshRate = static_cast<uint32_t>(refreshRate);
        adapterModeIndex = gModeList().findMode(request);
    }
    if (!device_->open(settings, fullScreen, adapterModeIndex)) return fail("Could not create D3D device.");
    // The flag follows what the window reports, not the request.
    fullscreen = window_->fullscreen();
    // Pacing is reset each time a window is made, from that window's refresh rate and vsync
    // answer.
    pacer_.reset(window_->refreshRate(), window_->vsync(), !pacingDisabledByEnvironment());
    // The turns-per-second figure rounds 1000000/period, so 16666 µs gives 60.
    if (pacer_.enabled())
        gLog().printf("Frame pacing: display %d Hz (0: unknown), vsync %s; at most %d turns a second.",
                      window_->refreshRate(), window_->vsync() ? "accepted" : "refused",
                      static_cast<int>((1000000 + pacer_.period() / 2) / pacer_.period()));
    else
        gLog().print("Frame pacing: off (TESSARA_NO_PACING).");

    DesktopMode desktop;
    // aspect stays 4:3 unless the desktop reports a size. It sets the minimum window size (320×240
    // at 4:3), uiScale and the ratio kept while the user drags the frame.
    if (gPlatform().desktopMode(desktop) && desktop.width > 0 && desktop.height > 0)
        aspect = static_cast<float>(desktop.width) / static_cast<float>(desktop.height);

    window_->setIcon(loadIcon());
    window_->showCursor(loadCursor());
    if (!fullscreen) window_->setMinimumClientSize(320, static_cast<int>(320.0f / aspect));
    window_->show(maximized || fullscreen);
    window_->borderSize(borderWidth, borderHeight);

    // Sound starts after the device, and resources load only once both exist; a failure goes
    // through fail, which tears down what was made.
    startSoundDevice();
    if (!loadResources()) return fail("Initialization Failed.");

    // The window's first size, as the window system reports it on showing.
    int cw = 0, ch = 0;
    window_->clientSize(cw, ch);
    InputEvent size;
    size.kind = EventKind::Size;
    size.a = cw;
    size.b = ch;
    // Sent through onMessage so that width, height, active, uiScale and the device size are set as
    // for any later resize.
    onMessage(size);
    return true;
}

void XFramework::destroyWindow() {
    // Sound is released only while a device exists, and before the device itself; the window goes
    // last, after the event source lets go of it.
    if (device_) {
        releaseSoundDevice();
        device_->release();
        device_.reset();
    }
    events_.setWindow(nullptr);
    window_.reset();
}

int XFramework::run() {
    // After a failed start, run returns 0 at once and the program ends after the message already
    // shown.
    if (startFailed_) return 0;
    running = true;
    while (running) {
        const int64_t turnStart = gPlatform().microseconds();
        ++loopDepth;
        InputEvent event;
        // Each turn takes at most one event. Only a turn without an event runs onIdle, and a
        // finished journal quits there.
        if (events_.turn(event)) {
            onMessage(event);
        } else {
            if (events_.finished()) {
                gLog().print("Journal ended.");
                quit();
            }
            onIdle();
        }
        runTimers();
        // A pending end signal is cleared once handled, and is ignored when the loop is already
        // ending.
        if (const int number = endSignal(); number != 0 && running) {
            clearEndSignal();
            endOnSignal(number);
        }
        // Frames are drawn only while active, and only a drawn turn that did not quit is paced.
        const bool drawn = active && running;
        if (drawn) {
            countFrame();
            onFrame();
        }
        --loopDepth;
        if (drawn && running) paceTurn(turnStart);
        // Nothing to draw: sleep until the window system has something.
        if (!active && running && window_ && events_.mode() != EventSource::Mode::Replay) window_->wait(50);
    }
    return 0;
}

void XFramework::paceTurn(int64_t turnStart) {
    if (events_.mode() == EventSource::Mode::Replay || !window_) return;
    const bool wasSleeping = pacer_.sleeping();
    const int64_t wait = pacer_.sleepAfterTurn(turnStart, gPlatform().microseconds());
    if (pacer_.sleeping() && !wasSleeping) gLog().print("Frame pacing: vsync is not honoured; the loop sleeps.");
    gPlatform().sleepMicroseconds(wait);
}

// The rate is recomputed once more than a second has passed: 61 frames in 1016 ms give about 60.0.
void XFramework::countFrame() {
    ++fpsFrames;
    uint32_t now = milliseconds();
    uint32_t elapsed = now - fpsTime;
    if (elapsed > 1000) {
        fps = static_cast<float>(fpsFrames) * 1000.0f / static_cast<float>(elapsed);
        fpsTime = now;
        fpsFrames = 0;
    }
}

void XFramework::setTimer(int id, uint32_t delayMs) {
    uint32_t now = milliseconds();
    // start is kept so that onTimer receives the time since the timer was set, not since it fell
    // due.
    timers.push_back({id, now, now + delayMs});
}

void XFramework::runTimers() {
    if (timers.empty()) return;
    uint32_t now = milliseconds();
    // Due timers leave the list before they run, so onTimer may set new ones.
    std::vector<Timer> due;
    for (auto it = timers.begin(); it != timers.end();) {
        // A signed difference survives clock wrap: due 4294967000 and a wrapped now of 200 give
        // 496, so the timer is due.
        if (static_cast<int32_t>(now - it->due) >= 0) {
            due.push_back(*it);
            it = timers.erase(it);
        } else {
            ++it;
        }
    }
    for (const Timer& t : due) onTimer(t.id, now - t.start);
}

int XFramework::onMessage(const InputEvent& e) {
    switch (e.kind) {
        case EventKind::Size: {
            // A frame dragged by the user keeps the desktop's ratio (windowed only).
            if (e.c && window_ && !fullscreen && !window_->maximized() && width > 0 && height > 0) {
                int w = 0, h = 0;
                keepAspect(width, height, e.a, e.b, aspect, w, h);
                if (w != e.a || h != e.b) window_->setClientSize(w, h);
            }
            width = e.a;
            height = e.b;
            if (width > 0 && height > 0) {
                active = true;
                // The window's ratio over the desktop's, times 4:3. An 800×600 window on a 4:3
                // desktop gives 1.333, and so does a 1920×1080 window on a 16:9 desktop.
                uiScale = (static_cast<float>(width) / static_cast<float>(height)) / aspect * 1.3333334f;
                maximized = window_ && window_->maximized();
                if (device_) device_->resizeToWindow();
                onResize(width, height);
            } else {
                // A zero size stops drawing, and run then waits on the window.
                active = false;
            }
            break;
        }
        case EventKind::Activate:
            active = e.a != 0;
            pauseSoundDevice(!active);
            break;
        case EventKind::Paint:
            if (active) {
                countFrame();
                onFrame();
            }
            break;
        case EventKind::Close:
            onClose();
            break;
        case EventKind::KeyDown:
            keys[e.a & 255] = true;
            onKeyDown(e.a);
            break;
        case EventKind::KeyUp:
            keys[e.a & 255] = false;
            onKeyUp(e.a);
            break;
        case EventKind::Char:
            onChar(e.a);
            break;
        case EventKind::MouseMove:
            mouseX = e.a;
            mouseY = e.b;
            onMouseMove(e.a, e.b);
            break;
        case EventKind::MouseDown:
        case EventKind::MouseUp: {
            bool down = e.kind == EventKind::MouseDown;
            if (window_) window_->captureMouse(down);
            // Button events carry the button in a and the position in b and c. Any button other
            // than 1 sets bit 1, the right button's bit.
            mouseX = e.b;
            mouseY = e.c;
            uint32_t bit = e.a == 1 ? 1u : 2u;
            buttons = down ? (buttons | bit) : (buttons & ~bit);
            if (down)
                onMouseDown(e.a, e.b, e.c);
            else
                onMouseUp(e.a, e.b, e.c);
            break;
        }
        case EventKind::Screenshot:
            if (device_) device_->requestScreenshot(e.text);
            break;
        case EventKind::None:
        case EventKind::Idle:
            break;
    }
    return 0;
}

void XFramework::quit() { running = false; }

void XFramework::endOnSignal(int number) {
    gLog().printf("Ending on signal %d.", number);
    quit();
}

void XFramework::startSoundDevice() { startSound(gPlatform().createAudioDevice()); }

// Pausing only switches sound off through setSoundEnabled; no device is released.
void XFramework::pauseSoundDevice(bool paused) { setSoundEnabled(!paused); }

void XFramework::releaseSoundDevice() {
    if (hasSound()) releaseSound();
}

bool XFramework::loadResources() {
    gResources().loadAll();
    return true;
}

void XFramework::releaseResources() { gResources().unloadAll(); }

void XFramework::onResize(int, int) {}

void XFramework::onFrame() {
    if (!device_ || !device_->checkDevice()) return;
    device_->beginFrame();
    device_->endFrame();
}

void XFramework::onIdle() {}

void XFramework::onClose() { quit(); }

void XFramework::onMouseMove(int, int) {}

void XFramework::onMouseDown(int, int, int) {}

void XFramework::onMouseUp(int, int, int) {}

void XFramework::onKeyDown(int key) {
    if (key == vk::F10) quit();
}

void XFramework::onKeyUp(int) {}

void XFramework::onChar(int) {}

void XFramework::onDeadChar(int) {}

void XFramework::onTimer(int, uint32_t) {}

Image XFramework::loadIcon() { return Image(); }

bool XFramework::loadCursor() { return false; }
