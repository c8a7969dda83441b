/*
 * Builds the effects layer's four particle systems from fixed styles and capacities, the lightning
 * bolt and the burst sound, and drives them through the frame. beginParticles recomputes camera_
 * from the view before anything is drawn, and the bolt keeps a reference to camera_, so it faces
 * that frame's camera. burst is the one composite effect: a flash, then sparks, then the sound,
 * stopping early when the spark system is full. Win texts live on the heap behind unique_ptr, so
 * the reference addText returns stays valid until updateAndDrawTexts drops that text.
 */
#include "game/effects/GameEffects.h"

#include <algorithm>

#include "core/Random.h"
#include "render/Device.h"

namespace {

// Gathers the six values of a ParticleStyle into one call, so that each style below fits on one
// line.
ParticleStyle style(float drag, float gravity, float startSize, float endSize, const Color& startColor,
                    const Color& endColor) {
    ParticleStyle s;
    s.drag = drag;
    s.gravity = gravity;
    s.startSize = startSize;
    s.endSize = endSize;
    s.startColor = startColor;
    s.endColor = endColor;
    return s;
}

const ParticleStyle kSparks = style(1.7f, 5.0f, 1.0f, 0.2f, Color(1, 0.7f, 0.2f, 1), Color(0.5f, 0, 0, 1));
// Flashes grow from 0.5 to 8 units while fading to black, which under additive blending fades them
// out.
const ParticleStyle kFlashes = style(0, 0, 0.5f, 8.0f, Color(1, 0.7f, 0.2f, 1), kOpaqueBlack);
const ParticleStyle kArrivals = style(0, 0, 0.001f, 3.5f, Color(0.5f, 0.7f, 1, 1), Color(0, 0.2f, 0.2f, 1));
// The mirror of arrivals: the size shrinks from 3.5 to nearly nothing, and the colour runs the
// other way.
const ParticleStyle kClearings = style(0, 0, 3.5f, 0.001f, Color(0, 0.2f, 0.2f, 1), Color(0.5f, 0.7f, 1, 1));

constexpr int kSparksPerBurst = 25;

}  // namespace

// camera_ is declared before the systems and the bolt, so it already exists when they are handed
// it here.
GameEffects::GameEffects()
    : sparkTexture_("textures\\spark.jpg"),
      blastTexture_("textures\\blast.jpg"),
      startTexture_("textures\\start.jpg"),
      lightningTexture_("textures\\lighting.jpg"),
      sparks_(&sparkTexture_, 200, kSparks, camera_),
      flashes_(&blastTexture_, 10, kFlashes, camera_),
      arrivals_(&startTexture_, 200, kArrivals, camera_),
      clearings_(&startTexture_, 500, kClearings, camera_),
      bolt_(&lightningTexture_, camera_) {
    for (const char* name : {"sound\\burst1.ogg", "sound\\burst2.ogg", "sound\\burst3.ogg"})
        burstSound_.addVariant(name);
}

void GameEffects::burst(const Vec3& p, const Color& color) {
    Random& random = gRandom();
    // A flash lives 0.6 ± 0.05 seconds and does not move; it ends in the flashes' own end colour
    // whatever colour it starts in.
    if (Particle* flash = flashes_.emit(0.6f + 0.05f * random.signedUnit(), color, flashes_.style().endColor)) {
        flash->position = p;
        flash->velocity = Vec3();
    }
    for (int i = 0; i < kSparksPerBurst; ++i) {
        Particle* spark = sparks_.emit(1.5f + 0.2f * random.signedUnit(), color, sparks_.style().endColor);
        // The spark system is full, so returning here also skips the sound below.
        if (!spark) return;
        const float a = random.signedUnit(), b = random.signedUnit(), c = random.signedUnit();
        const Vec3 direction = normalize(Vec3(a, b, c));
        // Each spark starts about one unit out from the centre (1 ± 0.1) along its random
        // direction and flies outward at 8 ± 2 units a second.
        const float r = 1.0f + 0.1f * random.signedUnit();
        const float speed = 8.0f + 2.0f * random.signedUnit();
        spark->position = p + direction * r;
        spark->velocity = direction * speed;
    }
    // No sound plays when the sound set hands out no source.
    if (YSoundSource* source = burstSound_.getSource()) {
        source->setPosition(p);
        source->play();
    }
}

void GameEffects::vanishBurst(const Vec3& p) { burst(p, flashes_.style().startColor); }

void GameEffects::arrivalBurst(const Vec3& p) {
    if (Particle* flash = arrivals_.emitDefault(0.3f + 0.01f * gRandom().signedUnit())) {
        flash->position = p;
        flash->velocity = Vec3();
    }
}

void GameEffects::clearBurst(const Vec3& p) {
    if (Particle* flash = clearings_.emitDefault(0.5f + 0.2f * gRandom().signedUnit())) {
        flash->position = p;
        flash->velocity = Vec3();
    }
}

void GameEffects::beginParticles(const Mat4& view) {
    camera_ = spriteCamera(view);
    XDevice* device = gDevice();
    if (!device || !device->hasGpu()) return;
    gpu::Device& gpu = device->gpu();
    device->setWorldMatrix(view);
    device->additive();
    gpu.setRenderState(gpu::RS::AlphaBlendEnable, 1);
    // Sprites and the bolt are flat and face the camera whichever way they wind.
    gpu.setRenderState(gpu::RS::CullMode, gpu::CullNone);
    gpu.setRenderState(gpu::RS::Lighting, 0);
    device->setZWrite(false);
}

void GameEffects::endParticles() {
    XDevice* device = gDevice();
    if (!device || !device->hasGpu()) return;
    device->setZWrite(true);
    device->gpu().setRenderState(gpu::RS::Lighting, 1);
}

void GameEffects::update(float step, bool boardView, const std::function<void(float)>& updateBoard) {
    sparks_.update(step);
    flashes_.update(step);
    // Sparks and flashes still advance off the board view, so that bursts already in flight finish
    // while a screen is shown.
    if (!boardView) return;
    if (updateBoard) updateBoard(step);
    arrivals_.update(step);
    clearings_.update(step);
}

void GameEffects::draw(bool boardView, const Mat4& view) {
    beginParticles(view);
    sparks_.draw();
    flashes_.draw();
    if (boardView) {
        arrivals_.draw();
        clearings_.draw();
        bolt_.draw();
    }
    endParticles();
}

TextEffect& GameEffects::addText(std::string_view text, XFont* font, const TextEffectStyle& style) {
    texts_.push_back(std::make_unique<TextEffect>(text, font, style));
    return *texts_.back();
}

void GameEffects::updateAndDrawTexts(float step) {
    texts_.erase(std::remove_if(texts_.begin(), texts_.end(),
                                [step](const std::unique_ptr<TextEffect>& text) { return text->update(step); }),
                 texts_.end());
    for (auto& text : texts_) text->draw();
}
