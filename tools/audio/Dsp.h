// Building blocks of the sound generator: a seeded random generator, table sines,
// band-limited oscillators, filters, envelopes, delays and a feedback-delay-network
// reverb. Everything is plain arithmetic on floats and doubles, so the same
// program always computes the same samples.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace audio {

constexpr int kSampleRate = 44100;
constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2.0 * kPi;

using Buffer = std::vector<float>;

struct Stereo {
    Buffer left;
    Buffer right;

    Stereo() = default;
    explicit Stereo(size_t frames) : left(frames, 0.0f), right(frames, 0.0f) {}
    size_t size() const { return left.size(); }
};

// Seconds to whole samples at the generator's rate.
inline size_t samples(double seconds) { return static_cast<size_t>(std::lround(seconds * kSampleRate)); }

// Frequency of a MIDI note number (69 = A4 = 440 Hz).
inline double midiToHz(double note) { return 440.0 * std::pow(2.0, (note - 69.0) / 12.0); }

inline double dbToGain(double db) { return std::pow(10.0, db / 20.0); }
inline double gainToDb(double gain) { return gain > 0.0 ? 20.0 * std::log10(gain) : -200.0; }

// A small, fast generator (xorshift64*). Every sound and every part of a tune seeds
// its own, so changing one never changes another.
class Rng {
public:
    explicit Rng(uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull) {
        if (state_ == 0) state_ = 0x2545F4914F6CDD1Dull;
        for (int i = 0; i < 4; ++i) next();
    }

    uint64_t next() {
        state_ ^= state_ >> 12;
        state_ ^= state_ << 25;
        state_ ^= state_ >> 27;
        return state_ * 0x2545F4914F6CDD1Dull;
    }
    // Uniform in [0, 1).
    double uniform() { return static_cast<double>(next() >> 11) * (1.0 / 9007199254740992.0); }
    // Uniform in [-1, 1).
    double bipolar() { return uniform() * 2.0 - 1.0; }
    double range(double low, double high) { return low + (high - low) * uniform(); }
    // A whole number in [0, count).
    int below(int count) { return static_cast<int>(uniform() * count); }
    float noise() { return static_cast<float>(bipolar()); }

private:
    uint64_t state_;
};

namespace detail {

constexpr int kSineSize = 4096;

// sin(x) for |x| <= pi by its Taylor series, so the table is built by the compiler
// and is the same on every machine.
constexpr double taylorSine(double x) {
    double term = x, sum = x;
    for (int n = 1; n < 20; ++n) {
        term *= -x * x / ((2.0 * n) * (2.0 * n + 1.0));
        sum += term;
    }
    return sum;
}

struct SineTable {
    float values[kSineSize + 1];
    constexpr SineTable() : values() {
        for (int i = 0; i <= kSineSize; ++i) {
            const double x = 2.0 * 3.14159265358979323846 * i / kSineSize;
            values[i] = static_cast<float>(x <= 3.14159265358979323846 ? taylorSine(x)
                                                                       : -taylorSine(x - 3.14159265358979323846));
        }
    }
};

inline constexpr SineTable kSine{};

}  // namespace detail

// sin(2 pi phase) from a table with linear interpolation (error below 3e-7).
inline float sineCycles(double phase) {
    // Truncation instead of std::floor, which is a library call on baseline x86-64.
    double wrapped = phase - static_cast<double>(static_cast<int64_t>(phase));
    if (wrapped < 0.0) wrapped += 1.0;
    const double position = wrapped * detail::kSineSize;
    const int index = std::min(static_cast<int>(position), detail::kSineSize - 1);
    const float fraction = static_cast<float>(position - index);
    const float* table = detail::kSine.values;
    return table[index] + (table[index + 1] - table[index]) * fraction;
}

// A sine whose frequency may change every sample; the phase is kept in cycles.
class SineOsc {
public:
    explicit SineOsc(double phase = 0.0) : phase_(phase) {}
    float next(double hz) {
        const float value = sineCycles(phase_);
        phase_ += hz / kSampleRate;
        if (phase_ >= 1.0) phase_ -= std::floor(phase_);
        return value;
    }
    double phase() const { return phase_; }

private:
    double phase_;
};

// A fixed-frequency sine computed by rotating a complex number: two multiplies per
// sample and no drift that matters over a few seconds (renormalised every block).
class Rotor {
public:
    Rotor(double hz, double phase = 0.0);
    float next() {
        const double re = re_ * cos_ - im_ * sin_;
        const double im = re_ * sin_ + im_ * cos_;
        re_ = re;
        im_ = im;
        if (++count_ == 4096) renormalise();
        return static_cast<float>(im_);
    }

private:
    void renormalise();
    double re_, im_, cos_, sin_;
    int count_ = 0;
};

