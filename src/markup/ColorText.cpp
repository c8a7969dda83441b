/*
 * Reads hexadecimal colour texts two characters per channel; parseColor checks the length before
 * any pair is read, so channel never reads past the text.
 */
#include "markup/ColorText.h"

#include <cstdlib>

#include "markup/XMLParser.h"

namespace {

float channel(const std::string& text, size_t at) {
    char pair[3] = {text[at], text[at + 1], 0};
    long value = std::strtol(pair, nullptr, 16);
    // Negative pairs would leave the 0..1 range of a colour channel.
    if (value < 0) value = 0;
    return static_cast<float>(value) / 255.0f;
}

}  // namespace

Color parseColor(const std::string& text) {
    if (text.size() < 6) throw MarkupError("Error color format.");
    Color color(channel(text, 0), channel(text, 2), channel(text, 4), 1.0f);
    if (text.size() == 8) color.a = channel(text, 6);
    return color;
}
