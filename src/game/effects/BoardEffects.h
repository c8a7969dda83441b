// The hooks the game gives the board: each board sound is a sound set of its
// own, played at the tile's position; fly sounds follow their tile through
// handles; bursts and the lightning bolt go to the game's effects layer.
#pragma once

#include <vector>

#include "board/BoardHooks.h"
#include "game/effects/GameEffects.h"
#include "sound/SoundBuffer.h"

class BoardEffects : public BoardHooks {
public:
    // Loads the board's sounds; the effects are borrowed.
    explicit BoardEffects(GameEffects& effects);

    void playSound(BoardSound sound, const Vec3* where) override;
    bool soundPlaying(BoardSound sound) override;

    int startFlySound(const Vec3& where, const Vec3& velocity) override;
    void moveFlySound(int handle, const Vec3& where) override;
    void stopFlySound(int handle) override;

    void arrivalBurst(const Vec3& where) override { effects_.arrivalBurst(where); }
    void vanishBurst(const Vec3& where) override { effects_.vanishBurst(where); }
    void clearBurst(const Vec3& where) override { effects_.clearBurst(where); }

    void boltEffect(const Vec3& from, const Vec3& to) override { effects_.bolt().build(from, to); }
    void resetBolt() override { effects_.bolt().reset(); }

    YSoundSet& soundSet(BoardSound sound);
    // Fly sounds that have been started and not stopped.
    int activeFlySounds() const { return static_cast<int>(flying_.size()); }
    YSoundSource* flySource(int handle) const;

private:
    struct FlySound {
        int handle;
        YSoundSource* source;
    };

    GameEffects& effects_;
    YSoundSet fly_, lighting_, hint_, select_, tin_, tout_;
    std::vector<FlySound> flying_;
    // Handles are never reused, so a late stop cannot silence another tile.
    int nextHandle_ = 0;
};
