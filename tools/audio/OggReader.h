// Decodes an OGG Vorbis file with vorbisfile, as the game does, for measuring and
// checking the generated sounds.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "Dsp.h"

namespace audio {

struct DecodedSound {
    int sampleRate = 0;
    std::vector<Buffer> channels;  // samples in -1..1, from 16-bit PCM
    size_t frames() const { return channels.empty() ? 0 : channels[0].size(); }
};

// The whole file as 16-bit PCM scaled to -1..1, or nothing when it cannot be read.
std::optional<DecodedSound> decodeOgg(const std::string& path);

}  // namespace audio
