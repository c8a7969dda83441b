// What the sound classes share with the sound system and nobody else needs.
#pragma once

#include "sound/Sound.h"

class YSoundSource;
class YSoundStream;

namespace sound_detail {

// Every source, for the effects volume; every stream, for the music volume.
void addSource(YSoundSource* source);
void removeSource(YSoundSource* source);
void addStream(YSoundStream* stream);
void removeStream(YSoundStream* stream);

// Sources whose play is issued at the next updateSound.
void queuePlay(YSoundSource* source);

// Asks for the deferred 3D settings to be committed at the next updateSound.
void markCommitPending();

}  // namespace sound_detail
