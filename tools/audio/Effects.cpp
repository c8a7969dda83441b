#include "Effects.h"

#include <algorithm>

#include "Analysis.h"
#include "Instruments.h"

namespace audio {

namespace {

double timeAt(size_t i) { return static_cast<double>(i) / kSampleRate; }

// A short damped sine that starts at zero: the atom of clicks, ticks and tinks.
void addPing(Buffer& out, double start, double hz, double amp, double decay, double attack = 0.0004) {
    if (hz > 15000.0) return;
    const size_t offset = samples(start);
    const size_t length = std::min(out.size() - std::min(out.size(), offset), samples(decay * 9.0 + attack));
    Rotor rotor(hz);
    Decay level(decay, amp);
    const size_t rise = std::max<size_t>(1, samples(attack));
    for (size_t i = 0; i < length; ++i) {
        const double shape = i < rise ? smoothStep(static_cast<double>(i) / rise) : 1.0;
        out[offset + i] += static_cast<float>(rotor.next() * level.next() * shape);
    }
}

// A burst of filtered noise with an exponential decay.
void addNoiseBurst(Buffer& out, double start, Biquad filter, double amp, double decay, Rng& rng) {
    const size_t offset = samples(start);
    const size_t length = std::min(out.size() - std::min(out.size(), offset), samples(decay * 8.0 + 0.001));
    Decay level(decay, amp);
    const size_t rise = samples(0.0003) + 1;
    for (size_t i = 0; i < length; ++i) {
        const double shape = i < rise ? smoothStep(static_cast<double>(i) / rise) : 1.0;
        out[offset + i] += static_cast<float>(filter.process(rng.noise()) * level.next() * shape);
    }
}

// Adds a rendered note at `start`, growing the buffer so that its tail is never cut.
void addNote(Buffer& out, double start, const Buffer& note, float gain) {
    const size_t offset = samples(start);
    if (out.size() < offset + note.size()) out.resize(offset + note.size(), 0.0f);
    mixInto(out, note, offset, gain, false);
}

// A small room around a dry sound, folded to mono; the buffer grows by `tail` seconds.
Buffer withRoom(const Buffer& dry, double wet, double decaySeconds, double tail) {
    Reverb::Settings settings;
    settings.decaySeconds = decaySeconds;
    settings.size = 0.55;
    settings.preDelay = 0.012;
    settings.dampingHz = 6000.0;
    settings.lowCutHz = 200.0;
    Reverb reverb(settings);
    Stereo input;
    input.left = dry;
    input.right = dry;
    const Stereo out = processWithTail(reverb, input, tail);
    Buffer mono(out.size());
    for (size_t i = 0; i < mono.size(); ++i) {
        const float direct = i < dry.size() ? dry[i] : 0.0f;
        mono[i] = direct + static_cast<float>(wet * 0.5 * (out.left[i] + out.right[i]));
    }
    return mono;
}

// Interface click: a short wooden "tock" with a little bite on the front.
Buffer renderUi() {
    Buffer out(samples(0.14), 0.0f);
    Rng rng(101);
    addPing(out, 0.0, 640.0, 0.6, 0.03, 0.0008);
    addPing(out, 0.0, 1270.0, 1.0, 0.018, 0.0008);
    addPing(out, 0.0, 2730.0, 0.3, 0.007, 0.0008);
    addPing(out, 0.0, 4150.0, 0.12, 0.004, 0.0008);
    addNoiseBurst(out, 0.0, Biquad::bandpass(3500.0, 0.8), 0.2, 0.0015, rng);
    return out;
}

// Selection tick: a bright, glassy blip that settles onto its pitch.
Buffer renderSelect() {
    Buffer out(samples(0.16), 0.0f);
    Rng rng(102);
    SineOsc main, upper;
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = timeAt(i);
        const double hz = 1760.0 * (1.0 + 0.05 * std::exp(-t / 0.004));
        const double shape = smoothStep(t / 0.0004);
        out[i] = static_cast<float>(
            shape * (main.next(hz) * std::exp(-t / 0.032) + 0.3 * upper.next(hz * 2.71) * std::exp(-t / 0.011)));
    }
    addNoiseBurst(out, 0.0, Biquad::highpass(3000.0), 0.2, 0.0012, rng);
    return out;
}

// Landing tink: a small metal plate struck once, with a faint bounce.
Buffer renderTin() {
    Buffer out(samples(0.45), 0.0f);
    Rng rng(103);
    const double ratios[5] = {1.0, 1.58, 2.32, 3.41, 4.25};
    const double amps[5] = {1.0, 0.5, 0.42, 0.24, 0.14};
    const double decays[5] = {0.15, 0.1, 0.075, 0.05, 0.035};
    for (int strike = 0; strike < 2; ++strike) {
        const double start = strike == 0 ? 0.0 : 0.052;
        const double level = strike == 0 ? 1.0 : 0.22;
        for (int p = 0; p < 5; ++p)
            addPing(out, start, 1980.0 * ratios[p], amps[p] * level, decays[p] * (strike ? 0.6 : 1.0));
        addNoiseBurst(out, start, Biquad::bandpass(6000.0, 1.0), 0.25 * level, 0.001, rng);
    }
    return out;
}

// Hint chime: two bell strokes a fifth apart with a touch of room.
Buffer renderHint() {
    Buffer dry(samples(1.5), 0.0f);
    addNote(dry, 0.0, renderStruck({783.99, 0.8, 0.85f, 11}, chimeTone()), 1.0f);
    addNote(dry, 0.14, renderStruck({1174.66, 0.75, 0.8f, 12}, chimeTone()), 0.9f);
    addNote(dry, 0.14, renderStruck({2349.32, 0.6, 0.5f, 13}, glassTone()), 0.12f);
    return withRoom(dry, 0.22, 1.2, 0.4);
}

// Flight whoosh: noise through a band-pass that rises and falls with the swell.
Buffer renderFly() {
    const double length = 0.95;
    Buffer out(samples(length), 0.0f);
    Rng rng(104);
    Svf band;
    OnePole body;
    body.set(450.0);
    for (size_t i = 0; i < out.size(); ++i) {
        const double x = timeAt(i) / length;
        const double swell = std::pow(std::sin(kPi * std::pow(x, 0.7)), 2.0);
        if (i % 16 == 0) band.set(350.0 * std::pow(2.0, 3.1 * swell), 2.2);
        const float noise = rng.noise();
        const double flutter = 1.0 + 0.12 * std::sin(kTwoPi * 13.0 * timeAt(i));
        out[i] = static_cast<float>(swell * flutter * (band.process(noise).band + 0.6 * body.process(noise)));
    }
    return out;
}

// Burst: a rising pop with a soft thump, then a fizz of sparks.
Buffer renderBurst(double popFrom, double popTo, int sparks, uint64_t seed) {
    Buffer dry(samples(0.8), 0.0f);
    Rng rng(seed);
    SineOsc pop, thump;
    for (size_t i = 0; i < samples(0.6); ++i) {
        const double t = timeAt(i);
        const double hz = popFrom * std::pow(popTo / popFrom, std::min(1.0, t / 0.028));
        const double low = 95.0 + 80.0 * std::exp(-t / 0.02);
        dry[i] += static_cast<float>(smoothStep(t / 0.0006) * (pop.next(hz) * std::exp(-t / 0.034) +
                                                               0.3 * thump.next(low) * std::exp(-t / 0.05)));
    }
    addNoiseBurst(dry, 0.0, Biquad::lowpass(1800.0), 0.45, 0.018, rng);
    for (int s = 0; s < sparks; ++s) {
        const double at = 0.04 + std::pow(rng.uniform(), 1.6) * 0.55;
        const double amp = rng.range(0.1, 0.26) * (1.0 - at / 0.8);
        addPing(dry, at, rng.range(2600.0, 6400.0), amp, rng.range(0.006, 0.018));
    }
    return withRoom(dry, 0.18, 0.8, 0.3);
}

Buffer renderBurst1() { return renderBurst(430.0, 1150.0, 10, 201); }
Buffer renderBurst2() { return renderBurst(520.0, 1380.0, 13, 202); }
Buffer renderBurst3() { return renderBurst(360.0, 960.0, 8, 203); }

// Lightning: a flickering electric buzz, dense crackle and a low crack at the strike.
Buffer renderLightning(double duration, double buzzHz, uint64_t seed) {
    const double length = duration + 0.35;
    Buffer out(samples(length), 0.0f);
    Rng rng(seed);
    BlepOsc buzz(BlepOsc::Shape::Saw);
    Biquad buzzBand = Biquad::bandpass(1300.0, 0.8);
    Biquad crackleHigh = Biquad::highpass(900.0), crackleLow = Biquad::lowpass(5500.0);
    Biquad rumble = Biquad::lowpass(180.0, 0.8);
    Biquad soften = Biquad::lowpass(6500.0), soften2 = Biquad::lowpass(6500.0);
    SineOsc zap;
    double flicker = 1.0;
    size_t flickerLeft = 0;
    size_t grainLeft = 0, grainLength = 1;
    double grainAmp = 0.0;
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = timeAt(i);
        const double envelope =
            smoothStep(t / 0.002) * (t < duration ? 1.0 - 0.3 * t / duration : 0.7 * std::exp(-(t - duration) / 0.06));
        // The buzz flickers between levels every 10 to 25 ms.
        if (flickerLeft == 0) {
            flicker = rng.range(0.25, 1.0);
            flickerLeft = samples(rng.range(0.01, 0.025));
        }
        --flickerLeft;
        const double buzzing = buzzBand.process(buzz.next(buzzHz * (1.0 + 0.02 * rng.bipolar()))) * flicker;
        // Crackle: grains of noise a fraction of a millisecond to 3 ms long.
        const double density = t < duration ? 0.003 : 0.003 * std::exp(-(t - duration) / 0.05);
        if (grainLeft == 0 && rng.uniform() < density) {
            grainLength = grainLeft = samples(rng.range(0.0003, 0.003)) + 2;
            grainAmp = rng.range(0.3, 1.0);
        }
        double grain = 0.0;
        if (grainLeft > 0) {
            const double phase = 1.0 - static_cast<double>(grainLeft) / grainLength;
            grain = grainAmp * std::sin(kPi * phase) * rng.bipolar();
            --grainLeft;
        }
        const double crackle = crackleLow.process(crackleHigh.process(static_cast<float>(grain)));
        const double onset = zap.next(3000.0 * std::pow(0.1, std::min(1.0, t / 0.06))) * std::exp(-t / 0.03);
        const double crack = rumble.process(rng.noise()) * std::exp(-t / 0.12);
        const double mix = envelope * (0.55 * buzzing + 1.1 * crackle + 0.3 * onset) + 0.9 * crack;
        out[i] = soften2.process(soften.process(static_cast<float>(mix)));
    }
    return out;
}

