// Whole decimal numbers: digits only, in range, never overflowing.
#include <gtest/gtest.h>

#include "core/Numbers.h"

TEST(Numbers, ParseNumberTakesDigitsOnlyWithinTheRange) {
    // Each case gives the text, the inclusive range, whether parseNumber must accept it and the
    // value it must then store; the three texts past UINT64_MAX must fail rather than wrap.
    struct Case {
        const char* text;
        uint64_t low, high;
        bool ok;
        uint64_t value;
    } cases[] = {
        {"0", 0, UINT32_MAX, true, 0},
        {"4294967295", 0, UINT32_MAX, true, 4294967295u},
        {"4294967296", 0, UINT32_MAX, false, 0},
        {"007", 0, 10, true, 7},
        {"", 0, 10, false, 0},
        {"12a", 0, 100, false, 0},
        {"-1", 0, 100, false, 0},
        {" 1", 0, 100, false, 0},
        {"18446744073709551615", 0, UINT64_MAX, true, UINT64_MAX},
        {"18446744073709551616", 0, UINT64_MAX, false, 0},
        {"99999999999999999999", 0, UINT64_MAX, false, 0},
        {"123456789012345678901", 0, UINT64_MAX, false, 0},
        {"5", 6, 10, false, 0},
    };
    for (const Case& c : cases) {
        uint64_t value = 0;
        EXPECT_EQ(parseNumber(c.text, c.low, c.high, value), c.ok) << c.text;
        // The value is compared only on success; what parseNumber leaves in it after a refusal is
        // not checked.
        if (c.ok) {
            EXPECT_EQ(value, c.value) << c.text;
        }
    }
}
