#include "game/effects/BoardEffects.h"

#include <algorithm>

BoardEffects::BoardEffects(GameEffects& effects) : effects_(effects) {
    fly_.addVariant("sound\\fly.ogg");
    for (const char* name : {"sound\\lighting1.ogg", "sound\\lighting2.ogg", "sound\\lighting3.ogg"})
        lighting_.addVariant(name);
    hint_.addVariant("sound\\hint.ogg");
    select_.addVariant("sound\\select.ogg");
    tin_.addVariant("sound\\tin.ogg");
    tout_.addVariant("sound\\tout.ogg");
}

YSoundSet& BoardEffects::soundSet(BoardSound sound) {
    switch (sound) {
        case BoardSound::Fly:
            return fly_;
        case BoardSound::Lighting:
            return lighting_;
        case BoardSound::Hint:
            return hint_;
        case BoardSound::Select:
            return select_;
        case BoardSound::Tin:
            return tin_;
        case BoardSound::Tout:
            break;
    }
    return tout_;
}

void BoardEffects::playSound(BoardSound sound, const Vec3* where) {
    YSoundSource* source = soundSet(sound).getSource();
    if (!source) return;
    // A sound without a place plays where the listener is; a reused source
    // would otherwise keep the place of its last play.
    source->setPosition(where ? *where : gSound().listenerParams().position);
    source->play();
}

bool BoardEffects::soundPlaying(BoardSound sound) { return soundSet(sound).isAnyPlaying(); }

int BoardEffects::startFlySound(const Vec3& where, const Vec3& velocity) {
    YSoundSource* source = fly_.getSource();
    if (!source) return -1;
    // A source whose sound has ended is handed out again while its old flight
    // may still hold a handle on it: that handle lets go of it now.
    flying_.erase(
        std::remove_if(flying_.begin(), flying_.end(), [source](const FlySound& f) { return f.source == source; }),
        flying_.end());
    source->rewind();
    source->setPosition(where);
    source->setVelocity(velocity);
    source->play();
    const int handle = nextHandle_;
    nextHandle_ = nextHandle_ == 0x7FFFFFFF ? 0 : nextHandle_ + 1;
    flying_.push_back({handle, source});
    return handle;
}

YSoundSource* BoardEffects::flySource(int handle) const {
    for (const FlySound& f : flying_)
        if (f.handle == handle) return f.source;
    return nullptr;
}

void BoardEffects::moveFlySound(int handle, const Vec3& where) {
    if (YSoundSource* source = flySource(handle)) source->setPosition(where);
}

void BoardEffects::stopFlySound(int handle) {
    auto it = std::find_if(flying_.begin(), flying_.end(), [handle](const FlySound& f) { return f.handle == handle; });
    if (it == flying_.end()) return;
    it->source->stop();
    // The next flight that gets this source starts the sound from its beginning.
    it->source->rewind();
    flying_.erase(it);
}
