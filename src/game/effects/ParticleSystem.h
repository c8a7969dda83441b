// Camera-facing particles: a system holds a fixed number of slots, hands out
// dead ones round-robin, ages, damps and drops its live particles, and draws
// them as textured sprites in one draw call. Nothing is allocated after
// construction; a full system drops new particles instead of growing.
#pragma once

#include <cstdint>
#include <vector>

#include "core/Color.h"
#include "core/Math.h"

class XTextureBase;

struct Particle {
    float life = 0;  // seconds; the particle is alive while age < life
    float age = 0;
    Vec3 position;
    Vec3 velocity;  // world units per second
    Color startColor;
    Color endColor;

    bool alive() const { return age < life; }
};

// The camera's axes in world space, taken from the view matrix: a sprite's
// corners lie along cornerA and cornerB, the bolt turns its face along
// forward, and gravity pulls along down.
struct SpriteCamera {
    Vec3 cornerA{1, 0, 0};
    Vec3 cornerB{0, 1, 0};
    Vec3 forward{0, 0, 1};
    Vec3 down{0, -1, 0};
};
// The first three columns of the view matrix's upper 3 x 3 part, and the
// negated second column as the downward direction.
SpriteCamera spriteCamera(const Mat4& view);

// One corner of a sprite as the system draws it: position, diffuse colour
// (BGRA, blue in the lowest byte) and texture coordinates.
struct SpriteVertex {
    float x, y, z;
    uint32_t diffuse;
    float u, v;
};

// A colour as a vertex's diffuse value, each channel clamped to 0..1.
uint32_t diffuseColor(const Color& c);

struct ParticleStyle {
    float drag = 0;                    // velocity damping per second
    float gravity = 0;                 // acceleration along the camera's down direction
    float startSize = 1, endSize = 1;  // half-size of the sprite at age 0 and at age = life
    Color startColor = kOpaqueWhite, endColor = kOpaqueWhite;
};

class ParticleSystem {
public:
    // The texture is borrowed and may be null; the camera is the owner's and
    // must outlive the system. Every slot starts dead.
    ParticleSystem(const XTextureBase* texture, uint32_t capacity, const ParticleStyle& style,
                   const SpriteCamera& camera);

    // A dead slot made alive with the life and colours (age 0), or null when
    // the system is full. The caller sets position and velocity.
    Particle* emit(float life, const Color& startColor, const Color& endColor);
    // emit with the system's own colours.
    Particle* emitDefault(float life) { return emit(life, style_.startColor, style_.endColor); }

    // Ages every live particle by dt; those that reach their life die, the
    // others are damped, pulled down and moved.
    void update(float dt);
    // Draws every live particle as a sprite, all in one triangle list with
    // per-vertex colours, in the device states already set (see GameEffects).
    void draw();

    int liveCount() const { return liveCount_; }
    uint32_t capacity() const { return static_cast<uint32_t>(particles_.size()); }
    const ParticleStyle& style() const { return style_; }
    const Particle& particle(uint32_t slot) const { return particles_[slot]; }

private:
    const XTextureBase* texture_;
    const SpriteCamera& camera_;
    ParticleStyle style_;
    // The slot examined last by emit; all bits set, so the first emit looks at slot 0.
    uint32_t cursor_ = 0xFFFFFFFFu;
    int liveCount_ = 0;
    std::vector<Particle> particles_;
    // Six corners (two triangles) per slot, filled by draw.
    std::vector<SpriteVertex> vertices_;
};
