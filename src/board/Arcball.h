// The mouse-drag rotation of the heap: a drag across the window turns the heap
// about an axis found from two points on a virtual sphere under the window.
// Used by the game and the layout editor alike; needs no display.
#pragma once

#include "core/Math.h"

class Arcball {
public:
    // The window size in pixels; sizes below one pixel count as one, so that a
    // minimised window cannot poison the rotation with a division by zero.
    void setSize(int width, int height);

    // Starts a drag at window point (x, y). A turn still pending from an
    // earlier drag is kept.
    void beginDrag(float x, float y);
    // Moves the drag to (x, y); ignored when no drag is under way.
    void drag(float x, float y);
    // Ends the drag; the turned view stays.
    void endDrag();

    // The rotation to show: during a drag the drag's turn on top of the stored
    // rotation, otherwise the stored rotation.
    Mat4 rotation() const;

    // Turns the stored rotation further by a turn about an axis of the screen
    // (the arrow keys).
    void turnBy(const Mat4& screenTurn);
    // Makes a rotation the stored one (a kept game's view); a drag under way ends.
    void setRotation(const Mat4& rotation);

    bool dragging() const { return dragging_; }
    // The turn of the current drag: degrees and axis (zero when none).
    float angle() const { return angle_; }
    const Vec3& axis() const { return axis_; }

    // The point of the unit sphere under window point (x, y): the window's
    // centre maps to (0, 0, 1), the middle of its right edge to (1, 0, 0), and
    // points outside the inscribed ellipse onto the sphere's rim.
    Vec3 mapToSphere(float x, float y) const;

private:
    // Moves the turn of the current drag into the stored rotation.
    void foldIn();
    Mat4 turn() const;

    float width_ = 1, height_ = 1;
    bool dragging_ = false;
    Vec3 start_;
    float angle_ = 0;  // degrees
    Vec3 axis_;
    Mat4 stored_;
};
