// Decoding of OGG Vorbis through vorbisfile, into 16-bit signed little-endian PCM.
#pragma once

#include "platform/Audio.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// A source of PCM data that a stream plays from and can go back to the start of.
class PcmDecoder {
public:
    virtual ~PcmDecoder() = default;
    virtual const AudioFormat& format() const = 0;
    // The whole length in bytes, as far as known.
    virtual uint64_t totalBytes() const = 0;
    // Decodes up to size bytes (a whole number of blocks); 0 at the end of the
    // data. Raises SoundError on damaged data.
    virtual size_t read(uint8_t* dest, size_t size) = 0;
    // Goes back to the start; false when that is not possible.
    virtual bool rewind() = 0;
};

// The text of a vorbisfile result code: "Read from media.", "Not Vorbis data." ...;
// "Unknown Ogg error." for any code without its own text.
std::string oggErrorText(int code);

struct OggFileState;

// An open OGG Vorbis file (or memory image).
class OggFile : public PcmDecoder {
public:
    // Logs "Open OGG stream NAME". Raises "Could not open Ogg file." when the file
    // cannot be opened, "Could not open Ogg stream. " with the error text when it
    // is not a Vorbis stream, and "Unknown Ogg error." when it holds no sound.
    static std::unique_ptr<OggFile> open(const std::string& fileName);
    // The same from bytes in memory, which must outlive the decoder.
    static std::unique_ptr<OggFile> openMemory(const uint8_t* data, size_t size, const std::string& name);

    // Logs "Close OGG stream.".
    ~OggFile() override;
    OggFile(const OggFile&) = delete;
    OggFile& operator=(const OggFile&) = delete;

    const AudioFormat& format() const override { return format_; }
    uint64_t totalBytes() const override { return totalBytes_; }
    size_t read(uint8_t* dest, size_t size) override;
    bool rewind() override;

private:
    OggFile() = default;
    void start(const std::string& name);

    std::unique_ptr<OggFileState> state_;
    AudioFormat format_;
    uint64_t totalBytes_ = 0;
};

// The most a sound effect decodes to (64 MiB, over six minutes of 44.1 kHz stereo).
constexpr size_t kMaxSoundBytes = 64u << 20;

// Decodes a whole sound: up to the stated length and at most maxBytes.
void decodeAll(PcmDecoder& decoder, std::vector<uint8_t>& samples, size_t maxBytes = kMaxSoundBytes);