Buffer renderLightning1() { return renderLightning(0.42, 92.0, 301); }
Buffer renderLightning2() { return renderLightning(0.5, 108.0, 302); }
Buffer renderLightning3() { return renderLightning(0.6, 81.0, 303); }

// Clearing sweep: airy noise rising through a resonant band with a gliding fifth.
Buffer renderTout() {
    const double length = 1.2;
    Buffer dry(samples(length), 0.0f);
    Rng rng(105);
    Svf band;
    SineOsc low, high;
    for (size_t i = 0; i < dry.size(); ++i) {
        const double t = timeAt(i);
        const double x = std::min(1.0, t / 1.0);
        const double swell = smoothStep(t / 0.35) * (1.0 - smoothStep((t - 0.5) / 0.65));
        if (i % 16 == 0) band.set(260.0 * std::pow(2.0, 4.2 * x), 3.5);
        const double glide = std::pow(2.0, x);
        const double tone = 0.5 * low.next(392.0 * glide) + 0.35 * high.next(587.33 * glide);
        dry[i] = static_cast<float>(swell * (band.process(rng.noise()).band + 0.22 * tone));
    }
    return withRoom(dry, 0.2, 1.0, 0.35);
}

// Win fanfare: a brass call (three pickups, the tonic, a rising arpeggio to a held
// chord) crowned with celesta sparkles and a soft cymbal swell.
Buffer renderWin() {
    Buffer dry(samples(2.9), 0.0f);
    struct Call {
        double at, hold;
        int midi;
        float velocity;
    };
    const Call calls[] = {
        {0.0, 0.085, 67, 0.72f}, {0.12, 0.085, 67, 0.72f}, {0.24, 0.085, 67, 0.78f}, {0.36, 0.42, 72, 0.95f},
        {0.36, 0.42, 64, 0.6f},  {0.36, 0.42, 60, 0.55f},  {0.84, 0.15, 76, 0.85f},  {1.02, 0.15, 79, 0.85f},
        {1.2, 1.05, 84, 1.0f},   {1.2, 1.05, 76, 0.65f},   {1.2, 1.05, 72, 0.62f},   {1.2, 1.05, 67, 0.6f},
    };
    uint64_t seed = 400;
    for (const Call& call : calls)
        addNote(dry, call.at, renderBrass({midiToHz(call.midi), call.hold, call.velocity, ++seed}), 1.0f);
    const int sparkle[] = {84, 88, 91, 96};
    for (int k = 0; k < 4; ++k)
        addNote(dry, 1.2 + 0.07 * k, renderStruck({midiToHz(sparkle[k]), 0.9, 0.6f, ++seed}, celestaTone()), 0.28f);
    Rng rng(106);
    Biquad hiss = Biquad::highpass(5500.0);
    for (size_t i = samples(0.9); i < dry.size(); ++i) {
        const double t = timeAt(i);
        const double swell = t < 1.2 ? smoothStep((t - 0.9) / 0.3) : std::exp(-(t - 1.2) / 0.45);
        dry[i] += static_cast<float>(0.05 * swell * hiss.process(rng.noise()));
    }
    return withRoom(dry, 0.28, 1.6, 0.5);
}

}  // namespace