// Saw and square with polynomial band-limited steps: no audible aliasing for the
// pitches the generator uses.
class BlepOsc {
public:
    enum class Shape { Saw, Square };
    explicit BlepOsc(Shape shape, double phase = 0.0) : shape_(shape), phase_(phase) {}
    float next(double hz) { return step(std::min(hz * (1.0 / kSampleRate), 0.49)); }
    // One sample, advancing the phase by dt cycles (dt = hz / sample rate, below 0.5).
    float step(double dt) {
        double value;
        if (shape_ == Shape::Saw) {
            value = 2.0 * phase_ - 1.0 - polyBlep(phase_, dt);
        } else {
            value = phase_ < 0.5 ? 1.0 : -1.0;
            value += polyBlep(phase_, dt);
            double half = phase_ + 0.5;
            if (half >= 1.0) half -= 1.0;
            value -= polyBlep(half, dt);
        }
        phase_ += dt;
        if (phase_ >= 1.0) phase_ -= 1.0;
        return static_cast<float>(value);
    }

private:
    // Correction of a unit step at phase t for an oscillator advancing dt per sample.
    static double polyBlep(double t, double dt) {
        if (t < dt) {
            const double x = t / dt;
            return x + x - x * x - 1.0;
        }
        if (t > 1.0 - dt) {
            const double x = (t - 1.0) / dt;
            return x * x + x + x + 1.0;
        }
        return 0.0;
    }

    Shape shape_;
    double phase_;
};

// Transposed direct form II biquad with the usual audio-cookbook designs.
class Biquad {
public:
    static Biquad lowpass(double hz, double q = 0.7071);
    static Biquad highpass(double hz, double q = 0.7071);
    static Biquad bandpass(double hz, double q);  // 0 dB at the centre
    static Biquad highShelf(double hz, double gainDb, double q = 0.7071);
    static Biquad peaking(double hz, double gainDb, double q);

    float process(float x) {
        const double y = b0_ * x + z1_;
        z1_ = b1_ * x - a1_ * y + z2_;
        z2_ = b2_ * x - a2_ * y;
        return static_cast<float>(y);
    }
    void reset() { z1_ = z2_ = 0.0; }
    void process(Buffer& buffer) {
        for (float& sample : buffer) sample = process(sample);
    }

private:
    Biquad(double b0, double b1, double b2, double a0, double a1, double a2)
        : b0_(b0 / a0), b1_(b1 / a0), b2_(b2 / a0), a1_(a1 / a0), a2_(a2 / a0) {}
    double b0_, b1_, b2_, a1_, a2_;
    double z1_ = 0.0, z2_ = 0.0;
};

// State-variable filter (trapezoidal, Simper) that stays stable while its cutoff moves.
class Svf {
public:
    struct Out {
        float low, band, high;
    };
    void set(double hz, double q) {
        const double limited = std::min(hz, kSampleRate * 0.45);
        g_ = std::tan(kPi * limited / kSampleRate);
        k_ = 1.0 / q;
        a1_ = 1.0 / (1.0 + g_ * (g_ + k_));
        a2_ = g_ * a1_;
        a3_ = g_ * a2_;
    }
    Out process(float x) {
        const double v3 = x - ic2_;
        const double v1 = a1_ * ic1_ + a2_ * v3;
        const double v2 = ic2_ + a2_ * ic1_ + a3_ * v3;
        ic1_ = 2.0 * v1 - ic1_;
        ic2_ = 2.0 * v2 - ic2_;
        const double high = x - k_ * v1 - v2;
        return {static_cast<float>(v2), static_cast<float>(v1), static_cast<float>(high)};
    }

private:
    double g_ = 0.0, k_ = 1.0, a1_ = 0.0, a2_ = 0.0, a3_ = 0.0;
    double ic1_ = 0.0, ic2_ = 0.0;
};

// One-pole smoothing low-pass.
class OnePole {
public:
    void set(double hz) { coefficient_ = std::exp(-kTwoPi * hz / kSampleRate); }
    float process(float x) {
        state_ = x + coefficient_ * (state_ - x);
        return static_cast<float>(state_);
    }

private:
    double coefficient_ = 0.0;
    double state_ = 0.0;
};

// Exponential decay written as a running product: value *= factor each sample.
class Decay {
public:
    Decay(double seconds, double start = 1.0)
        : value_(start), factor_(seconds > 0.0 ? std::exp(-1.0 / (seconds * kSampleRate)) : 0.0) {}
    float next() {
        const double value = value_;
        value_ *= factor_;
        return static_cast<float>(value);
    }

private:
    double value_, factor_;
};

// Smooth 0..1 ramp (raised cosine) for fades and swells.
inline double smoothStep(double x) {
    if (x <= 0.0) return 0.0;
    if (x >= 1.0) return 1.0;
    return 0.5 - 0.5 * sineCycles(0.5 * x + 0.25);
}

// The gain of a note's release: 1 while it is held, then an exponential fall with
// time constant `release`, computed as a running product.
class Release {
public:
    Release(double holdSeconds, double release)
        : holdSamples_(samples(holdSeconds)), factor_(std::exp(-1.0 / (release * kSampleRate))) {}
    float next() {
        if (count_ < holdSamples_) {
            ++count_;
            return 1.0f;
        }
        const double value = value_;
        value_ *= factor_;
        return static_cast<float>(value);
    }

private:
    size_t holdSamples_;
    size_t count_ = 0;
    double factor_;
    double value_ = 1.0;
};

