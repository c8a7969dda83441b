// The RIFF reader of WAV files on arbitrary bytes: it reads or raises, nothing else.
#include "sound/Sound.h"
#include "sound/WaveFile.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    AudioFormat format;
    std::vector<uint8_t> samples;
    try {
        parseWave(data, size, "fuzz.wav", format, samples);
        if (samples.size() > size) __builtin_trap();
    } catch (const SoundError&) {
    }
    return 0;
}
