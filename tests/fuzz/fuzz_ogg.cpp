// OGG Vorbis loading on arbitrary bytes, both ways the game decodes: a whole
// sound effect, and a looping stream that rewinds at the end of the data.
#include "sound/OggFile.h"
#include "sound/Sound.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    try {
        auto ogg = OggFile::openMemory(data, size, "fuzz.ogg");
        std::vector<uint8_t> samples;
        decodeAll(*ogg, samples, 1u << 22);
        if (samples.size() % ogg->format().blockAlign != 0) __builtin_trap();

        // Stream-style reads across a rewind, bounded like a refill.
        if (ogg->rewind()) {
            uint8_t piece[4096];
            for (int i = 0; i < 64; ++i)
                if (ogg->read(piece, sizeof piece) == 0 && !ogg->rewind()) break;
        }
    } catch (const SoundError&) {
    }
    return 0;
}
