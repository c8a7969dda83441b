// The game's effects layer: four particle systems (sparks, flashes, arrivals,
// clearings), the burst that joins a flash, sparks and a sound, the lightning
// bolt and the list of win texts; updated and drawn in the frame's order:
//   1. update(step, ...): sparks and flashes always; in the board view the
//      board's own update, then arrivals and clearings;
//   2. draw(boardView, view): inside beginParticles/endParticles, in the board view
//      sparks, flashes, arrivals, clearings and the bolt, else (a screen is
//      shown) only sparks and flashes, so bursts in flight fade out behind it;
//   3. updateAndDrawTexts(step) at the end of the 2D pass, in every state.
#pragma once

#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "game/effects/LightningBolt.h"
#include "game/effects/ParticleSystem.h"
#include "game/effects/TextEffect.h"
#include "render/Texture.h"
#include "sound/SoundBuffer.h"

class GameEffects {
public:
    // Loads the effect textures and the burst sound and makes the systems.
    GameEffects();
    GameEffects(const GameEffects&) = delete;
    GameEffects& operator=(const GameEffects&) = delete;

    // A flash and 25 sparks in the colour, and a burst sound. A full spark
    // system ends the burst early: no further sparks and no sound.
    void burst(const Vec3& position, const Color& color);
    // burst in the flashes' own colour: a taken tile's flight ends.
    void vanishBurst(const Vec3& position);
    // One arrival flash: a tile lands.
    void arrivalBurst(const Vec3& position);
    // One clearing flash: a tile is cleared off the board.
    void clearBurst(const Vec3& position);

    // Brackets the sprite and bolt drawing of a frame: world := view (the
    // heap's board-to-camera transform, as the board draws with it), additive
    // blending, no depth writes, two-sided, unlit; the camera's axes are taken
    // from the view.
    void beginParticles(const Mat4& view);
    void endParticles();

    // Steps 1 and 2 of the frame; updateBoard (may be empty) runs between the
    // two, in the board view only.
    void update(float step, bool boardView, const std::function<void(float)>& updateBoard = {});
    // Steps 3 and 4, in the bracket opened with the view.
    void draw(bool boardView, const Mat4& view);

    // The win texts: add one (drawn with the font), update and draw all in
    // step 5 (finished ones are removed), drop all (a screen is shown).
    TextEffect& addText(std::string_view text, XFont* font, const TextEffectStyle& style);
    void updateAndDrawTexts(float step);
    void clearTexts() { texts_.clear(); }
    size_t textCount() const { return texts_.size(); }

    ParticleSystem& sparks() { return sparks_; }
    ParticleSystem& flashes() { return flashes_; }
    ParticleSystem& arrivals() { return arrivals_; }
    ParticleSystem& clearings() { return clearings_; }
    LightningBolt& bolt() { return bolt_; }
    YSoundSet& burstSound() { return burstSound_; }
    const SpriteCamera& camera() const { return camera_; }

private:
    XTexture sparkTexture_, blastTexture_, startTexture_, lightningTexture_;
    SpriteCamera camera_;
    ParticleSystem sparks_, flashes_, arrivals_, clearings_;
    LightningBolt bolt_;
    YSoundSet burstSound_;
    std::vector<std::unique_ptr<TextEffect>> texts_;
};
