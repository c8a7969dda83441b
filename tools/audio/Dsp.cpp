/*
 * Out-of-line parts of the generator's processors. Cookbook biquad designs all derive w and alpha
 * from the cutoff, and the private constructor divides by a0. Rotor sets its start point and
 * per-sample step here, and next() calls renormalise every 4096 samples. Adsr is evaluated in
 * closed form at a time. Reverb and PingPong size their delay lines here, then read each line
 * before writing it for every sample. mixInto adds one buffer into another, with optional
 * wrap-around.
 */
#include "Dsp.h"

namespace audio {

// The point starts at the angle of phase (in cycles); cos_ and sin_ turn it by hz / 44100 cycles
// per sample.
Rotor::Rotor(double hz, double phase)
    : re_(std::cos(kTwoPi * phase)),
      im_(std::sin(kTwoPi * phase)),
      cos_(std::cos(kTwoPi * hz / kSampleRate)),
      sin_(std::sin(kTwoPi * hz / kSampleRate)) {}

void Rotor::renormalise() {
    // Rescales the point to unit length, so rounding does not make the amplitude creep, and
    // restarts the count.
    const double length = std::sqrt(re_ * re_ + im_ * im_);
    re_ /= length;
    im_ /= length;
    count_ = 0;
}

Biquad Biquad::lowpass(double hz, double q) {
    // For example, 1000 Hz gives w = 2π·1000/44100 ≈ 0.1425 radians per sample; a larger q gives a
    // smaller alpha and a sharper corner.
    const double w = kTwoPi * hz / kSampleRate, c = std::cos(w), alpha = std::sin(w) / (2.0 * q);
    return Biquad((1 - c) / 2, 1 - c, (1 - c) / 2, 1 + alpha, -2 * c, 1 - alpha);
}

Biquad Biquad::highpass(double hz, double q) {
    const double w = kTwoPi * hz / kSampleRate, c = std::cos(w), alpha = std::sin(w) / (2.0 * q);
    return Biquad((1 + c) / 2, -(1 + c), (1 + c) / 2, 1 + alpha, -2 * c, 1 - alpha);
}

Biquad Biquad::bandpass(double hz, double q) {
    const double w = kTwoPi * hz / kSampleRate, c = std::cos(w), alpha = std::sin(w) / (2.0 * q);
    // b0 = alpha with b1 = 0, so the gain at the centre is 1.
    return Biquad(alpha, 0.0, -alpha, 1 + alpha, -2 * c, 1 - alpha);
}

Biquad Biquad::highShelf(double hz, double gainDb, double q) {
    // a is the square root of the linear gain, so the shelf above hz gains a², for example +6 dB
    // gives a ≈ 1.413.
    const double a = std::pow(10.0, gainDb / 40.0);
    const double w = kTwoPi * hz / kSampleRate, c = std::cos(w), alpha = std::sin(w) / (2.0 * q);
    const double root = 2.0 * std::sqrt(a) * alpha;
    return Biquad(a * ((a + 1) + (a - 1) * c + root), -2 * a * ((a - 1) + (a + 1) * c),
                  a * ((a + 1) + (a - 1) * c - root), (a + 1) - (a - 1) * c + root, 2 * ((a - 1) - (a + 1) * c),
                  (a + 1) - (a - 1) * c - root);
}

Biquad Biquad::peaking(double hz, double gainDb, double q) {
    const double a = std::pow(10.0, gainDb / 40.0);
    const double w = kTwoPi * hz / kSampleRate, c = std::cos(w), alpha = std::sin(w) / (2.0 * q);
    // alpha·a above and alpha/a below give a linear gain of a² at the centre, and gainDb = 0 gives
    // a flat response.
    return Biquad(1 + alpha * a, -2 * c, 1 - alpha * a, 1 + alpha / a, -2 * c, 1 - alpha / a);
}

double Adsr::at(double t, double hold) const {
    // During the hold, the envelope rises over the attack, then falls toward sustain with time
    // constant decay.
    auto held = [this](double time) {
        if (time < attack) return smoothStep(time / attack);
        return sustain + (1.0 - sustain) * std::exp(-(time - attack) / decay);
    };
    if (t < 0.0) return 0.0;
    if (t <= hold) return held(t);
    // The release starts from the level reached at note-off, so a note released during its attack
    // fades from its partial level.
    return held(hold) * std::exp(-(t - hold) / release);
}

Reverb::Reverb(const Settings& settings)
    : preDelay_(samples(settings.preDelay) + 2),
      preDelaySamples_(std::max<size_t>(1, samples(settings.preDelay))),
      damping_(std::exp(-kTwoPi * settings.dampingHz / kSampleRate)),
      lowCut_(Biquad::highpass(settings.lowCutHz)) {
    // Mutually prime lengths between 26 and 52 ms keep the echoes from piling up.
    static const size_t kBase[kLines] = {1171, 1303, 1451, 1601, 1777, 1913, 2089, 2281};
    static const size_t kDiffusers[4] = {142, 107, 379, 277};
    for (int i = 0; i < kLines; ++i) {
        lengths_[i] = std::max<size_t>(16, static_cast<size_t>(kBase[i] * settings.size));
        lines_[i] = DelayLine(lengths_[i]);
        // Each pass through a line of L samples loses 60·L/(decaySeconds·44100) dB, so the loss
        // adds up to 60 dB over decaySeconds. For example, L = 1171 and 2.5 s give a gain of about
        // 0.929.
        gains_[i] = std::pow(10.0, -3.0 * lengths_[i] / (settings.decaySeconds * kSampleRate));
    }
    for (size_t delay : kDiffusers)
        diffusers_.emplace_back(std::max<size_t>(8, static_cast<size_t>(delay * settings.size)), 0.6f);
}

void Reverb::process(float inLeft, float inRight, float& outLeft, float& outRight) {
    // Only the mid signal passes the low cut, the pre-delay and the diffusers; the side signal is
    // added into the lines directly.
    preDelay_.push(lowCut_.process(0.5f * (inLeft + inRight)));
    const float side = 0.5f * (inLeft - inRight);
    float mid = preDelay_.tap(preDelaySamples_);
    for (auto& diffuser : diffusers_) mid = diffuser.process(mid);

    double taps[kLines];
    double sum = 0.0;
    for (int i = 0; i < kLines; ++i) {
        // All taps are read before any line is written, so the feedback mixes the previous
        // outputs. dampState_ is a one-pole low-pass per line.
        taps[i] = lines_[i].tap(lengths_[i]);
        dampState_[i] = taps[i] * (1.0 - damping_) + dampState_[i] * damping_;
        sum += dampState_[i] * gains_[i];
    }
    // Householder feedback: x - (2/N) * sum(x), lossless before the line gains.
    const double spread = sum * (2.0 / kLines);
    static const float kInputSigns[kLines] = {1, -1, 1, -1, -1, 1, -1, 1};
    const float sideIn = side * 0.3f;
    for (int i = 0; i < kLines; ++i) {
        const double feedback = dampState_[i] * gains_[i] - spread;
        // The alternating signs spread the mid signal differently over the lines. The side signal
        // enters the first four lines positively and the last four negatively.
        const float input = kInputSigns[i] * mid + (i < kLines / 2 ? sideIn : -sideIn);
        lines_[i].push(static_cast<float>(feedback + input));
    }
    static const float kLeft[kLines] = {1, -1, 1, -1, 1, -1, 1, -1};
    static const float kRight[kLines] = {1, 1, -1, -1, 1, 1, -1, -1};
    double left = 0.0, right = 0.0;
    // Left and right use different sign patterns over the same undamped taps, which decorrelates
    // the two outputs.
    for (int i = 0; i < kLines; ++i) {
        left += kLeft[i] * taps[i];
        right += kRight[i] * taps[i];
    }
    outLeft = static_cast<float>(left * 0.3);
    outRight = static_cast<float>(right * 0.3);
}

PingPong::PingPong(double seconds, double feedback, double toneHz)
    : left_(samples(seconds) + 2),
      right_(samples(seconds) + 2),
      delay_(std::max<size_t>(1, samples(seconds))),
      feedback_(static_cast<float>(feedback)) {
    toneLeft_.set(toneHz);
    toneRight_.set(toneHz);
}

void PingPong::process(float inLeft, float inRight, float& outLeft, float& outRight) {
    const float delayedLeft = left_.tap(delay_);
    const float delayedRight = right_.tap(delay_);
    // Only the mono input enters, on the left line. Each line's output is fed, filtered, into the
    // other, so successive echoes alternate sides.
    left_.push(0.5f * (inLeft + inRight) + feedback_ * toneRight_.process(delayedRight));
    right_.push(feedback_ * toneLeft_.process(delayedLeft));
    outLeft = delayedLeft;
    outRight = delayedRight;
}

void mixInto(Buffer& target, const Buffer& source, size_t offset, float gain, bool wrap) {
    const size_t size = target.size();
    // An empty target takes nothing, which also avoids the modulo by zero below.
    if (size == 0) return;
    // For example, size 10 and offset 8 with wrap write 5 samples to indices 8, 9, 0, 1, 2.
    // Without wrap, writing stops at the end, and an offset past it writes nothing.
    size_t index = wrap ? offset % size : offset;
    for (float value : source) {
        if (index >= size) {
            if (!wrap) return;
            index = 0;
        }
        target[index++] += value * gain;
    }
}

}  // namespace audio
