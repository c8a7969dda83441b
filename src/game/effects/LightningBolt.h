// The lightning bolt between two tiles: a jagged strip of a few segments from
// one tile to the other, turned to face the camera and textured with the
// lightning picture. Rebuilt every frame while a strike is shown.
#pragma once

#include <cstdint>

#include "game/effects/ParticleSystem.h"
#include "render/Mesh.h"

class LightningBolt {
public:
    static constexpr uint32_t kCapacity = 40;  // vertices
    static constexpr uint32_t kMaxSegments = kCapacity / 2 - 1;
    static constexpr float kSegmentLength = 2.0f;
    static constexpr float kJitter = 0.5f;

    struct Vertex {
        float x, y, z, u, v;
    };

    // The texture is borrowed and may be null; the camera is the owner's.
    LightningBolt(const XTextureBase* texture, const SpriteCamera& camera);

    // A new bolt from a to b: one segment per two units (2 to 19), the inner
    // points shaken by up to half a unit on each axis, the end points exactly
    // on a and b. Points that coincide give no bolt.
    void build(const Vec3& a, const Vec3& b);
    // Nothing to draw until the next build.
    void reset() { segments_ = 0; }
    // Draws the strip of the current bolt in opaque white (nothing when reset).
    void draw();

    uint32_t segments() const { return segments_; }
    // Point i of the current bolt, 0 .. segments().
    const Vec3& point(uint32_t i) const { return points_[i]; }
    const Vertex& vertex(uint32_t i) const { return vertices_[i]; }

private:
    const XTextureBase* texture_;
    const SpriteCamera& camera_;
    uint32_t segments_ = 0;
    Vec3 points_[kMaxSegments + 1];
    Vertex vertices_[kCapacity] = {};
    XMesh mesh_;
};
