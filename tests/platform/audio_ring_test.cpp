// The streaming ring both sound backends share: its size, the locked pieces, the
// cursor going round with its marks, and the end of a ring played once.
#include "platform/AudioRing.h"

#include <gtest/gtest.h>

namespace {

const AudioFormat kStereo16 = pcmFormat(2, 8000, 16);  // 4-byte blocks

}  // namespace

// The ring keeps whole 4-byte blocks: 4099 rounds down to 4096, and 16 is the smallest size kept
// because it is four blocks. 15 would round to 12, below four blocks, so it gives 0. The 24-bit
// stereo format gives 0 even at 4096.
TEST(AudioRing, SizeIsWholeBlocksAndAtLeastFourOfThem) {
    struct Case {
        AudioFormat format;
        uint32_t asked, size;
    } cases[] = {
        {kStereo16, 4096, 4096}, {kStereo16, 4099, 4096},           {kStereo16, 16, 16},
        {kStereo16, 15, 0},      {pcmFormat(2, 8000, 24), 4096, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(AudioRing::usableSize(c.format, c.asked), c.size) << c.asked;
}

TEST(AudioRing, ALockedRangeWrapsInTwoPiecesAndMustLieInTheRing) {
    AudioRing ring(kStereo16, 64);
    AudioStream::Region region;
    // Offset 48 and 24 bytes in a 64-byte ring give 16 bytes up to the end, then 8 from the start.
    ASSERT_TRUE(ring.lock(48, 24, region));
    EXPECT_EQ(region.first, ring.bytes().data() + 48);
    EXPECT_EQ(region.firstSize, 16u);
    EXPECT_EQ(region.second, ring.bytes().data());
    EXPECT_EQ(region.secondSize, 8u);
    ASSERT_TRUE(ring.lock(0, 64, region));
    EXPECT_EQ(region.firstSize, 64u);
    EXPECT_EQ(region.second, nullptr);
    // An offset at the ring's size, a size over it, and an empty range are all refused.
    EXPECT_FALSE(ring.lock(64, 4, region));
    EXPECT_FALSE(ring.lock(0, 65, region));
    EXPECT_FALSE(ring.lock(0, 0, region));
}

TEST(AudioRing, TheCursorStopsAtTheEndOfTheRingAndEachPassedMarkNotifiesOnce) {
    AudioRing ring(kStereo16, 64);
    int notified = 0;
    // A mark must lie inside the ring, so 64 is refused in a 64-byte ring.
    EXPECT_FALSE(ring.setMarks({64}, [&] { ++notified; }));
    ASSERT_TRUE(ring.setMarks({32, 63}, [&] { ++notified; }));
    ring.start(true);
    // Pieces never cross the end; sizes are whole blocks.
    struct Step {
        // A mark notifies when a piece taken covers its byte, not when the cursor lands on it. The
        // piece 28..31 leaves the mark at 32 silent until 32..39 is taken. Asking 3 gives 0
        // because it is less than one block.
        uint32_t asked, at, size, cursor;
        int notified;
    } steps[] = {
        {30, 0, 28, 28, 0}, {4, 28, 4, 32, 0},  {8, 32, 8, 40, 1},  {100, 40, 24, 0, 2},
        {3, 0, 0, 0, 2},    {36, 0, 36, 36, 3}, {36, 36, 28, 0, 4},
    };
    for (const Step& s : steps) {
        AudioRing::Span span = ring.take(s.asked);
        EXPECT_EQ(span.size, s.size) << s.asked;
        if (s.size) {
            EXPECT_EQ(span.data, ring.bytes().data() + s.at);
        }
        EXPECT_EQ(ring.cursor(), s.cursor);
        EXPECT_EQ(notified, s.notified);
    }
    // This ring was started with true, so it went back to 0 at its end instead of ending.
    EXPECT_FALSE(ring.ended());
}

TEST(AudioRing, ARingPlayedOnceEndsAtItsEndUntilStartedOrMovedAgain) {
    AudioRing ring(kStereo16, 64);
    ring.start(false);
    EXPECT_EQ(ring.take(40).size, 40u);
    EXPECT_FALSE(ring.ended());
    // Only 24 bytes remain after 40, so this piece stops at the end, ends the ring and puts the
    // cursor back at 0.
    EXPECT_EQ(ring.take(40).size, 24u);
    EXPECT_TRUE(ring.ended());
    EXPECT_EQ(ring.cursor(), 0u);
    EXPECT_EQ(ring.take(40).size, 0u);

    ring.start(false);
    EXPECT_EQ(ring.take(64).size, 64u);
    EXPECT_TRUE(ring.ended());
    EXPECT_FALSE(ring.setCursor(64));
    ASSERT_TRUE(ring.setCursor(50));  // down to the block at 48
    EXPECT_FALSE(ring.ended());
    EXPECT_EQ(ring.cursor(), 48u);
    // From 48 only 16 bytes are left before the end.
    EXPECT_EQ(ring.take(64).size, 16u);
    EXPECT_TRUE(ring.ended());
}

// Silence is 0x80 in each byte for 8-bit samples and 0 for 16-bit ones.
TEST(AudioRing, EightBitRingsStartSilentAtTheMiddleValue) {
    EXPECT_EQ(AudioRing(pcmFormat(1, 8000, 8), 16).bytes(), std::vector<uint8_t>(16, 0x80));
    EXPECT_EQ(AudioRing(kStereo16, 16).bytes(), std::vector<uint8_t>(16, 0));
}
