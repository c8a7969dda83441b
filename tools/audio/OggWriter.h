// Encodes float PCM as an OGG Vorbis file with fixed settings, so that the same
// samples always give the same bytes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace audio {

struct OggSettings {
    float quality = 0.5f;  // libvorbisenc VBR quality, -0.1 .. 1.0
    uint32_t serial = 1;   // Ogg stream serial number (fixed, never random)
    std::string title;     // TITLE comment
};

// Encodes channel-interleaved samples (one vector per channel, equal lengths,
// values within -1..1) into a complete OGG Vorbis file in memory. Throws
// std::runtime_error when the encoder refuses the settings.
std::vector<uint8_t> encodeOgg(const std::vector<const std::vector<float>*>& channels, int sampleRate,
                               const OggSettings& settings);

// Writes bytes to path through a temporary file and a rename, so that an interrupted
// build never leaves a half-written file behind. Throws std::runtime_error on failure.
void writeFileAtomic(const std::string& path, const std::vector<uint8_t>& bytes);

}  // namespace audio
