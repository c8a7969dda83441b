/*
 * Checks the text journal of input events and the EventSource that replays or records it. Each
 * event kind formats to one line that parses back unchanged, and damaged lines are refused. In
 * replay, the source runs its own clock: idle turns advance it by the step until the next line's
 * time. Step and start lines set the pacing and the start time without yielding an event, and
 * relative screenshot names are resolved against the replay folder. The last test records four
 * turns from a null platform, then replays the file and expects the same times and events.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/Files.h"
#include "platform/Journal.h"
#include "platform/Platform.h"

namespace {

// Builds an event with only the fields a test sets; the rest keep their defaults, so equality
// checks compare like with like.
InputEvent event(EventKind kind, int a = 0, int b = 0, int c = 0, std::string text = "") {
    InputEvent e;
    e.kind = kind;
    e.a = a;
    e.b = b;
    e.c = c;
    e.text = std::move(text);
    return e;
}

TEST(JournalLine, EveryKindSurvivesTheRoundTrip) {
    const InputEvent events[] = {
        event(EventKind::KeyDown, 121),
        event(EventKind::KeyUp, 37),
        event(EventKind::Char, 233),
        event(EventKind::MouseMove, -5, 700),
        event(EventKind::MouseDown, 1, 10, 20),
        event(EventKind::MouseUp, 2, 30, 40),
        event(EventKind::Size, 800, 600),
        event(EventKind::Size, 1000, 750, 1),
        event(EventKind::Activate, 0),
        event(EventKind::Paint),
        event(EventKind::Close),
        event(EventKind::Idle),
        event(EventKind::Screenshot, 0, 0, 0, "shots/a b.png"),
    };
    for (const InputEvent& e : events) {
        // A time near the top of the 32-bit range must survive formatting and parsing without
        // being cut.
        std::string line = formatJournalLine(4000000000u, e);
        uint32_t time = 0;
        InputEvent back;
        ASSERT_TRUE(parseJournalLine(line, time, back)) << line;
        EXPECT_EQ(time, 4000000000u) << line;
        EXPECT_EQ(back, e) << line;
    }
}

TEST(JournalLine, DamagedLinesAreRefused) {
    // Each line is refused for a different reason: empty or comment, missing kind, unknown kind, a
    // time that is not a number, a missing or extra field, a key of 300, a char of 0, mouse button
    // 3, a non-numeric size flag, a screenshot without a name, a negative time or one beyond 32
    // bits, and a number in exponent form.
    const char* lines[] = {"",
                           "# comment",
                           "12",
                           "12 jump",
                           "x key_down 5",
                           "12 key_down",
                           "12 key_down 5 6",
                           "12 key_down 300",
                           "12 char 0",
                           "12 mouse_down 3 1 1",
                           "12 size 8 6 big",
                           "12 screenshot",
                           "-1 close",
                           "99999999999 close",
                           "12 mouse_move 1e3 2"};
    for (const char* line : lines) {
        uint32_t time = 0;
        InputEvent e;
        EXPECT_FALSE(parseJournalLine(line, time, e)) << line;
    }
    int step = 16;
    uint32_t time = 0;
    InputEvent e;
    // A step line returns false because it is not an event, but it still stores its value through
    // the pointer.
    EXPECT_FALSE(parseJournalLine("step 33", time, e, &step));
    EXPECT_EQ(step, 33);
    bool start = false;
    // Leading and trailing spaces are accepted; a start line returns false but sets the flag and
    // the time.
    EXPECT_FALSE(parseJournalLine("  500 start ", time, e, nullptr, &start));
    EXPECT_TRUE(start);
    EXPECT_EQ(time, 500u);
}

TEST(JournalReplay, HandWrittenJournalsGetIdleTurnsAtTheStep) {
    EventSource source;
    // The damaged "nonsense" line is counted and skipped, and the start line sets the clock to
    // 1000 before any turn. With no step line, idle turns come every 16 units.
    source.replayText("1000 start\n1040 key_down 121\nnonsense\n1041 close\n", "/shots/");
    EXPECT_EQ(source.damagedLines(), 1);
    EXPECT_EQ(source.now(), 1000u);
    InputEvent e;
    // Idle turns at 1016 and 1032, then the key at 1040 and the close at 1041.
    EXPECT_FALSE(source.turn(e));
    EXPECT_EQ(source.now(), 1016u);
    EXPECT_FALSE(source.turn(e));
    EXPECT_EQ(source.now(), 1032u);
    ASSERT_TRUE(source.turn(e));
    EXPECT_EQ(source.now(), 1040u);
    EXPECT_EQ(e, event(EventKind::KeyDown, 121));
    EXPECT_FALSE(source.finished());
    ASSERT_TRUE(source.turn(e));
    EXPECT_EQ(e.kind, EventKind::Close);
    EXPECT_EQ(source.now(), 1041u);
    EXPECT_TRUE(source.finished());
    EXPECT_FALSE(source.turn(e));
}

TEST(JournalReplay, StepZeroTakesOneLinePerTurnAndScreenshotsFollowTheJournal) {
    EventSource source;
    // With step 0, each turn consumes exactly one line, including idle lines, so the clock jumps
    // straight to each line's time.
    source.replayText("step 0\n0 idle\n500 idle\n400 screenshot frame.png\n600 screenshot /abs/x.png\n", "/j/");
    InputEvent e;
    EXPECT_FALSE(source.turn(e));
    EXPECT_EQ(source.now(), 0u);
    EXPECT_FALSE(source.turn(e));
    EXPECT_EQ(source.now(), 500u);
    ASSERT_TRUE(source.turn(e));
    // The screenshot stamped 400 comes after the clock reached 500, so the clock stays at 500
    // instead of going back.
    EXPECT_EQ(source.now(), 500u) << "the clock never runs backwards";
    // A relative screenshot name is joined to the replay folder; the absolute one below is kept as
    // written.
    EXPECT_EQ(e.text, "/j/frame.png");
    ASSERT_TRUE(source.turn(e));
    EXPECT_EQ(e.text, "/abs/x.png");
}

TEST(JournalRecord, EveryTurnBecomesOneLineThatReplaysTheSame) {
    NullPlatform platform;
    std::string path =
        (std::filesystem::temp_directory_path() / (std::to_string(::getpid()) + "tessara_journal_test.txt")).string();
    std::string error;
    auto window = platform.createWindow(WindowDesc(), error);
    std::vector<std::pair<uint32_t, InputEvent>> seen;
    {
        // Makes the null platform the one in force while the source records, so the source reads
        // the platform's clock and events.
        ScopedService<PlatformService> platformInForce(platform);
        EventSource source;
        source.setWindow(window.get());
        platform.clock = 7000;
        ASSERT_TRUE(source.record(path));
        platform.events.push(event(EventKind::MouseMove, 1, 2));
        platform.events.push(event(EventKind::MouseMove, 3, 4));  // coalesced with the first
        platform.events.push(event(EventKind::KeyDown, 65));
        for (int turn = 0; turn < 4; ++turn) {
            platform.clock += 16;
            InputEvent e;
            // A turn that yields nothing counts as an idle turn, the same rule the replay loop
            // below uses, so the two sequences line up.
            if (!source.turn(e)) e.kind = EventKind::Idle;
            seen.push_back({source.now(), e});
        }
    }
    std::string text;
    ASSERT_TRUE(readFile(path, text));
    EXPECT_NE(text.find("7000 start"), std::string::npos);
    // The two mouse moves were merged into one line carrying the second position, stamped at the
    // first turn's time, 7016.
    EXPECT_NE(text.find("7016 mouse_move 3 4"), std::string::npos);

    EventSource replay;
    // Replayed without a folder argument, because this journal holds no screenshot names.
    replay.replayText(text);
    EXPECT_EQ(replay.now(), 7000u);
    for (const auto& [time, expected] : seen) {
        InputEvent e;
        if (!replay.turn(e)) e.kind = EventKind::Idle;
        EXPECT_EQ(replay.now(), time);
        EXPECT_EQ(e, expected);
    }
    EXPECT_TRUE(replay.finished());
    std::filesystem::remove(path);
}

}  // namespace
