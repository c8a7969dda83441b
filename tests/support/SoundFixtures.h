// Small sound files made on the spot: tones as PCM, WAV images and OGG Vorbis
// encodings (libvorbisenc), and a scratch folder that removes itself.
#pragma once

#include "platform/Audio.h"
#include "support/TempFolder.h"

#include <cstdint>
#include <string>
#include <vector>

namespace fixtures {

// A sine tone as interleaved 16-bit samples (the same on every channel).
std::vector<int16_t> tone(double frequency, double seconds, uint32_t rate, int channels, double amplitude = 0.5);

// The little-endian bytes of 16-bit samples.
std::string pcmBytes(const std::vector<int16_t>& samples);

// A RIFF WAVE image; fmtFirstJunk puts a "JUNK" chunk before "fmt ".
std::string wavImage(const AudioFormat& format, const std::string& data, bool junkFirst = false);

// An OGG Vorbis encoding of interleaved 16-bit samples (quality -0.1 .. 1).
std::string encodeOgg(const std::vector<int16_t>& samples, int channels, uint32_t rate, float quality = 0.3f);

void writeFile(const std::string& path, const std::string& contents);

// A fresh folder under the system's temporary folder, removed with its contents.
using TempDir = support::TempFolder;

}  // namespace fixtures
