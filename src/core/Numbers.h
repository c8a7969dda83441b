// Whole decimal numbers typed by people or given on a command line.
#pragma once

#include <cstdint>
#include <string_view>

// Reads a whole decimal number of digits only, in [low, high]; false (value
// unspecified) for an empty text, any other character, or a number out of range.
bool parseNumber(std::string_view text, uint64_t low, uint64_t high, uint64_t& value);
