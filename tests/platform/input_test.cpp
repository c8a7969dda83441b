#include <gtest/gtest.h>

#include "platform/Input.h"
#include "platform/Journal.h"
#include "platform/Platform.h"
#include "platform/Text.h"

namespace {

InputEvent move(int x, int y) { return InputEvent::make(EventKind::MouseMove, x, y); }

TEST(EventQueue, MotionIsCoalescedUpToTheNextOtherEvent) {
    EventQueue queue;
    queue.push(move(1, 1));
    queue.push(move(2, 2));
    InputEvent click;
    click.kind = EventKind::MouseDown;
    click.a = 1;
    queue.push(click);
    queue.push(move(3, 3));
    queue.push(move(4, 4));
    ASSERT_EQ(queue.size(), 3u);
    InputEvent e;
    ASSERT_TRUE(queue.pop(e));
    EXPECT_EQ(e, move(2, 2));
    ASSERT_TRUE(queue.pop(e));
    EXPECT_EQ(e.kind, EventKind::MouseDown);
    ASSERT_TRUE(queue.pop(e));
    EXPECT_EQ(e, move(4, 4));
    EXPECT_FALSE(queue.pop(e));
}

TEST(KeepAspect, TheDraggedEdgeLeadsAndLengthsAreTruncated) {
    const float fourThirds = 1024.0f / 768.0f;
    struct Case {
        int oldW, oldH, newW, newH;
        float aspect;
        int w, h;
    } cases[] = {
        {800, 600, 1000, 600, fourThirds, 1000, 750},  // right edge: the height follows
        {800, 600, 800, 700, fourThirds, 933, 700},    // bottom edge: the width follows
        {800, 600, 1000, 700, fourThirds, 1000, 750},  // corner, wide: the height follows the width
        {800, 600, 850, 900, fourThirds, 1200, 900},   // corner, tall: the width follows the height
        {800, 600, 800, 600, fourThirds, 800, 600},    // no change
        {800, 500, 1001, 500, 1.6f, 1001, 625},
    };
    for (const Case& c : cases) {
        int w = 0, h = 0;
        keepAspect(c.oldW, c.oldH, c.newW, c.newH, c.aspect, w, h);
        EXPECT_EQ(w, c.w) << c.newW << "x" << c.newH;
        EXPECT_EQ(h, c.h) << c.newW << "x" << c.newH;
    }
}

TEST(Latin1, Utf8ConvertsAtTheBoundaryAndWhatDoesNotFitIsDropped) {
    EXPECT_EQ(utf8ToLatin1("abc"), "abc");
    EXPECT_EQ(utf8ToLatin1("\xC3\xA9t\xC3\xA9"), "\xE9t\xE9");  // été
    EXPECT_EQ(utf8ToLatin1("x\xE2\x82\xACy"), "xy");            // the euro sign is not Latin-1
    EXPECT_EQ(utf8ToLatin1("\xF0\x9F\x98\x80!"), "!");          // nor an emoji
    EXPECT_EQ(utf8ToLatin1("\xC3"), "");                        // cut short
    EXPECT_EQ(utf8ToLatin1("\x80\xC0\x80z"), "z");              // stray and overlong bytes
    EXPECT_EQ(latin1ToUtf8("\xE9\xFF"), "\xC3\xA9\xC3\xBF");
    std::string all;
    for (int c = 1; c < 256; ++c) all += static_cast<char>(c);
    EXPECT_EQ(utf8ToLatin1(latin1ToUtf8(all)), all);
}

// A window tells where the pointer stands as it appears: the main loop's first
// event is a move there, not a pointer at (0, 0) until it first moves.
TEST(WindowCursor, AShownWindowReportsThePointerAsItsFirstMove) {
    NullPlatform platform;
    platform.cursor = NullPlatform::Point{120, 45};
    std::string error;
    auto window = platform.createWindow(WindowDesc(), error);
    ASSERT_NE(window, nullptr);
    EventSource source;
    source.setWindow(window.get());
    InputEvent e;
    EXPECT_FALSE(source.turn(e)) << "nothing before the window is shown";
    window->show(false);
    ASSERT_TRUE(source.turn(e));
    EXPECT_EQ(e, move(120, 45));
}

}  // namespace
