// Our RIFF reader for WAV files: the "RIFF" chunk of form "WAVE", its "fmt "
// chunk (integer PCM only) and the "data" chunk after it.
#pragma once

#include "platform/Audio.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Reads a WAV file image. Raises SoundError "Invalid WAV format NAME" when the
// RIFF structure, the format chunk or the data chunk is missing or unusable; a
// data chunk longer than the file gives the bytes that are there.
void parseWave(const uint8_t* data, size_t size, const std::string& name, AudioFormat& format,
               std::vector<uint8_t>& samples);

// Reads a WAV file (a game path): logs "Load WAV file NAME"; raises "Could not
// open WAV file NAME" or the errors of parseWave, logging "Load WAV file error: MESSAGE".
void loadWave(const std::string& fileName, AudioFormat& format, std::vector<uint8_t>& samples);
