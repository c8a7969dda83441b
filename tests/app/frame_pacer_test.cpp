// Frame pacing on a clock the test moves: the pacer's decisions for displays
// with and without vsync, and the main loop that follows them.
#include <gtest/gtest.h>
#include <stdlib.h>

#include "app/Framework.h"
#include "platform/Platform.h"

namespace {

// Runs the loop's rhythm for a second of simulated time: each turn works for
// `work` microseconds (a present that waits for the refresh included), then
// sleeps as the pacer says. Answers the turns begun and the time slept.
struct PacedRun {
    int turns = 0;
    int64_t slept = 0;
};

PacedRun simulate(FramePacer& pacer, int64_t work, int64_t span = 1000000) {
    PacedRun run;
    int64_t now = 0;
    while (now < span) {
        ++run.turns;
        const int64_t start = now;
        now += work;
        const int64_t wait = pacer.sleepAfterTurn(start, now);
        EXPECT_GE(wait, 0);
        run.slept += wait;
        now += wait;
    }
    return run;
}

TEST(FramePacer, KeepsTheLoopToTheDisplaysPaceOnlyWhenVsyncDoesNot) {
    struct Case {
        const char* what;
        int refresh;
        bool vsync, enabled;
        int64_t work;
        int minTurns, maxTurns;
        bool sleeping;
    };
    const Case cases[] = {
        {"vsync refused, a quick frame: sleeps to 60 Hz", 60, false, true, 2000, 59, 61, true},
        {"an unknown rate counts as 60 Hz", 0, false, true, 2000, 59, 61, true},
        {"a 144 Hz display", 144, false, true, 1000, 143, 145, true},
        {"vsync said yes and ignored: found out after a few turns", 60, true, true, 2000, 59, 61 + 8, true},
        {"vsync honoured: the presents pace the loop, no sleep", 60, true, true, 16667, 59, 61, false},
        {"a frame slower than the refresh is never held back", 60, false, true, 30000, 33, 34, true},
        {"pacing off: as fast as the frames go", 60, false, false, 2000, 500, 500, true},
    };
    for (const Case& c : cases) {
        FramePacer pacer;
        pacer.reset(c.refresh, c.vsync, c.enabled);
        PacedRun run = simulate(pacer, c.work);
        EXPECT_GE(run.turns, c.minTurns) << c.what;
        EXPECT_LE(run.turns, c.maxTurns) << c.what;
        EXPECT_EQ(pacer.sleeping(), c.sleeping) << c.what;
        if (!c.enabled || !c.sleeping || c.work > pacer.period()) {
            EXPECT_EQ(run.slept, 0) << c.what;
        }
    }
}

TEST(FramePacer, AfterAPauseTheRhythmStartsAgainWithoutABurst) {
    FramePacer pacer;
    pacer.reset(60, false, true);
    simulate(pacer, 1000, 200000);
    // One turn of half a second (a slow load), then quick turns again: each
    // of them waits for a refresh of its own.
    int64_t now = 1000000;
    pacer.sleepAfterTurn(now - 500000, now);
    for (int i = 0; i < 10; ++i) {
        const int64_t start = now;
        now += 1000;
        EXPECT_GE(pacer.sleepAfterTurn(start, now), pacer.period() - 1000) << "turn " << i;
        now = start + pacer.period();
    }
}

// The real loop on the null platform, whose clock moves only when the loop
// sleeps or waits: the sleeps show the pacing.
class Counter : public XFramework {
public:
    explicit Counter(int frameLimit) : XFramework("/games/tessara/tessara"), limit(frameLimit) {}
    void onFrame() override {
        if (++frames >= limit) quit();
    }
    void onIdle() override {
        if (!active && ++idleTurns >= limit) quit();
    }
    int limit, frames = 0, idleTurns = 0;
};

class PacedLoopTest : public ::testing::Test {
protected:
    void SetUp() override { unsetenv("TESSARA_NO_PACING"); }
    void TearDown() override {
        unsetenv("TESSARA_NO_PACING");
        setJournalFiles("", "");
    }
    NullPlatform platform;
    ScopedService<PlatformService> platformInForce{platform};
};

TEST_F(PacedLoopTest, WithoutVsyncEachDrawnTurnWaitsForTheNextRefresh) {
    platform.vsync = false;
    Counter app(31);
    app.createWindow("Tessara", 800, 600);
    app.run();
    EXPECT_EQ(app.frames, 31);
    // 31 turns of no measurable work span 30 refreshes of a 60 Hz display.
    EXPECT_EQ(platform.slept, 30 * app.pacer().period());
}

TEST_F(PacedLoopTest, PacingIsOffByTheEnvironmentAndWhileReplaying) {
    {
        setenv("TESSARA_NO_PACING", "1", 1);
        Counter app(31);
        app.createWindow("Tessara", 800, 600);
        app.run();
        EXPECT_FALSE(app.pacer().enabled());
        EXPECT_EQ(app.frames, 31);
        EXPECT_EQ(platform.slept, 0);
    }
    unsetenv("TESSARA_NO_PACING");
    Counter app(31);
    app.events().replayText("0 start\nstep 16\n10000 close\n");
    app.createWindow("Tessara", 800, 600);
    app.run();
    EXPECT_TRUE(app.pacer().enabled());
    EXPECT_EQ(app.frames, 31);
    EXPECT_EQ(app.milliseconds(), 31u * 16u) << "the journal's clock, whatever the pacing";
    EXPECT_EQ(platform.slept, 0);
}

TEST_F(PacedLoopTest, AHiddenWindowDrawsNothingAndWaitsForEvents) {
    Counter app(5);
    app.createWindow("Tessara", 800, 600);
    InputEvent hide = InputEvent::make(EventKind::Activate, 0, 0, 0);
    platform.events.push(hide);
    const uint32_t before = platform.clock;
    app.run();
    EXPECT_EQ(app.frames, 0);
    EXPECT_EQ(platform.slept, 0);
    // Each idle turn blocked in the window's wait (50 ms on the null clock).
    EXPECT_GE(platform.clock - before, 4u * 50u);
}

}  // namespace
