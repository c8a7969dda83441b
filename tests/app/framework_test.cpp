/*
 * Tests of XFramework run on the null platform, where a Probe subclass writes each handler call it
 * receives as a line of text. Tests compare that list, the frame count and the framework's public
 * fields with expected values. Most tests replay a journal through events().replayText before
 * creating the window, so the loop's turns, clock and input follow the journal's timed lines and
 * repeat exactly. FrameworkTest installs its NullPlatform as the platform service for each test.
 * The window accessor reads the platform's most recent window, so it is usable only after
 * createWindow has succeeded.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "app/Framework.h"
#include "markup/Init.h"
#include "platform/Files.h"
#include "platform/Platform.h"
#include "render/Device.h"
#include "shell/Log.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"

namespace {

// Notes every operation the framework calls.
class Probe : public XFramework {
public:
    Probe() : XFramework("/games/tessara/tessara") {}
    // Calls the base after counting, so the framework's own per-frame work still runs; the counter
    // only observes it.
    void onFrame() override {
        ++frames;
        XFramework::onFrame();
    }
    void onResize(int w, int h) override { calls.push_back("resize " + std::to_string(w) + "x" + std::to_string(h)); }
    void onMouseDown(int b, int x, int y) override {
        calls.push_back("down " + std::to_string(b) + " " + std::to_string(x) + "," + std::to_string(y));
    }
    void onMouseUp(int b, int, int) override { calls.push_back("up " + std::to_string(b)); }
    // Passes the key on to the base; the journal test expects no frame and no later event once key
    // 121 has been handled, and the Probe itself never quits.
    void onKeyDown(int key) override {
        calls.push_back("key " + std::to_string(key));
        XFramework::onKeyDown(key);
    }
    void onChar(int ch) override { calls.push_back("char " + std::to_string(ch)); }
    void onTimer(int id, uint32_t elapsed) override {
        calls.push_back("timer " + std::to_string(id) + " after " + std::to_string(elapsed));
    }
    // A 1 x 1 icon of four bytes, which the creation test finds on the window.
    Image loadIcon() override {
        Image icon;
        icon.width = icon.height = 1;
        icon.pixels = {1, 2, 3, 4};
        return icon;
    }
    int frames = 0;
    std::vector<std::string> calls;
};

class FrameworkTest : public ::testing::Test {
protected:
    // Empties the journal file names after each test, so one test's journal settings do not carry
    // into the next.
    void TearDown() override { setJournalFiles("", ""); }
    NullWindow& window() { return *platform.lastWindow; }
    // Declared before platformInForce, which is built from it: members are constructed in
    // declaration order and destroyed in reverse, so the platform outlives its registration.
    NullPlatform platform;
    ScopedService<PlatformService> platformInForce{platform};
};

TEST_F(FrameworkTest, CreatingTheWindowMakesEverythingReady) {
    Probe app;
    app.createWindow("Tessara", 800, 600);
    ASSERT_NE(app.window(), nullptr);
    ASSERT_NE(app.device(), nullptr);
    EXPECT_EQ(gDevice(), app.device());
    EXPECT_EQ(window().title, "Tessara");
    EXPECT_TRUE(window().shown);
    EXPECT_FALSE(window().cursorShown);
    EXPECT_EQ(window().icon.pixels.size(), 4u);
    EXPECT_EQ(window().minWidth, 320);
    EXPECT_EQ(window().minHeight, 240);
    EXPECT_EQ(app.borderWidth, 16);
    EXPECT_EQ(app.width, 800);
    EXPECT_TRUE(app.active);
    // The aspect is 1024/768 whatever the window size, here 800 x 600; uiScale 1.3333334 is 4/3.
    EXPECT_FLOAT_EQ(app.aspect, 1024.0f / 768.0f);
    // The screens' 4:3 space: y is scaled by uiScale x 0.75.
    EXPECT_FLOAT_EQ(app.uiScale, 1.3333334f);
    // Creation gives exactly one handler call, the resize to the requested size.
    EXPECT_EQ(app.calls, std::vector<std::string>{"resize 800x600"});
    app.destroyWindow();
    EXPECT_EQ(gDevice(), nullptr);
    EXPECT_EQ(app.window(), nullptr);
}

TEST_F(FrameworkTest, TheJournalDrivesTheLoopOneEventPerTurn) {
    Probe app;
    app.events().replayText(
        "0 start\n"
        "20 key_down 65\n20 char 97\n"
        "40 mouse_down 2 10 20\n"
        "60 mouse_move 30 40\n"
        "80 mouse_up 2 31 41\n"
        "100 key_down 121\n"
        "120 key_up 65\n");
    app.createWindow("Tessara", 800, 600);
    // Asks for timer 7 after 50 ms; it reports 56, the time of the turn that ran it, not the 50
    // requested.
    app.setTimer(7, 50);
    app.run();
    // Idle turns at 16, 36, 56 and 76, 96 fill the gaps; the timer due at 50
    // runs in the turn at 56.
    std::vector<std::string> expected = {"resize 800x600",   "key 65", "char 97", "down 2 10,20",
                                         "timer 7 after 56", "up 2",   "key 121"};
    // The mouse_move line adds no entry because Probe does not override its handler, yet mouseX
    // still follows the input: the mouse_up at 31,41 leaves it at 31.
    EXPECT_EQ(app.calls, expected);
    EXPECT_TRUE(app.keys[65]) << "the key_up after F10 never ran";
    EXPECT_EQ(app.buttons, 0u);
    EXPECT_EQ(app.mouseX, 31);
    EXPECT_FALSE(window().captured);
    // Counting turns: event turns at 20, 20, 40, 60 and 80, plus idle turns at 16, 36, 56, 76 and
    // 96, give 10 frames; the turn at 100 handles key 121 and draws nothing.
    EXPECT_EQ(app.frames, 10) << "one frame a turn, none after F10";
    // The journal's clock stops at 100, the time of the last line that ran.
    EXPECT_EQ(app.milliseconds(), 100u);
}

TEST_F(FrameworkTest, TheFrameRateIsMeasuredOverMoreThanASecond) {
    Probe app;
    // A frame every 20 ms: at 1020 ms, 51 frames make 50 frames a second.
    app.events().replayText("0 start\nstep 20\n1040 close\n");
    app.createWindow("Tessara", 800, 600);
    app.run();
    EXPECT_EQ(app.frames, 51);
    EXPECT_FLOAT_EQ(app.fps, 50.0f);
    EXPECT_EQ(app.fpsTime, 1020u);
}

TEST_F(FrameworkTest, AMinimisedWindowDrawsNothingUntilRestored) {
    Probe app;
    // step 0 gives the journal no step of its own between lines.
    app.events().replayText("0 start\nstep 0\n10 activate 0\n20 idle\n30 idle\n40 activate 1\n50 size 0 0\n60 close\n");
    app.createWindow("Tessara", 800, 600);
    app.run();
    // Frames at 40 (restored); none at 10, 20, 30 (minimised) nor at 50 (empty client area) or 60.
    EXPECT_EQ(app.frames, 1);
    EXPECT_FALSE(app.active);
}

TEST_F(FrameworkTest, ADraggedFrameKeepsTheDesktopsRatio) {
    Probe app;
    // The user's drag to 1000 x 600 is corrected to the desktop's 4:3: 1000 x 768 / 1024 = 750;
    // the next size line reports that corrected 1000 x 750.
    app.events().replayText("0 start\n10 size 1000 600 user\n20 size 1000 750\n30 close\n");
    app.createWindow("Tessara", 800, 600);
    app.run();
    int w = 0, h = 0;
    window().clientSize(w, h);
    EXPECT_EQ(w, 1000);
    EXPECT_EQ(h, 750);
    EXPECT_EQ(app.height, 750);
    EXPECT_FLOAT_EQ(app.uiScale, 1.3333334f);
    // The device's back buffer follows the corrected height.
    EXPECT_EQ(app.device()->gpu().backBufferHeight(), 750);
}

TEST_F(FrameworkTest, AScreenshotLineSavesTheFrameAndTheJournalsEndQuits) {
    support::TempFolder folder;
    support::LogCapture log;
    std::string shot = folder.file("shot.png");
    {
        Probe app;
        // The journal has no close line: reaching its end is what quits the run.
        app.events().replayText("0 start\n30 screenshot " + shot + "\n");
        app.createWindow("Tessara", 320, 240);
        app.run();
    }
    // The braces destroy the app before the file is read.
    Image image;
    ASSERT_TRUE(loadImageFile(shot, image));
    EXPECT_EQ(image.width, 320);
    // Both log lines must appear in this order: the screenshot result, then the journal's end.
    EXPECT_NE(log.text().find("Screenshot " + shot + ", ok\nJournal ended.\n"), std::string::npos) << log.text();
}

// A failed start shows its message, leaves no window behind and returns to the
// entry point: run() ends at once instead of turning the loop.
TEST_F(FrameworkTest, StartUpFailuresShowTheirMessageAndReturn) {
    struct Case {
        bool refuseWindows, refuseDevices;
        const char* message;
    };
    for (const Case& c :
         {Case{true, false, "Window Creation Error."}, Case{false, true, "Could not create D3D device."}}) {
        platform.refuseWindows = c.refuseWindows;
        platform.refuseDevices = c.refuseDevices;
        // Cleared for each case, so exactly one message box belongs to the failure being tested.
        platform.boxes.clear();
        Probe app;
        EXPECT_FALSE(app.createWindow("Tessara", 800, 600));
        EXPECT_TRUE(app.startFailed());
        ASSERT_EQ(platform.boxes.size(), 1u) << c.message;
        EXPECT_EQ(platform.boxes[0].title, "ERROR");
        EXPECT_EQ(platform.boxes[0].text, c.message);
        EXPECT_EQ(app.window(), nullptr);
        EXPECT_EQ(app.run(), 0);
        EXPECT_EQ(app.frames, 0);
    }
}

TEST_F(FrameworkTest, FullScreenFromAModeText) {
    Probe app;
    // A mode text selects full screen; its first number becomes the width of the window and of the
    // back buffer.
    app.createWindow("Tessara", "1024x768:32@75");
    EXPECT_TRUE(app.fullscreen);
    EXPECT_EQ(app.width, 1024);
    EXPECT_EQ(app.device()->gpu().backBufferWidth(), 1024);
    EXPECT_EQ(window().minWidth, 0) << "no minimum size in full screen";
}

// The full-screen switch flips the configuration, saves it and makes the
// window anew as it says; switching back brings the saved window size and the
// maximised state back.
TEST_F(FrameworkTest, FullScreenSwitchRemakesTheWindowFromTheConfiguration) {
    support::TempFolder folder;
    // The settings this test changes come back when it ends.
    struct Kept {
        // Kept captures the global settings on construction and writes them back in its
        // destructor, so they are restored even when an ASSERT returns from the test early.
        Init& init = gInit();
        std::string fileName = init.fileName, mode = init.mode;
        bool fullscreen = init.fullscreen, maximize = init.maximize;
        int width = init.windowWidth, height = init.windowHeight;
        ~Kept() {
            init.fileName = fileName;
            init.mode = mode;
            init.fullscreen = fullscreen;
            init.maximize = maximize;
            init.windowWidth = width;
            init.windowHeight = height;
        }
    } kept;
    // The configuration file lives in the temporary folder, so the save made by the switch writes
    // there.
    gInit().fileName = folder.file("config.yml");
    gInit().fullscreen = false;
    gInit().mode = "1024x768:32";
    gInit().windowWidth = 700;
    gInit().windowHeight = 500;
    gInit().maximize = true;

    Probe app;
    // The windowed size and the maximised state come from the settings: 700 wide and maximised.
    ASSERT_TRUE(app.createConfiguredWindow("Tessara"));
    EXPECT_FALSE(app.fullscreen);
    EXPECT_TRUE(app.maximized);
    EXPECT_EQ(app.width, 700);

    // Switching on flips the setting, takes the 1024 width from the mode text and saves the file,
    // which must then hold fullscreen="1".
    ASSERT_TRUE(app.toggleFullScreen("Tessara"));
    EXPECT_TRUE(gInit().fullscreen);
    EXPECT_TRUE(app.fullscreen);
    EXPECT_FALSE(app.maximized) << "a full screen is never maximised";
    EXPECT_EQ(app.width, 1024);
    std::string saved;
    ASSERT_TRUE(readFile(gInit().fileName, saved));
    EXPECT_NE(saved.find("fullscreen=\"1\""), std::string::npos) << saved;

    // Switching back restores the saved 700 width and the maximised state.
    ASSERT_TRUE(app.toggleFullScreen("Tessara"));
    EXPECT_FALSE(app.fullscreen);
    EXPECT_TRUE(app.maximized);
    EXPECT_EQ(app.width, 700);
    EXPECT_EQ(window().title, "Tessara");
}

}  // namespace
