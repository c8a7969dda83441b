/*
 * Renders single instrument notes into mono buffers. Each function takes a Voice (pitch, held
 * seconds, velocity, seed) and returns a buffer long enough for the note and its release tail.
 * renderStruck builds tones additively from the partial tables that the StruckTone factories
 * return; the other voices use phase modulation, detuned saws through filters, or filtered noise.
 * Most pitched voices follow the same order: synthesize, multiply by velocity and a Release
 * envelope with a smoothStep attack, then fade the final milliseconds to zero. Seeding Rng from
 * voice.seed makes every note repeatable, and the effects in this document build their hint and
 * win sounds from renderStruck and renderBrass.
 */
#include "Instruments.h"

#include <algorithm>

namespace audio {

namespace {

// Partials above this are left out: they would only add hiss, or fold back.
constexpr double kHighestPartial = 15000.0;

}  // namespace

// The partials are summed first and the envelope is applied afterwards in one pass, so each
// partial keeps only its own decay and level.
Buffer renderStruck(const Voice& voice, const StruckTone& tone) {
    // Decays shrink for higher notes: with decayPitchScale 0.5 and a note at 880 Hz, pitchScale =
    // (440/880)^0.5 ≈ 0.707, so every partial rings about 30% shorter than at A440.
    const double pitchScale = std::pow(440.0 / voice.hz, tone.decayPitchScale);
    double longest = 0.0;
    for (const Partial& partial : tone.partials) longest = std::max(longest, partial.decay * pitchScale);
    // The buffer ends at whichever comes first: the tone's hard cap, eight release constants after
    // the key is let go, or eight decay constants of the longest partial. A short hold on a
    // long-ringing tone is therefore cut by the release, not by the partials.
    const double seconds = std::min({tone.maxSeconds, voice.seconds + tone.release * 8.0, longest * 8.0 + tone.attack});
    const size_t frames = samples(seconds);
    Buffer out(frames, 0.0f);

    Rng rng(voice.seed);
    for (size_t p = 0; p < tone.partials.size(); ++p) {
        const Partial& partial = tone.partials[p];
        const double hz = voice.hz * partial.ratio;
        // This uses continue rather than break because the tables are not sorted by ratio (the
        // chime lists a low partial last).
        if (hz > kHighestPartial) continue;
        // Upper partials fade with softer strokes; the fundamental keeps its level.
        const double brightness = p == 0 ? 1.0 : 1.0 - tone.velocityBrightness * (1.0 - voice.velocity);
        // Entry 0 is always treated as the fundamental: it starts at phase zero and ignores
        // velocityBrightness. Each table must list it first. The other partials draw random
        // phases, so their draw order depends on how many of them pass the frequency check.
        Rotor rotor(hz, p == 0 ? 0.0 : rng.uniform());
        // With velocityBrightness 0.35 and velocity 0.6, an upper partial gets 1 − 0.35·0.4 = 0.86
        // of its table level.
        Decay decay(partial.decay * pitchScale, partial.amp * brightness);
        // Past twelve time constants (-104 dB) a partial is left out.
        const size_t audible = std::min(frames, samples(partial.decay * pitchScale * 12.0));
        for (size_t i = 0; i < audible; ++i) out[i] += rotor.next() * decay.next();
    }

    const size_t attack = std::max<size_t>(1, samples(tone.attack));
    Release release(voice.seconds, tone.release);
    // Release advances once per frame here, so it has to run over every frame, including the
    // silent ones past a partial's audible range.
    for (size_t i = 0; i < frames; ++i) {
        double gain = voice.velocity * release.next();
        if (i < attack) gain *= smoothStep(static_cast<double>(i) / attack);
        if (tone.tremoloDepth > 0.0) {
            const double t = static_cast<double>(i) / kSampleRate;
            // The factor runs from 1 down to 1 − depth. The quarter-cycle offset starts it at the
            // top, so the attack is not dipped. With the vibraphone's 0.28, the gain swings
            // between 1 and 0.72.
            gain *= 1.0 - tone.tremoloDepth * (0.5 - 0.5 * sineCycles(tone.tremoloHz * t + 0.25));
        }
        out[i] *= static_cast<float>(gain);
    }
    // The last 5 ms fade to silence so that a cut-off tail never clicks.
    const size_t fade = std::min(frames, samples(0.005));
    for (size_t i = 0; i < fade; ++i)
        out[frames - 1 - i] *= static_cast<float>(smoothStep(static_cast<double>(i) / fade));
    return out;
}

// Each factory returns a function-local static, built once on first call. The reference stays
// valid for the rest of the program.
const StruckTone& celestaTone() {
    static const StruckTone tone{
        {{1.0, 1.0, 1.6}, {2.0, 0.22, 0.7}, {3.0, 0.1, 0.35}, {4.07, 0.05, 0.2}, {2.76, 0.04, 0.25}},
        0.003,
        0.35,
        0.35,
        0.6,
        0.0,
        0.0,
        5.0};
    return tone;
}

const StruckTone& vibraphoneTone() {
    static const StruckTone tone{
        {{1.0, 1.0, 2.2}, {4.0, 0.28, 0.45}, {10.0, 0.05, 0.1}}, 0.0025, 0.45, 0.3, 0.7, 4.2, 0.28, 6.0};
    return tone;
}

const StruckTone& kalimbaTone() {
    static const StruckTone tone{{{1.0, 1.0, 0.9}, {2.0, 0.06, 0.3}, {5.93, 0.16, 0.07}, {12.1, 0.03, 0.03}},
                                 0.0015,
                                 0.3,
                                 0.4,
                                 0.7,
                                 0.0,
                                 0.0,
                                 4.0};
    return tone;
}

const StruckTone& chimeTone() {
    static const StruckTone tone{{{1.0, 1.0, 1.3},
                                  {2.01, 0.32, 0.6},
                                  {2.99, 0.16, 0.38},
                                  {4.17, 0.09, 0.22},
                                  {5.43, 0.05, 0.14},
                                  {0.5, 0.08, 0.9}},
                                 0.0015,
                                 0.6,
                                 0.25,
                                 0.5,
                                 0.0,
                                 0.0,
                                 4.0};
    return tone;
}

const StruckTone& glassTone() {
    static const StruckTone tone{{{1.0, 1.0, 2.4}, {2.32, 0.18, 0.9}, {4.25, 0.07, 0.4}, {6.63, 0.03, 0.18}},
                                 0.004,
                                 0.8,
                                 0.2,
                                 0.6,
                                 0.0,
                                 0.0,
                                 6.0};
    return tone;
}

Buffer renderElectricPiano(const Voice& voice) {
    const double hz = voice.hz;
    const double vel = voice.velocity;
    // Lower notes ring longer. At 220 Hz the body decays with 2.6 s; at 880 Hz it decays with
    // 2.6·0.25^0.45 ≈ 1.39 s.
    const double decay = 2.6 * std::pow(220.0 / hz, 0.45);
    const double releaseTime = 0.14;
    // The note ends after the release tail or seven body time constants, whichever is sooner.
    const double seconds = std::min(voice.seconds + releaseTime * 8.0, decay * 7.0);
    const size_t frames = samples(seconds);
    Buffer out(frames);

    // Body: a sine phase-modulated by itself; the index falls as the note rings,
    // so the tone turns from a soft bark into a round sine.
    const double indexStart = 0.5 + 1.3 * vel;
    // The modulation index starts at 0.5 + 1.3·velocity (1.8 at full velocity) and falls with a
    // 0.5 s constant. The +0.1 below keeps a trace of modulation after it has decayed.
    Decay index(0.5, indexStart);
    Decay body(decay);
    // Bark and tine: two short upper partials that give the attack its shape.
    const bool withBark = hz * 4.0 < kHighestPartial, withTine = hz * 7.1 < kHighestPartial;
    const size_t barkLength = samples(0.08 * 12.0), tineLength = samples(0.025 * 12.0);
    Rotor bark(hz * 4.0), tine(hz * 7.1);
    Decay barkLevel(0.08, 0.22 * vel), tineLevel(0.025, 0.12 * vel);
    double phase = 0.0;
    const double step = hz / kSampleRate;
    const size_t attack = samples(0.0015);
    Release release(voice.seconds, releaseTime);
    for (size_t i = 0; i < frames; ++i) {
        const float modulator = sineCycles(phase);
        // phase is counted in cycles, so the index, which is in radians, is divided by 2π before
        // it is added to the carrier's phase.
        const double modulation = (index.next() + 0.1) * modulator / kTwoPi;
        double sample = sineCycles(phase + modulation) * body.next();
        phase += step;
        // Wrapping by one whole cycle leaves sineCycles(phase) unchanged and keeps phase small
        // enough for double precision.
        if (phase >= 1.0) phase -= 1.0;
        if (withBark && i < barkLength) sample += bark.next() * barkLevel.next();
        if (withTine && i < tineLength) sample += tine.next() * tineLevel.next();
        double gain = (0.35 + 0.65 * vel) * release.next();
        if (i < attack) gain *= smoothStep(static_cast<double>(i) / attack);
        out[i] = static_cast<float>(sample * gain);
    }
    const size_t fade = std::min(frames, samples(0.005));
    for (size_t i = 0; i < fade; ++i)
        out[frames - 1 - i] *= static_cast<float>(smoothStep(static_cast<double>(i) / fade));
    return out;
}

Buffer renderPad(const Voice& voice, const PadTone& tone) {
    // The release is cut after 3.5 time constants with a smooth fade over the last 1.5,
    // which keeps the many long pad notes cheap without an audible edge.
    const size_t frames = samples(voice.seconds + tone.release * 3.5);
    // The order of the Rng draws (three saw phases, the square's phase, then the drift rate and
    // phase) fixes the sound for a seed. Reordering them changes every pad.
    Rng rng(voice.seed);
    BlepOsc saws[3] = {BlepOsc(BlepOsc::Shape::Saw, rng.uniform()), BlepOsc(BlepOsc::Shape::Saw, rng.uniform()),
                       BlepOsc(BlepOsc::Shape::Saw, rng.uniform())};
    BlepOsc square(BlepOsc::Shape::Square, rng.uniform());

    // The saws run at half the sample rate and are interpolated up: a pad always goes
    // through its part's low-pass (about 1 kHz), far below where the interpolation
    // images and the little that folds back at the lower rate would land.
    constexpr double kHalfRate = kSampleRate / 2.0;
    const double detune[3] = {-tone.detuneCents, 0.0, tone.detuneCents};
    double dt[3];
    // These are per-step increments in cycles at the half rate. A detune of 10 cents scales the
    // pitch by 2^(10/1200) ≈ 1.0058.
    for (int k = 0; k < 3; ++k) dt[k] = voice.hz * std::pow(2.0, detune[k] / 1200.0) / kHalfRate;
    const double squareDt = voice.hz * 0.5 / kHalfRate;
    // A slow drift of the tuning keeps the chorus of the three saws alive.
    const double driftHz = rng.range(0.15, 0.3), driftPhase = rng.uniform();
    // The raw buffer holds frames/2 + 2 samples, so raw[j + 1] below stays in range even for the
    // last odd frame.
    Buffer raw(frames / 2 + 2);
    for (size_t j = 0; j < raw.size(); ++j) {
        const double drift = 1.0 + 0.0008 * sineCycles(driftHz * static_cast<double>(j) / kHalfRate + driftPhase);
        // The outer saws drift in opposite directions (drift and 2 − drift), so one goes 0.08%
        // sharp while the other goes equally flat and the average pitch stays put.
        double sample = saws[0].step(dt[0] * drift) + saws[1].step(dt[1]) + saws[2].step(dt[2] * (2.0 - drift));
        // The square runs at half the voice pitch, an octave down, and is only computed when
        // brightness asks for it.
        if (tone.brightness > 0.0) sample += tone.brightness * square.step(squareDt);
        raw[j] = static_cast<float>(sample);
    }

    Buffer out(frames);
    Release release(voice.seconds, tone.release);
    const size_t attack = samples(tone.attack);
    for (size_t i = 0; i < frames; ++i) {
        const size_t j = i / 2;
        // This is linear upsampling by two: even frames copy a raw sample and odd frames average
        // the two raw samples around them.
        const float sample = i % 2 == 0 ? raw[j] : 0.5f * (raw[j] + raw[j + 1]);
        double gain = voice.velocity * 0.3 * release.next();
        if (i < attack) gain *= smoothStep(static_cast<double>(i) / attack);
        out[i] = static_cast<float>(sample * gain);
    }
    // The fade covers the last 1.5 release constants of the 3.5 kept after the hold.
    const size_t fade = std::min(frames, samples(tone.release * 1.5));
    for (size_t i = 0; i < fade; ++i)
        out[frames - 1 - i] *= static_cast<float>(smoothStep(static_cast<double>(i) / fade));
    return out;
}

Buffer renderPluckBass(const Voice& voice) {
    const double releaseTime = 0.07;
    // The note is capped at 4 s however long it is held.
    const double seconds = std::min(voice.seconds + releaseTime * 9.0, 4.0);
    const size_t frames = samples(seconds);
    Buffer out(frames, 0.0f);
    const double vel = voice.velocity;
    // Harmonics climb in frequency, so the first one above 3.5 kHz ends the loop. A 1 kHz note
    // keeps only harmonics 1 to 3.
    for (int n = 1; n <= 8; ++n) {
        const double hz = voice.hz * n;
        if (hz > 3500.0) break;
        // Levels fall as n^-1.7, and only the overtones follow velocity. Harmonic 2 is 0.308 of
        // the fundamental at full velocity and 0.139 at zero velocity.
        const double amp = std::pow(static_cast<double>(n), -1.7) * (n == 1 ? 1.0 : 0.45 + 0.55 * vel);
        // Higher harmonics die faster: 1.6 s for the fundamental, about 0.84 s for the 2nd, about
        // 0.22 s for the 8th.
        const double timeConstant = 1.6 / (1.0 + 0.9 * (n - 1));
        Rotor rotor(hz);
        Decay decay(timeConstant, amp);
        const size_t audible = std::min(frames, samples(timeConstant * 12.0));
        for (size_t i = 0; i < audible; ++i) out[i] += rotor.next() * decay.next();
    }
    const size_t attack = samples(0.004);
    Release release(voice.seconds, releaseTime);
    for (size_t i = 0; i < frames; ++i) {
        double gain = vel * release.next();
        if (i < attack) gain *= smoothStep(static_cast<double>(i) / attack);
        out[i] *= static_cast<float>(gain);
    }
    const size_t fade = std::min(frames, samples(0.005));
    for (size_t i = 0; i < fade; ++i)
        out[frames - 1 - i] *= static_cast<float>(smoothStep(static_cast<double>(i) / fade));
    return out;
}

Buffer renderFlute(const Voice& voice) {
    const double releaseTime = 0.16;
    const size_t frames = samples(voice.seconds + releaseTime * 7.0);
    Buffer out(frames);
    Rng rng(voice.seed);
    Release release(voice.seconds, releaseTime);
    // The settle term adds 0.15 at the start and fades with a 0.25 s constant, so the swell eases
    // from about 1.0 down to 0.85.
    Decay settle(0.25, 0.15);
    // Breath noise is centred an octave above the note, capped at 9 kHz.
    Biquad breath = Biquad::bandpass(std::min(voice.hz * 2.0, 9000.0), 1.2);
    double phase = 0.0;
    const double vibratoPhase = rng.uniform();
    for (size_t i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / kSampleRate;
        // Vibrato is absent for the first 0.3 s and reaches its full 0.35% depth by 0.9 s.
        const double vibratoDepth = 0.0035 * smoothStep((t - 0.3) / 0.6);
        const double hz = voice.hz * (1.0 + vibratoDepth * sineCycles(4.8 * t + vibratoPhase));
        const double tone = sineCycles(phase) + 0.22 * sineCycles(2.0 * phase) + 0.05 * sineCycles(3.0 * phase);
        phase += hz / kSampleRate;
        // Subtracting a whole number of cycles leaves all three harmonics continuous. The larger
        // step only makes the wrap rarer.
        if (phase >= 1000.0) phase -= 1000.0;
        const double air = breath.process(rng.noise());
        const double swell = smoothStep(t / 0.09) * (0.85 + settle.next());
        const double gain = voice.velocity * swell * release.next();
        out[i] = static_cast<float>((tone + 0.35 * air) * gain * 0.6);
    }
    const size_t fade = std::min(frames, samples(0.01));
    for (size_t i = 0; i < fade; ++i)
        out[frames - 1 - i] *= static_cast<float>(smoothStep(static_cast<double>(i) / fade));
    return out;
}

Buffer renderBrass(const Voice& voice) {
    const double releaseTime = 0.09;
    const size_t frames = samples(voice.seconds + releaseTime * 8.0);
    Buffer out(frames);
    Rng rng(voice.seed);
    BlepOsc a(BlepOsc::Shape::Saw, rng.uniform()), b(BlepOsc::Shape::Saw, rng.uniform());
    Svf filter;
    // The two saws sit 5 cents above and below the note: up = 2^(5/1200) ≈ 1.0029.
    const double up = std::pow(2.0, 5.0 / 1200.0), down = 1.0 / up;
    Release release(voice.seconds, releaseTime);
    for (size_t i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / kSampleRate;
        const double vibrato = 1.0 + 0.003 * smoothStep((t - 0.25) / 0.3) * std::sin(kTwoPi * 5.5 * t);
        // The filter opens quickly on the attack (the "blat") and settles.
        const double bloom = smoothStep(t / 0.035) * (0.45 + 0.55 * std::exp(-t / 0.25));
        // The cutoff is updated every 16 frames to save work. At 440 Hz and full velocity it
        // reaches about 2.6 kHz at 35 ms and settles toward 440·(1.3 + 2.25) ≈ 1.56 kHz.
        if (i % 16 == 0) filter.set(voice.hz * (1.3 + 5.0 * bloom * voice.velocity), 0.75);
        const double raw = a.next(voice.hz * up * vibrato) + b.next(voice.hz * down * vibrato);
        const double swell = smoothStep(t / 0.022) * (0.85 + 0.15 * std::exp(-t / 0.15));
        const double gain = voice.velocity * 0.35 * swell * release.next();
        out[i] = static_cast<float>(filter.process(static_cast<float>(raw)).low * gain);
    }
    const size_t fade = std::min(frames, samples(0.005));
    for (size_t i = 0; i < fade; ++i)
        out[frames - 1 - i] *= static_cast<float>(smoothStep(static_cast<double>(i) / fade));
    return out;
}

// The kick has a fixed 0.45 s length and pitch; voice.hz and voice.seconds are not used.
Buffer renderKick(const Voice& voice) {
    const size_t frames = samples(0.45);
    Buffer out(frames);
    Rng rng(voice.seed);
    OnePole click;
    click.set(1200.0);
    double phase = 0.0;
    for (size_t i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / kSampleRate;
        // The pitch falls from 102 Hz at the start toward 47 Hz with a 30 ms constant.
        const double hz = 47.0 + 55.0 * std::exp(-t / 0.03);
        phase += hz / kSampleRate;
        const double body = sineCycles(phase) * std::exp(-t / 0.16) * smoothStep(t / 0.002);
        const double tap = click.process(rng.noise()) * std::exp(-t / 0.004);
        // The final smoothStep brings the last 50 ms to zero, which takes the place of a separate
        // fade loop.
        out[i] = static_cast<float>(voice.velocity * (body + 0.5 * tap) * smoothStep((0.45 - t) / 0.05));
    }
    return out;
}

// The brush tap is fixed in length and pitch: band-passed noise with a faint 185 Hz body. Only
// velocity and seed affect it.
Buffer renderBrushTap(const Voice& voice) {
    const size_t frames = samples(0.35);
    Buffer out(frames);
    Rng rng(voice.seed);
    Biquad band = Biquad::bandpass(2200.0, 0.55);
    Biquad low = Biquad::lowpass(7000.0);
    Rotor shell(185.0);
    for (size_t i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / kSampleRate;
        const double noise = low.process(band.process(rng.noise())) * std::exp(-t / 0.075);
        const double body = shell.next() * 0.25 * std::exp(-t / 0.045);
        const double gain = voice.velocity * smoothStep(t / 0.002) * smoothStep((0.35 - t) / 0.05);
        out[i] = static_cast<float>((2.1 * noise + 0.4 * body) * gain);
    }
    return out;
}

Buffer renderBrushSweep(const Voice& voice) {
    // Sweeps shorter than 0.25 s are stretched to 0.25 s, and a 0.25 s brush-off follows. The last
    // 30 ms are faded by the smoothStep on the output.
    const double length = std::max(0.25, voice.seconds);
    const size_t frames = samples(length + 0.25);
    Buffer out(frames);
    Rng rng(voice.seed);
    Biquad band = Biquad::bandpass(3200.0, 0.7);
    Biquad low = Biquad::lowpass(8000.0);
    for (size_t i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / kSampleRate;
        // Swells over the held time, then brushes off.
        const double shape = t < length ? smoothStep(t / length) : std::exp(-(t - length) / 0.05);
        const double grain = 0.8 + 0.2 * std::sin(kTwoPi * 23.0 * t);
        const double noise = low.process(band.process(rng.noise()));
        out[i] =
            static_cast<float>(3.0 * voice.velocity * noise * shape * grain * smoothStep((length + 0.25 - t) / 0.03));
    }
    return out;
}

// The shaker is 0.12 s of noise kept between roughly 6.5 and 12 kHz, with a 6 ms rise and a 20 ms
// closing fade.
Buffer renderShaker(const Voice& voice) {
    const size_t frames = samples(0.12);
    Buffer out(frames);
    Rng rng(voice.seed);
    Biquad high = Biquad::highpass(6500.0, 0.8);
    Biquad low = Biquad::lowpass(12000.0);
    for (size_t i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / kSampleRate;
        const double shape = smoothStep(t / 0.006) * std::exp(-t / 0.028) * smoothStep((0.12 - t) / 0.02);
        out[i] = static_cast<float>(4.0 * voice.velocity * low.process(high.process(rng.noise())) * shape);
    }
    return out;
}

// The rim uses no Rng, so only velocity changes it; every hit is otherwise identical.
Buffer renderRim(const Voice& voice) {
    const size_t frames = samples(0.15);
    Buffer out(frames);
    Rotor a(1650.0), b(2830.0), c(520.0);
    for (size_t i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / kSampleRate;
        const double tone = a.next() * std::exp(-t / 0.018) + 0.5 * b.next() * std::exp(-t / 0.01) +
                            0.6 * c.next() * std::exp(-t / 0.025);
        out[i] =
            static_cast<float>(voice.velocity * 0.5 * tone * smoothStep(t / 0.0008) * smoothStep((0.15 - t) / 0.02));
    }
    return out;
}

}  // namespace audio
