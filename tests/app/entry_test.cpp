/*
 * Tests the application's entry logic: how the first argument picks a launch mode, how journal
 * paths on the command line resolve against a base directory, how the platform check logs and
 * reports each failure, and whether the framework reads the pointer position when the window
 * starts. Each test puts a NullPlatform in force through ScopedService, so probes, message boxes,
 * events and the cursor are scripted rather than real.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "app/Entry.h"
#include "app/Framework.h"
#include "platform/Files.h"
#include "platform/Platform.h"
#include "shell/Log.h"
#include "support/LogCapture.h"

namespace {

TEST(Launch, TheFirstTwoCharactersDecide) {
    // Each case gives the first argument, whether other arguments follow it, and the launch
    // expected.
    struct Case {
        const char* argument;
        bool other;
        Launch launch;
    } cases[] = {
        {"", false, Launch::Game},    {"", true, Launch::Nothing},         {"-x", true, Launch::Nothing},
        {"-e", true, Launch::Editor}, {"-Edit", true, Launch::Editor},     {"-2", true, Launch::Game},
        {"-2x", false, Launch::Game}, {"--replay", true, Launch::Nothing}, {"--record", false, Launch::Game},
        {"-", false, Launch::Game},
    };
    // The argument is streamed into the failure message so that a failing case names itself.
    for (const Case& c : cases) EXPECT_EQ(chooseLaunch(c.argument, c.other), c.launch) << c.argument;
}

TEST(CommandLine, JournalFilesBecomeAbsolute) {
    CommandLine a = parseCommandLine({"-2", "--replay", "tests/j.txt"}, "/home/me");
    EXPECT_EQ(a.first, "-2");
    EXPECT_EQ(a.replay, "/home/me/tests/j.txt");
    EXPECT_TRUE(a.problems.empty());
    CommandLine b = parseCommandLine({"--record", "/tmp/r.txt"}, "/home/me/");
    EXPECT_EQ(b.first, "--record");
    EXPECT_EQ(b.record, "/tmp/r.txt");
    // Giving both flags counts as one problem, clears the record path and keeps the replay path.
    CommandLine c = parseCommandLine({"--record", "a", "--replay", "b"}, "/x");
    EXPECT_EQ(c.record, "");
    EXPECT_EQ(c.replay, "/x/b");
    EXPECT_EQ(c.problems.size(), 1u);
    // A flag without its file leaves the path empty and records a problem.
    CommandLine d = parseCommandLine({"--replay"}, "/x");
    EXPECT_EQ(d.replay, "");
    EXPECT_EQ(d.problems.size(), 1u);
    EXPECT_EQ(parseCommandLine({}, "/x").first, "");
}

class PlatformCheck : public ::testing::Test {
protected:
    std::string logText() { return log.text(); }
    support::LogCapture log;
    NullPlatform platform;
    // The service is declared after the platform, so it is destroyed first and never outlives the
    // platform it refers to.
    ScopedService<PlatformService> platformInForce{platform};
};

TEST_F(PlatformCheck, ASoundSystemPasses) {
    // With the default probe the check succeeds, logs the installed line and shows no box.
    EXPECT_TRUE(checkPlatform());
    EXPECT_NE(logText().find("OpenGL v3.3 installed\n"), std::string::npos);
    EXPECT_TRUE(platform.boxes.empty());
}

// Each failed check shows its message by its exact text, with its title and
// icon, and logs the reason; only a missing display logs the message itself.
TEST_F(PlatformCheck, EachFailureShowsItsMessage) {
    struct Case {
        const char* what;
        bool video, context;
        const char* error;
        const char* logged;  // the lines the log must hold
        const char* text;
    } cases[] = {
        {"no display", false, false, "no display", "Video: no display\nDirectX not installed.\n",
         "DirectX not installed."},
        {"OpenGL below 3.3", true, false, "OpenGL 2.1 is older than 3.3",
         "Video driver: null\nOpenGL: OpenGL 2.1 is older than 3.3\n", "Requires installed DirectX v8.1 or higher"},
        {"no stencil buffer", true, false, "no depth and stencil buffer (depth 24 bits, stencil 0 bits)",
         "OpenGL: no depth and stencil buffer (depth 24 bits, stencil 0 bits)\n",
         "Requires installed DirectX v8.1 or higher"},
    };
    for (const Case& c : cases) {
        // The boxes and the log are cleared for each case, so each case's assertions see only its
        // own output.
        platform.boxes.clear();
        log.clear();
        platform.probe.video = c.video;
        platform.probe.context = c.context;
        platform.probe.error = c.error;
        EXPECT_FALSE(checkPlatform()) << c.what;
        // This local string shadows the fixture member, so the later lines of the loop read this
        // copied text and not the capture.
        std::string log = logText();
        EXPECT_NE(log.find(c.logged), std::string::npos) << c.what << ":\n" << log;
        EXPECT_EQ(log.find("Requires installed DirectX"), std::string::npos) << c.what << ": the box is not logged";
        EXPECT_EQ(log.find("installed\n"), std::string::npos) << c.what << ": nothing claims success";
        ASSERT_EQ(platform.boxes.size(), 1u) << c.what;
        EXPECT_EQ(platform.boxes[0].title, "DirectX Version Error") << c.what;
        EXPECT_EQ(platform.boxes[0].text, c.text) << c.what;
        EXPECT_EQ(platform.boxes[0].icon, MessageIcon::Information) << c.what;
    }
}

// The pointer's place is known from the first turn after the window appears,
// not (0, 0) until the pointer first moves.
TEST(WindowStart, TheFrameworkKnowsWhereThePointerStandsBeforeItMoves) {
    NullPlatform platform;
    // The pointer starts at (300, 200), and a queued close event ends run after its first turn, so
    // the position seen must come from the platform's cursor rather than from a move event.
    platform.cursor = NullPlatform::Point{300, 200};
    ScopedService<PlatformService> platformInForce(platform);
    XFramework app("/games/tessara/tessara");
    app.createWindow("Tessara", 800, 600);
    InputEvent close;
    close.kind = EventKind::Close;
    platform.events.push(close);
    app.run();
    EXPECT_EQ(app.mouseX, 300);
    EXPECT_EQ(app.mouseY, 200);
}

}  // namespace