const std::vector<EffectDefinition>& effectDefinitions() {
    static const std::vector<EffectDefinition> definitions = {
        {"ui", renderUi},
        {"win", renderWin},
        {"burst1", renderBurst1},
        {"burst2", renderBurst2},
        {"burst3", renderBurst3},
        {"fly", renderFly},
        {"lighting1", renderLightning1},
        {"lighting2", renderLightning2},
        {"lighting3", renderLightning3},
        {"hint", renderHint},
        {"select", renderSelect},
        {"tin", renderTin},
        {"tout", renderTout},
    };
    return definitions;
}

Buffer finishEffect(Buffer sound) {
    Biquad dcBlock = Biquad::highpass(30.0);
    Biquad air = Biquad::lowpass(15000.0);
    for (float& value : sound) value = air.process(dcBlock.process(value));

    // Trim the tail once it has fallen 70 dB below the peak.
    const Channels mono{&sound};
    const double floor = peakLevel(mono) * dbToGain(-70.0);
    size_t end = sound.size();
    while (end > 0 && std::fabs(sound[end - 1]) < floor) --end;
    sound.resize(std::min(sound.size(), end + samples(0.01)));

    const size_t fadeIn = std::min(sound.size(), samples(0.001));
    for (size_t i = 0; i < fadeIn; ++i) sound[i] *= static_cast<float>(smoothStep(static_cast<double>(i) / fadeIn));
    const size_t fadeOut = std::min(sound.size() / 4, samples(0.03));
    for (size_t i = 0; i < fadeOut; ++i)
        sound[sound.size() - 1 - i] *= static_cast<float>(smoothStep(static_cast<double>(i) / fadeOut));

    // The DC blocker's own settling leaves a tiny offset; remove what is left.
    double mean = 0.0;
    for (float value : sound) mean += value;
    mean /= std::max<size_t>(1, sound.size());
    for (size_t i = 0; i < sound.size(); ++i) {
        const double edge = std::min({1.0, static_cast<double>(i) / std::max<size_t>(1, fadeIn),
                                      static_cast<double>(sound.size() - 1 - i) / std::max<size_t>(1, fadeOut)});
        sound[i] -= static_cast<float>(mean * smoothStep(edge));
    }

    double gain = dbToGain(kEffectLoudness - windowLoudness(mono));
    gain = std::min(gain, kEffectPeakCeiling / std::max(1e-9, peakLevel(mono)));
    for (float& value : sound) value = static_cast<float>(value * gain);

    // A short silence in front (one short Vorbis block) keeps the codec's pre-echo of
    // a sharp attack from making the very first samples jump.
    sound.insert(sound.begin(), kEffectLeadIn, 0.0f);
    return sound;
}

}  // namespace audio
