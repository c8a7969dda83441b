#include "platform/WindowScale.h"

#include <cmath>

namespace {

// value * to / from, rounded to the nearest whole number; one to one when
// either size is unknown.
int rescale(int value, int from, int to) {
    if (from <= 0 || to <= 0 || from == to) return value;
    return static_cast<int>(std::lround(static_cast<double>(value) * to / from));
}

}  // namespace

int PixelScale::toPixelsX(int x) const { return rescale(x, pointsWidth, pixelsWidth); }

int PixelScale::toPixelsY(int y) const { return rescale(y, pointsHeight, pixelsHeight); }

int PixelScale::toPointsX(int x) const { return rescale(x, pixelsWidth, pointsWidth); }

int PixelScale::toPointsY(int y) const { return rescale(y, pixelsHeight, pointsHeight); }
