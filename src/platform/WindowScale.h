// How a window's own measure (points, in which the window system reports its
// size and the pointer) maps to its drawable's pixels: the same on an ordinary
// display, larger on a high-density one. Plain arithmetic, so it is tested
// without such a display.
#pragma once

struct PixelScale {
    // The window's size in points and its drawable's size in pixels; a size
    // not known (0 or less) maps one to one.
    int pointsWidth = 0, pointsHeight = 0;
    int pixelsWidth = 0, pixelsHeight = 0;

    // A position or length in points as drawable pixels (rounded to the nearest).
    int toPixelsX(int x) const;
    int toPixelsY(int y) const;
    // A length in drawable pixels as points, for the window system's calls.
    int toPointsX(int x) const;
    int toPointsY(int y) const;
};
