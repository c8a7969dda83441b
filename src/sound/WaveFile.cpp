#include "sound/WaveFile.h"

#include "platform/Files.h"
#include "shell/Log.h"
#include "sound/Sound.h"

#include <cstring>

namespace {

uint16_t read16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
uint32_t read32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

struct Chunk {
    size_t data = 0;  // offset of the payload
    size_t size = 0;  // payload bytes actually present
    size_t next = 0;  // offset of the following chunk (payload padded to an even size)
};

// Finds the first chunk with the given id in [begin, end); chunks that claim
// more bytes than the range holds are cut at its end.
bool findChunk(const uint8_t* data, size_t begin, size_t end, const char* id, Chunk& chunk) {
    size_t at = begin;
    while (end >= 8 && at <= end - 8) {
        uint64_t claimed = read32(data + at + 4);
        size_t payload = at + 8;
        size_t present = static_cast<size_t>(std::min<uint64_t>(claimed, end - payload));
        uint64_t next = payload + claimed + (claimed & 1);
        if (std::memcmp(data + at, id, 4) == 0) {
            chunk.data = payload;
            chunk.size = present;
            chunk.next = static_cast<size_t>(std::min<uint64_t>(next, end));
            return true;
        }
        if (next > end) break;
        at = static_cast<size_t>(next);
    }
    return false;
}

}  // namespace

void parseWave(const uint8_t* data, size_t size, const std::string& name, AudioFormat& format,
               std::vector<uint8_t>& samples) {
    const SoundError invalid("Invalid WAV format " + name);

    // The RIFF chunk of form WAVE among the top-level chunks.
    size_t at = 0;
    Chunk riff;
    for (;;) {
        if (!findChunk(data, at, size, "RIFF", riff)) throw invalid;
        if (riff.size >= 4 && std::memcmp(data + riff.data, "WAVE", 4) == 0) break;
        at = riff.next;
    }
    size_t begin = riff.data + 4, end = riff.data + riff.size;

    Chunk fmt;
    if (!findChunk(data, begin, end, "fmt ", fmt) || fmt.size < 16) throw invalid;
    const uint8_t* f = data + fmt.data;
    AudioFormat read;
    read.formatTag = read16(f);
    read.channels = read16(f + 2);
    read.samplesPerSec = read32(f + 4);
    read.blockAlign = read16(f + 12);
    read.bitsPerSample = read16(f + 14);
    read.extraSize = 0;
    if (read.formatTag != 1 || read.channels == 0 || read.samplesPerSec == 0 || read.bitsPerSample == 0 ||
        read.bitsPerSample % 8 != 0 || read.blockAlign != read.channels * (read.bitsPerSample / 8))
        throw invalid;
    // The byte rate follows from the rest; the file's own figure is not trusted.
    uint64_t rate = static_cast<uint64_t>(read.samplesPerSec) * read.blockAlign;
    if (rate > UINT32_MAX) throw invalid;
    read.avgBytesPerSec = static_cast<uint32_t>(rate);

    Chunk body;
    if (!findChunk(data, fmt.next, end, "data", body)) throw invalid;
    format = read;
    samples.assign(data + body.data, data + body.data + body.size);
}

void loadWave(const std::string& fileName, AudioFormat& format, std::vector<uint8_t>& samples) {
    gLog().printf("Load WAV file %s", fileName.c_str());
    try {
        std::string contents;
        if (!readFile(fileName, contents)) throw SoundError("Could not open WAV file " + fileName);
        parseWave(reinterpret_cast<const uint8_t*>(contents.data()), contents.size(), fileName, format, samples);
    } catch (const SoundError& error) {
        gLog().printf("Load WAV file error: %s", error.what());
        throw;
    }
}