// Attack-decay-sustain-release envelope evaluated at time t of a note held for
// `hold` seconds; decay and release are exponential, the attack a raised cosine.
struct Adsr {
    double attack = 0.005;
    double decay = 0.3;    // time constant
    double sustain = 0.0;  // level held after the decay
    double release = 0.2;  // time constant after note-off

    double at(double t, double hold) const;
    // Seconds after note-off until the envelope has fallen below -80 dB.
    double tail() const { return release * 9.3; }
};

// Circular delay line with linear interpolation for fractional reads.
class DelayLine {
public:
    explicit DelayLine(size_t capacity = 1) : data_(capacity + 2, 0.0f) {}
    void push(float x) {
        data_[write_] = x;
        write_ = write_ + 1 == data_.size() ? 0 : write_ + 1;
    }
    // The sample pushed `delay` samples ago (delay >= 1).
    float tap(size_t delay) const {
        size_t index = write_ + data_.size() - delay;
        if (index >= data_.size()) index -= data_.size();
        return data_[index];
    }
    float tapFractional(double delay) const {
        const size_t whole = static_cast<size_t>(delay);
        const float fraction = static_cast<float>(delay - whole);
        const float a = tap(whole);
        const float b = tap(whole + 1);
        return a + (b - a) * fraction;
    }

private:
    std::vector<float> data_;
    size_t write_ = 0;
};

// Schroeder all-pass diffuser.
class Allpass {
public:
    Allpass(size_t delay, float gain) : line_(delay), delay_(delay), gain_(gain) {}
    float process(float x) {
        const float delayed = line_.tap(delay_);
        const float v = x + gain_ * delayed;
        line_.push(v);
        return delayed - gain_ * v;
    }

private:
    DelayLine line_;
    size_t delay_;
    float gain_;
};

// Stereo reverb: pre-delay, input diffusers and an eight-line feedback delay network
// with a Householder mixing matrix and damping in every line.
class Reverb {
public:
    struct Settings {
        double decaySeconds = 2.5;  // time to fall by 60 dB at low frequencies
        double dampingHz = 5000.0;  // high frequencies die faster above this
        double preDelay = 0.02;
        double size = 1.0;        // scales the line lengths
        double lowCutHz = 120.0;  // keeps the tail from turning muddy
    };
    explicit Reverb(const Settings& settings);
    void process(float inLeft, float inRight, float& outLeft, float& outRight);

private:
    static constexpr int kLines = 8;
    DelayLine preDelay_;
    size_t preDelaySamples_;
    std::vector<Allpass> diffusers_;
    DelayLine lines_[kLines];
    size_t lengths_[kLines];
    double gains_[kLines];
    double damping_;
    double dampState_[kLines] = {};
    Biquad lowCut_;
};

// Ping-pong echo with a darkened feedback path.
class PingPong {
public:
    PingPong(double seconds, double feedback, double toneHz);
    void process(float inLeft, float inRight, float& outLeft, float& outRight);

private:
    DelayLine left_, right_;
    size_t delay_;
    float feedback_;
    OnePole toneLeft_, toneRight_;
};

// Runs a stereo processor over a looping signal: first over its last `warmUp` seconds,
// then over the whole, so that the processor's tails wrap around and the output joins
// its own start. The warm-up must outlast every tail (a reverb's fall to -120 dB).
template <class Processor>
Stereo processLooped(Processor& processor, const Stereo& input, double warmUp = 15.0) {
    const size_t frames = input.size();
    Stereo output(frames);
    float left, right;
    for (size_t i = frames - std::min(frames, samples(warmUp)); i < frames; ++i)
        processor.process(input.left[i], input.right[i], left, right);
    for (size_t i = 0; i < frames; ++i)
        processor.process(input.left[i], input.right[i], output.left[i], output.right[i]);
    return output;
}

// Runs a stereo processor over a one-shot signal followed by `tail` seconds of silence.
template <class Processor>
Stereo processWithTail(Processor& processor, const Stereo& input, double tail) {
    const size_t frames = input.size() + samples(tail);
    Stereo output(frames);
    for (size_t i = 0; i < frames; ++i) {
        const float inLeft = i < input.size() ? input.left[i] : 0.0f;
        const float inRight = i < input.size() ? input.right[i] : 0.0f;
        processor.process(inLeft, inRight, output.left[i], output.right[i]);
    }
    return output;
}

// Adds `source` into `target` starting at `offset`; with `wrap` the part past the end
// continues at the start (a looping tune), otherwise it is dropped.
void mixInto(Buffer& target, const Buffer& source, size_t offset, float gain, bool wrap);

// Constant-power pan: -1 left, 0 centre, +1 right.
inline void panGains(double pan, float& left, float& right) {
    const double quarter = (std::clamp(pan, -1.0, 1.0) + 1.0) * 0.125;  // angle in cycles, 0 .. 1/4
    left = sineCycles(quarter + 0.25);
    right = sineCycles(quarter);
}

}  // namespace audio
