// The application base: owns the main window and its display device, turns
// input events into virtual operations (mouse, keys, size, close), measures
// the frame rate, runs one-shot timers and the main loop, in which each turn
// handles at most one event and then renders one frame. The game and the
// layout editor derive from it and override the operations they need.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/Service.h"
#include "platform/Image.h"
#include "platform/Input.h"
#include "platform/Journal.h"

class Window;
class XDevice;

// Keeps the main loop to the display's pace. While the presents wait for the
// display's refresh (vsync) they pace the loop and nothing is added; when the
// driver refuses vsync, or says yes and does not wait (turns measured shorter
// than three quarters of a refresh), the loop sleeps until the next refresh
// is due: never more turns than the display shows. Times in microseconds.
class FramePacer {
public:
    // Turns per second when the display does not say.
    static constexpr int kDefaultRefreshRate = 60;
    // Turns measured before a driver's yes to vsync is judged.
    static constexpr int kSamples = 8;

    // Starts anew for a display of refreshRate Hz (0 or less: unknown) whose
    // driver answered vsync; a pacer not enabled never sleeps.
    void reset(int refreshRate, bool vsync, bool enabled);
    // At the end of a turn that began at turnStart: how long to sleep before
    // the next one.
    int64_t sleepAfterTurn(int64_t turnStart, int64_t now);

    int64_t period() const { return period_; }
    bool enabled() const { return enabled_; }
    // Whether the loop paces itself by sleeping (vsync refused or not honoured).
    bool sleeping() const { return sleeping_; }

private:
    int64_t period_ = 1000000 / kDefaultRefreshRate;
    bool enabled_ = false;
    bool sleeping_ = true;
    bool started_ = false;
    int64_t due_ = 0;  // the earliest start of the next turn
    int64_t samples_[kSamples] = {};
    int sampleCount_ = 0, sampleNext_ = 0;
};

// Whether the environment turns frame pacing off (TESSARA_NO_PACING set and not "0"), for benchmarks.
bool pacingDisabledByEnvironment();

class XFramework {
public:
    explicit XFramework(const std::string& programPath);
    // Tears down sound, display device and window.
    virtual ~XFramework();
    XFramework(const XFramework&) = delete;
    XFramework& operator=(const XFramework&) = delete;

    // --- virtual operations, in slot order
    // Dispatches one event to the operations below; answers 0.
    virtual int onMessage(const InputEvent& event);
    // Ends the main loop after the current turn.
    virtual void quit();
    // The session asks the program to end (a signal): base: quit.
    virtual void endOnSignal(int number);
    // Asks every registered resource to load; true.
    virtual bool loadResources();
    // Asks every registered resource to release its device objects.
    virtual void releaseResources();
    virtual void onResize(int width, int height);
    // Base: one empty frame (begin, end) when the device is usable.
    virtual void onFrame();
    virtual void onIdle();
    // Base: quit.
    virtual void onClose();
    virtual void onMouseMove(int x, int y);
    // button 1 left, 2 right.
    virtual void onMouseDown(int button, int x, int y);
    virtual void onMouseUp(int button, int x, int y);
    // Base: F10 quits.
    virtual void onKeyDown(int key);
    virtual void onKeyUp(int key);
    virtual void onChar(int ch);
    virtual void onDeadChar(int ch);
    virtual void onTimer(int id, uint32_t elapsedMs);
    // The program icon; base: none (the window system's default).
    virtual Image loadIcon();
    // Whether the system's pointer shows over the window; base: no (the
    // program draws its own).
    virtual bool loadCursor();

    // --- the window
    // Creates the window, its display device and the sound device, loads the
    // resources and shows the window. A failure shows its message, closes what
    // was made and returns false; run() then returns at once, so the program
    // ends from its entry point.
    bool createWindow(const std::string& title, int width, int height, int bitsPerPixel, int refreshRate,
                      bool fullScreen);
    bool createWindow(const std::string& title, int width, int height) {
        return createWindow(title, width, height, 0, 0, false);
    }
    // Full screen in a mode text such as "800x600:32" or "1024x768:32@85".
    bool createWindow(const std::string& title, const std::string& modeText);
    // Whether a start-up step failed (its message has been shown).
    bool startFailed() const { return startFailed_; }
    // Creates the window as the configuration says: full screen in its mode,
    // or a window of its size, maximised when it was left so.
    bool createConfiguredWindow(const std::string& title);
    // Sound, device and window go (the full-screen switch creates them anew).
    void destroyWindow();
    // Tears the window down and makes it again as the configuration says.
    bool recreateWindow(const std::string& title);
    // Flips full screen in the configuration, saves it and makes the window anew.
    bool toggleFullScreen(const std::string& title);

    // The main loop; returns when quit was called. Each drawn turn is kept to
    // the display's pace (see FramePacer); without anything to draw (minimised,
    // hidden, no client area) the loop sleeps until an event comes.
    int run();
    const FramePacer& pacer() const { return pacer_; }

    // A one-shot timer: onTimer(id, elapsed) at the first turn delayMs from now.
    void setTimer(int id, uint32_t delayMs);
    // The millisecond clock of the current turn (from the journal when replaying).
    uint32_t milliseconds() { return events_.now(); }
    // Where the turns' events come from: the window, or a journal.
    EventSource& events() { return events_; }
    Window* window() { return window_.get(); }
    XDevice* device() { return device_.get(); }
    const std::string& programPath() const { return programPath_; }

    struct Timer {
        int id;
        uint32_t start, due;
    };
    std::vector<Timer> timers;
    bool fullscreen = false;
    bool maximized = false;
    bool active = true;
    bool running = false;
    bool keys[256] = {};
    uint32_t buttons = 0;  // bit 0 left, bit 1 right
    int width = 0, height = 0;
    int borderWidth = 0, borderHeight = 0;
    int mouseX = 0, mouseY = 0;
    int loopDepth = 0;
    int fpsFrames = 0;
    uint32_t fpsTime = 0;
    float fps = 0;
    float aspect = 1.3333334f;
    float uiScale = 1.0f;

protected:
    // The sound device follows the window: started after the display device
    // (the platform's sound output; without one the program goes on silent),
    // paused while minimised, released before the display device.
    virtual void startSoundDevice();
    virtual void pauseSoundDevice(bool paused);
    virtual void releaseSoundDevice();
    // Shows a start-up failure, closes the window and marks the start failed;
    // returns false for the caller to pass on.
    bool fail(const std::string& text);

private:
    void runTimers();
    void countFrame();
    // Sleeps at the end of a drawn turn as the pacer says (not while replaying:
    // the journal's clock drives the game, and its turns run as fast as they can).
    void paceTurn(int64_t turnStart);

    std::string programPath_;
    EventSource events_;
    FramePacer pacer_;
    std::unique_ptr<Window> window_;
    std::unique_ptr<XDevice> device_;
    int requestedWidth_ = 0, requestedHeight_ = 0, requestedBits_ = 0, requestedRefresh_ = 0;
    bool startFailed_ = false;
};

// The program icon painted by the content build ("icon.png", "icon.bmp" or
// "icon.tga" in the working folder); empty when there is none.
Image loadProgramIcon();

// Journal files every application constructed from now on records to or
// replays from ("" for none); the entry point sets them from its options.
void setJournalFiles(const std::string& recordPath, const std::string& replayPath);

// The slot of the application the entry point runs, which puts it in force
// while it runs (ScopedService<ApplicationService>).
using ApplicationService = OptionalServiceSlot<XFramework>;

// The application the entry point runs (null before and after).
XFramework* gApplication();
