/*
 * Reads the digits left to right and refuses more than 20 characters or any step past UINT64_MAX,
 * then checks the range.
 */
#include "core/Numbers.h"

bool parseNumber(std::string_view text, uint64_t low, uint64_t high, uint64_t& value) {
    if (text.empty() || text.size() > 20) return false;
    value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        const uint64_t digit = static_cast<uint64_t>(c - '0');
        if (value > (UINT64_MAX - digit) / 10) return false;
        value = value * 10 + digit;
    }
    return value >= low && value <= high;
}
