/*
 * Measures a set of channel buffers: peak, RMS, DC offset, edge level, loudness and the loop-join
 * score. Both loudness measures share energyPrefix, which K-weights each channel and sums the
 * squared samples over channels into a prefix array, so the energy of any window costs one
 * subtraction. toLoudness turns a mean square into loudness and maps silence to -200. The frame
 * count is taken from the first channel, so every channel must be at least that long.
 */
#include "Analysis.h"

#include <algorithm>

namespace audio {

namespace {

// The two BS.1770 pre-filters: a high shelf (+4 dB, head effects) and a high-pass.
Buffer kWeighted(const Buffer& input) {
    // Fresh filters on each call, so every channel starts from zero filter state; each sample
    // passes through the shelf first, then the high-pass.
    Biquad shelf = Biquad::highShelf(1681.974450955533, 3.999843853973347, 0.7071752369554196);
    Biquad highpass = Biquad::highpass(38.13547087602444, 0.5003270373238773);
    Buffer out(input.size());
    for (size_t i = 0; i < input.size(); ++i) out[i] = highpass.process(shelf.process(input[i]));
    return out;
}

// Running sums of the squared K-weighted signal, summed over channels.
std::vector<double> energyPrefix(const Channels& channels) {
    const size_t frames = channels.empty() ? 0 : channels[0]->size();
    // prefix[i] holds the energy of frames 0..i-1. For example, the energy of frames 100..199 is
    // prefix[200] - prefix[100]; with no channels the array is just {0}.
    std::vector<double> prefix(frames + 1, 0.0);
    std::vector<double> energy(frames, 0.0);
    for (const Buffer* channel : channels) {
        const Buffer weighted = kWeighted(*channel);
        for (size_t i = 0; i < frames; ++i) energy[i] += static_cast<double>(weighted[i]) * weighted[i];
    }
    for (size_t i = 0; i < frames; ++i) prefix[i + 1] = prefix[i] + energy[i];
    return prefix;
}

// Zero or negative energy gives the same -200 floor that gainToDb uses.
double toLoudness(double meanSquare) { return meanSquare > 0.0 ? -0.691 + 10.0 * std::log10(meanSquare) : -200.0; }

}  // namespace

double peakLevel(const Channels& channels) {
    // No channels or only empty ones give 0.
    double peak = 0.0;
    for (const Buffer* channel : channels)
        for (float value : *channel) peak = std::max(peak, static_cast<double>(std::fabs(value)));
    return peak;
}

double rmsLevel(const Channels& channels) {
    // Pools every sample of every channel, so longer channels weigh more. With no samples the
    // result is 0 rather than a division by zero.
    double sum = 0.0;
    size_t count = 0;
    for (const Buffer* channel : channels) {
        for (float value : *channel) sum += static_cast<double>(value) * value;
        count += channel->size();
    }
    return count ? std::sqrt(sum / count) : 0.0;
}

double dcOffset(const Channels& channels) {
    double worst = 0.0;
    for (const Buffer* channel : channels) {
        // Empty channels are skipped so the mean never divides by zero.
        if (channel->empty()) continue;
        double sum = 0.0;
        for (float value : *channel) sum += value;
        worst = std::max(worst, std::fabs(sum / channel->size()));
    }
    return worst;
}

double edgeLevel(const Channels& channels, double seconds, bool atEnd) {
    double level = 0.0;
    for (const Buffer* channel : channels) {
        // The span is clamped to the channel length; for example, 0.01 s is 441 samples.
        const size_t count = std::min(channel->size(), samples(seconds));
        for (size_t i = 0; i < count; ++i) {
            const float value = atEnd ? (*channel)[channel->size() - 1 - i] : (*channel)[i];
            level = std::max(level, static_cast<double>(std::fabs(value)));
        }
    }
    return level;
}

double windowLoudness(const Channels& channels, double window) {
    const std::vector<double> prefix = energyPrefix(channels);
    const size_t frames = prefix.size() - 1;
    if (frames == 0) return -200.0;
    // The window is clamped between 1 frame and the whole signal. The default 0.1 s is 4410
    // frames; the hop of 0.005 s rounds from 220.5 to 221 frames.
    const size_t length = std::min(frames, std::max<size_t>(1, samples(window)));
    const size_t hop = std::max<size_t>(1, samples(0.005));
    double best = 0.0;
    for (size_t start = 0; start + length <= frames; start += hop)
        best = std::max(best, (prefix[start + length] - prefix[start]) / length);
    // The window ending at the last frame is always measured, since the hop may step past it. A
    // silent signal leaves best at 0, which gives -200.
    best = std::max(best, (prefix[frames] - prefix[frames - length]) / length);
    return toLoudness(best);
}

double integratedLoudness(const Channels& channels) {
    const std::vector<double> prefix = energyPrefix(channels);
    const size_t frames = prefix.size() - 1;
    // Blocks are 17640 frames with a hop of 4410, an overlap of 75%. A signal shorter than one
    // block is measured as a single mean.
    const size_t block = samples(0.4), hop = samples(0.1);
    std::vector<double> blocks;
    for (size_t start = 0; start + block <= frames; start += hop)
        blocks.push_back((prefix[start + block] - prefix[start]) / block);
    if (blocks.empty()) return frames ? toLoudness(prefix[frames] / frames) : -200.0;
    auto gatedMean = [&blocks](double threshold) {
        double sum = 0.0;
        size_t count = 0;
        for (double value : blocks)
            if (toLoudness(value) > threshold) {
                sum += value;
                ++count;
            }
        return count ? sum / count : 0.0;
    };
    // The relative gate sits 10 below the loudness of the blocks that pass -70. If none pass, the
    // mean is 0 and the gate falls to -210.
    const double absolute = gatedMean(-70.0);
    return toLoudness(gatedMean(toLoudness(absolute) - 10.0));
}

double loopSeamScore(const Channels& channels) {
    constexpr int kOrder = 32;
    double worst = 0.0;
    for (const Buffer* channel : channels) {
        const Buffer& x = *channel;
        const size_t n = x.size();
        // Channels of 128 frames or fewer are skipped, and a score of 0 remains if all are.
        if (n <= 4 * kOrder) continue;
        // Predictor coefficients by the autocorrelation method (Levinson-Durbin).
        double r[kOrder + 1];
        for (int k = 0; k <= kOrder; ++k) {
            double sum = 0.0;
            for (size_t i = k; i < n; ++i) sum += static_cast<double>(x[i]) * x[i - k];
            r[k] = sum;
        }
        // Raising r[0] slightly keeps the prediction error above zero, so -acc / error is defined
        // even for a silent channel.
        r[0] = r[0] * (1.0 + 1e-9) + 1e-20;
        double a[kOrder + 1] = {1.0}, previous[kOrder + 1];
        double error = r[0];
        for (int i = 1; i <= kOrder; ++i) {
            double acc = r[i];
            for (int j = 1; j < i; ++j) acc += a[j] * r[i - j];
            const double k = -acc / error;
            // The step must read the coefficients of the previous order, so they are copied before
            // being overwritten.
            std::copy(a, a + kOrder + 1, previous);
            for (int j = 1; j < i; ++j) a[j] = previous[j] + k * previous[i - j];
            a[i] = k;
            error *= 1.0 - k * k;
        }
        auto residual = [&](size_t i) {
            double sum = x[i];
            // Indices wrap modulo n, so frames 0..3 are predicted from the channel's last frames,
            // across the loop join.
            for (int k = 1; k <= kOrder; ++k) sum += a[k] * x[(i + n - k) % n];
            return std::fabs(sum);
        };
        std::vector<float> errors;
        errors.reserve(n / 7 + 1);
        for (size_t i = 0; i < n; i += 7) errors.push_back(static_cast<float>(residual(i)));
        // Every 7th frame is sampled. For n = 44100 that is 6300 errors, and rank 6299 is the
        // largest of them. The floor of 1e-9 keeps a silent channel from dividing by zero.
        const size_t rank = errors.size() * 9999 / 10000;
        std::nth_element(errors.begin(), errors.begin() + rank, errors.end());
        const double typical = std::max(1e-9, static_cast<double>(errors[rank]));
        double seam = 0.0;
        for (size_t i = 0; i < 4; ++i) seam = std::max(seam, residual(i));
        worst = std::max(worst, seam / typical);
    }
    return worst;
}

}  // namespace audio
