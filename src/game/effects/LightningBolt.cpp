/*
 * Builds and draws the lightning strip. build splits the segment a to b into 2 to 19 parts,
 * jitters the inner points and writes two vertices per point into a fixed 40-vertex buffer, which
 * it then hands to the mesh. draw renders that strip until the next build or reset. For example, a
 * length of 7 gives 7 / 2 = 3.5, which truncates to 3 segments.
 */
#include "game/effects/LightningBolt.h"

#include <cmath>

#include "core/Random.h"
#include "render/Device.h"
#include "render/Texture.h"

namespace {

// Position plus one texture pair, drawn as a triangle strip.
constexpr int kStripMesh = 5;

}  // namespace

LightningBolt::LightningBolt(const XTextureBase* texture, const SpriteCamera& camera)
    : texture_(texture), camera_(camera) {
    mesh_.setup(vertices_, kCapacity, kStripMesh);
}

void LightningBolt::build(const Vec3& a, const Vec3& b) {
    segments_ = 0;
    Vec3 d = b - a;
    const float length = ::length(d);
    // Coinciding (or unmeasurable) end points have no direction to draw along.
    if (!(length > 0) || !std::isfinite(length)) return;
    d = d / length;
    uint32_t n = kMaxSegments;
    if (length / kSegmentLength < static_cast<float>(kMaxSegments)) n = static_cast<uint32_t>(length / kSegmentLength);
    // Lengths under 4 would give fewer than two segments, so they are raised to 2; one middle
    // point always remains to jitter.
    if (n < 2) n = 2;
    segments_ = n;

    for (uint32_t i = 0; i <= n; ++i) points_[i] = a + d * (static_cast<float>(i) / static_cast<float>(n) * length);
    // The ends stay on the tiles themselves, whatever the rounding above made of them.
    points_[0] = a;
    points_[n] = b;
    Random& random = gRandom();
    for (uint32_t i = 1; i < n; ++i) {
        points_[i].x += kJitter * random.signedUnit();
        points_[i].y += kJitter * random.signedUnit();
        points_[i].z += kJitter * random.signedUnit();
    }

    // Crossing the bolt's direction with the camera's forward gives a sideways offset of half a
    // unit on each side, so the strip is one unit wide across the view.
    const Vec3 side = normalize(cross(d, camera_.forward)) * 0.5f;
    for (uint32_t i = 0; i <= n; ++i) {
        const float v = static_cast<float>(i) / static_cast<float>(n);
        const Vec3 left = points_[i] - side, right = points_[i] + side;
        // u runs 0 to 1 across the strip and v runs 0 to 1 along it, so the texture stretches once
        // over the whole bolt.
        vertices_[2 * i] = {left.x, left.y, left.z, 0.0f, v};
        vertices_[2 * i + 1] = {right.x, right.y, right.z, 1.0f, v};
    }
    mesh_.refresh();
}

void LightningBolt::draw() {
    if (segments_ == 0) return;
    XDevice* device = gDevice();
    if (!device || !device->hasGpu() || !texture_ || !texture_->texture()) return;
    mesh_.select();
    device->bindTexture(texture_, 0);
    device->setMaterialColor(kOpaqueWhite);
    // A strip of 2(n+1) vertices forms 2n triangles, which is the count passed here.
    mesh_.draw(0, 2 * segments_);
}
