// Synthesised instruments. Each renders one note into a mono buffer that starts at
// the note's onset and lasts until its release has died away.
#pragma once

#include <cstdint>
#include <vector>

#include "Dsp.h"

namespace audio {

struct Voice {
    double hz = 440.0;
    double seconds = 1.0;   // how long the note is held before its release
    float velocity = 0.8f;  // 0..1
    uint64_t seed = 1;      // for noise and phases
};

// One sine component of a struck or plucked tone.
struct Partial {
    double ratio;  // frequency relative to the note
    double amp;
    double decay;  // time constant in seconds at 440 Hz
};

struct StruckTone {
    std::vector<Partial> partials;
    double attack = 0.002;
    double release = 0.25;            // time constant after the note is let go
    double decayPitchScale = 0.3;     // lower notes ring longer: decay * (440 / hz)^scale
    double velocityBrightness = 0.6;  // how much softer notes lose their upper partials
    double tremoloHz = 0.0;
    double tremoloDepth = 0.0;
    double maxSeconds = 6.0;
};

// Additive struck tones: bells, celesta, vibraphone, kalimba, mallets.
Buffer renderStruck(const Voice& voice, const StruckTone& tone);
const StruckTone& celestaTone();
const StruckTone& vibraphoneTone();
const StruckTone& kalimbaTone();
const StruckTone& chimeTone();
const StruckTone& glassTone();

// Frequency-modulated electric piano with a short bell-like bark on the attack.
Buffer renderElectricPiano(const Voice& voice);

struct PadTone {
    double attack = 1.2;
    double release = 1.5;
    double detuneCents = 7.0;
    double brightness = 0.0;  // 0 for pure saws; lets some square in an octave down
};
// Three detuned saws, unfiltered: a pad part darkens them with its bus filter
// (Part::lowpassHz), one filter for all its notes instead of one per note.
Buffer renderPad(const Voice& voice, const PadTone& tone);

// Round plucked bass: harmonics that die faster the higher they are.
Buffer renderPluckBass(const Voice& voice);

// Breathy flute-like lead with a delayed vibrato.
Buffer renderFlute(const Voice& voice);

// Soft brass for fanfares: saws through a filter that blooms on the attack.
Buffer renderBrass(const Voice& voice);

// Brush kit.
Buffer renderKick(const Voice& voice);
Buffer renderBrushTap(const Voice& voice);
Buffer renderBrushSweep(const Voice& voice);
Buffer renderShaker(const Voice& voice);
Buffer renderRim(const Voice& voice);

}  // namespace audio
