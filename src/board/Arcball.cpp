#include "board/Arcball.h"

#include <algorithm>
#include <cmath>

namespace {}

void Arcball::setSize(int width, int height) {
    width_ = static_cast<float>(std::max(width, 1));
    height_ = static_cast<float>(std::max(height, 1));
}

Vec3 Arcball::mapToSphere(float x, float y) const {
    float px = (2 * x - width_) / width_;
    float py = (height_ - 2 * y) / height_;
    float r = std::sqrt(px * px + py * py);
    float pz = std::cos(std::min(r, 1.0f) * kPi / 2);
    return normalize(Vec3(px, py, pz));
}

void Arcball::beginDrag(float x, float y) {
    // A drag whose release was never seen still keeps its turn.
    foldIn();
    dragging_ = true;
    start_ = mapToSphere(x, y);
}

void Arcball::drag(float x, float y) {
    if (!dragging_) return;
    Vec3 p = mapToSphere(x, y);
    const Vec3& p0 = start_;
    // The chord length sets the angle: a drag across half the window turns the
    // heap by more than half a turn.
    angle_ = length(p - p0) * 180;
    // p x p0 with its z component negated.
    axis_ = Vec3(p.y * p0.z - p.z * p0.y, p.z * p0.x - p.x * p0.z, p.y * p0.x - p.x * p0.y);
}

void Arcball::endDrag() {
    // Fold the turn in now, so that the next drag cannot overwrite it even when
    // no rotation was asked for in between.
    foldIn();
    dragging_ = false;
}

Mat4 Arcball::turn() const {
    // Without an axis (no movement, or the two rim points exactly opposite,
    // a whole turn) there is nothing to turn.
    if (angle_ == 0 || dot(axis_, axis_) == 0) return Mat4();
    return Mat4::rotationAxis(axis_, -angle_ * kPi / 180);
}

void Arcball::foldIn() {
    if (angle_ != 0) stored_ = turn() * stored_;
    angle_ = 0;
    axis_ = Vec3();
}

void Arcball::turnBy(const Mat4& screenTurn) { stored_ = stored_ * screenTurn; }

Mat4 Arcball::rotation() const { return dragging_ ? turn() * stored_ : stored_; }

void Arcball::setRotation(const Mat4& rotation) {
    dragging_ = false;
    angle_ = 0;
    axis_ = Vec3();
    stored_ = rotation;
}
