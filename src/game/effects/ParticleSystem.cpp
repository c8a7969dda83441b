/*
 * Holds the sprite-particle machinery. spriteCamera takes billboard axes from the view, emit
 * claims a free slot round-robin, update ages and moves the live particles, and draw expands each
 * live particle into a camera-facing quad. liveCount_ is kept in step by emit and update. draw and
 * update return early on it, and emit uses it to refuse when full. vertices_ holds six vertices
 * per slot, so draw can never write past it.
 */
#include "game/effects/ParticleSystem.h"

#include <algorithm>

#include "render/Device.h"
#include "render/Texture.h"

SpriteCamera spriteCamera(const Mat4& view) {
    SpriteCamera camera;
    camera.cornerA = view.column(0);
    camera.cornerB = view.column(1);
    camera.forward = view.column(2);
    // Down is the negated second column, so gravity pulls particles toward the bottom of the
    // screen whatever way the view turns.
    camera.down = -view.column(1);
    return camera;
}

uint32_t diffuseColor(const Color& c) {
    auto channel = [](float v) { return static_cast<uint32_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    // Packs ARGB with rounding: 0.7 becomes 0.7 * 255 + 0.5 = 179 (0xB3), so Color(1, 0.7, 0.2, 1)
    // packs to 0xFFFFB333.
    return channel(c.a) << 24 | channel(c.r) << 16 | channel(c.g) << 8 | channel(c.b);
}

ParticleSystem::ParticleSystem(const XTextureBase* texture, uint32_t capacity, const ParticleStyle& style,
                               const SpriteCamera& camera)
    : texture_(texture), camera_(camera), style_(style), particles_(capacity), vertices_(size_t(capacity) * 6) {}

Particle* ParticleSystem::emit(float life, const Color& startColor, const Color& endColor) {
    const uint32_t capacity = this->capacity();
    // A full system returns null at once instead of scanning every slot.
    if (liveCount_ >= static_cast<int>(capacity)) return nullptr;
    for (uint32_t tried = 0; tried < capacity; ++tried) {
        // The search starts one slot past the last particle given out, so emits cycle through the
        // pool.
        cursor_ = (cursor_ + 1) % capacity;
        Particle& p = particles_[cursor_];
        if (p.alive()) continue;
        p.life = life;
        p.age = 0;
        p.startColor = startColor;
        p.endColor = endColor;
        ++liveCount_;
        return &p;
    }
    return nullptr;
}

void ParticleSystem::update(float dt) {
    if (liveCount_ == 0) return;
    for (Particle& p : particles_) {
        if (!p.alive()) continue;
        p.age += dt;
        // A particle that dies during this step gives back its count and is not moved.
        if (!p.alive()) {
            --liveCount_;
            continue;
        }
        // Capped at the particle's speed, the damping removes a fraction drag * dt of the
        // velocity. For a spark, 1.7 * 0.016 = 0.0272 slows 8 units a second to about 7.78.
        float damping = std::min(length(p.velocity), style_.drag * dt);
        p.velocity -= p.velocity * damping;
        p.velocity += camera_.down * (style_.gravity * dt);
        p.position += p.velocity * dt;
    }
}

void ParticleSystem::draw() {
    if (liveCount_ == 0) return;
    XDevice* device = gDevice();
    // A sprite image that did not load is left out rather than drawn with
    // whatever texture happens to be bound.
    if (!device || !device->hasGpu() || !texture_ || !texture_->texture()) return;
    const Vec3 a = camera_.cornerA, b = camera_.cornerB;
    size_t n = 0;
    for (const Particle& p : particles_) {
        if (!p.alive()) continue;
        // t runs from 0 at birth toward 1 at the end of life; it blends colour and size linearly
        // from their start to their end values.
        const float t = p.age / p.life;
        const Color c(
            p.startColor.r + (p.endColor.r - p.startColor.r) * t, p.startColor.g + (p.endColor.g - p.startColor.g) * t,
            p.startColor.b + (p.endColor.b - p.startColor.b) * t, p.startColor.a + (p.endColor.a - p.startColor.a) * t);
        const float s = style_.startSize + (style_.endSize - style_.startSize) * t;
        const uint32_t diffuse = diffuseColor(c);
        const Vec3 corner[4] = {p.position - a * s, p.position - b * s, p.position + b * s, p.position + a * s};
        const float uv[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
        // The two triangles of the strip 0 1 2 3, with the strip's winding.
        for (int k : {0, 1, 2, 1, 3, 2})
            vertices_[n++] = {corner[k].x, corner[k].y, corner[k].z, diffuse, uv[k][0], uv[k][1]};
    }
    if (n == 0) return;
    gpu::Device& gpu = device->gpu();
    // Unlit, so that each corner's own colour is the sprite's colour.
    gpu.setRenderState(gpu::RS::Lighting, 0);
    device->bindTexture(texture_, 0);
    gpu.setVertexFormat(gpu::FvfXyz | gpu::FvfDiffuse | gpu::FvfTex1);
    // Each particle adds six vertices, so n / 3 is two triangles per live particle.
    gpu.drawPrimitiveUP(gpu::Primitive::TriangleList, static_cast<uint32_t>(n / 3), vertices_.data(),
                        sizeof(SpriteVertex));
}
