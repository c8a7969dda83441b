// The game's sound effects: short mono sounds played positioned in 3D.
#pragma once

#include <string>
#include <vector>

#include "Dsp.h"

namespace audio {

struct EffectDefinition {
    std::string name;    // file name without ".ogg" in the folder "sound"
    Buffer (*render)();  // the raw sound, before levelling
};

// Every effect the game loads, in a fixed order.
const std::vector<EffectDefinition>& effectDefinitions();

// Loudness every effect is brought to (K-weighted, loudest 100 ms) and the peak none
// may pass, so that effects sound equally loud and never clip.
constexpr double kEffectLoudness = -17.0;
constexpr double kEffectPeakCeiling = 0.85;
// Silent frames in front of every effect (5.8 ms).
constexpr size_t kEffectLeadIn = 256;

// Removes DC and rumble, trims trailing silence, fades both edges, levels the sound
// and puts the short lead-in in front.
Buffer finishEffect(Buffer sound);

}  // namespace audio
