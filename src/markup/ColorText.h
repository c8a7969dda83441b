// Colour texts of the documents: six or eight hexadecimal digits (red, green,
// blue, optional alpha) without a leading '#'.
#pragma once

#include <string>

#include "core/Color.h"

// Parses a colour text. Each pair of digits is read as C strtol with base 16
// over those two characters (a pair that is not hexadecimal reads as its valid
// prefix or 0; a signed pair such as "-1" reads as 0) and divided by 255. Alpha
// comes from characters 7-8 only when the text is exactly 8 characters long,
// else it is 1. A text shorter than 6 characters throws MarkupError
// "Error color format.", which a document handler passes on to onError.
Color parseColor(const std::string& text);
