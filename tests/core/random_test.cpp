// The process-wide random generator: its fixed sequence and the jump ahead.
#include "core/Random.h"

#include <gtest/gtest.h>

namespace {

TEST(RandomTest, KnownSequence) {
    Random random(1);
    const int expected[] = {41, 18467, 6334, 26500, 19169, 15724, 11478, 29358};
    for (int value : expected) EXPECT_EQ(random.draw(), value);
}

TEST(RandomTest, SeedingRestartsTheSequence) {
    Random random(12345);
    int first = random.draw();
    random.draw();
    random.seed(12345);
    EXPECT_EQ(random.draw(), first);
}

TEST(RandomTest, DiscardEqualsDrawingOneByOne) {
    for (uint64_t count : {0ull, 1ull, 2ull, 7ull, 1000ull, 123457ull}) {
        Random a(99), b(99);
        for (uint64_t i = 0; i < count; ++i) a.draw();
        b.discard(count);
        EXPECT_EQ(a.state(), b.state()) << count;
    }
}

TEST(RandomTest, UnitDrawOfTheLargestValueIsZero) {
    // The draw is taken modulo 32767, so the one draw of 32767 maps to 0, not to 2.
    const uint32_t seed = 0xF01BF641u;  // the next draw is 32767
    Random peek(seed);
    ASSERT_EQ(peek.draw(), 32767);
    Random random(seed);
    EXPECT_EQ(random.unit2(), 0.0f);
    Random signedRandom(seed);
    EXPECT_EQ(signedRandom.signedUnit(), -1.0f);
}

TEST(RandomTest, UnitRanges) {
    Random random(7);
    for (int i = 0; i < 10000; ++i) {
        float u = random.unit2();
        EXPECT_GE(u, 0.0f);
        EXPECT_LT(u, 2.0f);
    }
}

}  // namespace
