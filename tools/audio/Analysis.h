// Measurements of finished sounds: peak, RMS, DC offset, loudness (ITU-R BS.1770
// K-weighting), silence at the edges and the step where a looping tune joins its start.
#pragma once

#include <vector>

#include "Dsp.h"

namespace audio {

using Channels = std::vector<const Buffer*>;

double peakLevel(const Channels& channels);  // largest magnitude, linear
double rmsLevel(const Channels& channels);   // over all channels, linear
double dcOffset(const Channels& channels);   // largest channel mean, linear
// Largest magnitude within the first or last `seconds` of any channel.
double edgeLevel(const Channels& channels, double seconds, bool atEnd);

// Loudness of the loudest `window` seconds (K-weighted, in LUFS-like units): a fair
// measure for short effects, whose silence around a blip should not count.
double windowLoudness(const Channels& channels, double window = 0.1);
// Gated programme loudness of BS.1770 (400 ms blocks, absolute and relative gates).
double integratedLoudness(const Channels& channels);

// How unexpected the join of a looping signal is. A linear predictor (order 32, fitted
// to the whole channel) predicts each frame from the ones before it, wrapping round at
// the start; the score is the largest prediction error over the first frames after the
// join divided by the 99.99th percentile of the error over the whole signal. A seamless
// loop scores about 1 or less; a waveform cut at an arbitrary point scores far higher,
// because a jump cannot be predicted from what came before.
double loopSeamScore(const Channels& channels);

}  // namespace audio
