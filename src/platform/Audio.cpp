/*
 * Helpers for PCM layouts and for converting volume to gain, which the audio backends share.
 */
#include "platform/Audio.h"

#include <cmath>

AudioFormat pcmFormat(uint16_t channels, uint32_t samplesPerSec, uint16_t bitsPerSample) {
    AudioFormat format;
    format.formatTag = 1;
    format.channels = channels;
    format.samplesPerSec = samplesPerSec;
    format.bitsPerSample = bitsPerSample;
    // For 2 channels at 16 bits and 44100 Hz, blockAlign is 4 and the byte rate is 176400.
    format.blockAlign = static_cast<uint16_t>(channels * bitsPerSample / 8);
    format.avgBytesPerSec = samplesPerSec * format.blockAlign;
    format.extraSize = 0;
    return format;
}

bool isPlayableFormat(const AudioFormat& format) {
    return format.formatTag == 1 && (format.channels == 1 || format.channels == 2) &&
           (format.bitsPerSample == 8 || format.bitsPerSample == 16) &&
           format.blockAlign == format.channels * format.bitsPerSample / 8 && format.samplesPerSec >= 1000 &&
           format.samplesPerSec <= 384000;
}

float audioGain(int32_t volume) {
    if (volume >= kAudioVolumeMax) return 1.0f;
    if (volume <= kAudioVolumeSilent) return 0.0f;
    // A volume of -2000 gives 10^-1 = 0.1, and -1000 gives about 0.316.
    return static_cast<float>(std::pow(10.0, volume / 2000.0));
}
