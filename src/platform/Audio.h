// The sound output service: a device with one 3D listener, static sample buffers,
// positioned voices that play a sample's data without copying it, and streaming
// ring buffers that call back each time the play cursor passes a marked position.
//
// The game's own conventions hold on this side: volumes are in hundredths of a
// decibel (0 is full volume, -10000 silence) and 3D vectors are the game's Vec3 in
// its left-handed coordinates. Each backend converts at its boundary.
//
// Backends: createOpenALAudioDevice() (AudioAL.cpp, library tessara_platform_native)
// and NullAudioDevice (AudioNull.h), which needs no sound card and is driven by a
// clock the caller advances.
#pragma once

#include "core/Math.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// The layout of PCM data (the fields of a WAVEFORMATEX).
struct AudioFormat {
    uint16_t formatTag = 1;  // 1: integer PCM
    uint16_t channels = 0;
    uint32_t samplesPerSec = 0;
    uint32_t avgBytesPerSec = 0;
    uint16_t blockAlign = 0;
    uint16_t bitsPerSample = 0;
    uint16_t extraSize = 0;

    bool operator==(const AudioFormat& o) const = default;
};

// Integer PCM with the derived block size and byte rate filled in.
AudioFormat pcmFormat(uint16_t channels, uint32_t samplesPerSec, uint16_t bitsPerSample);

// True for the layouts every backend plays: PCM, 1 or 2 channels, 8 or 16 bits,
// a consistent block size and a sample rate between 1000 and 384000.
bool isPlayableFormat(const AudioFormat& format);

// The listener, in game coordinates (left-handed: +x right, +y up, +z forward).
struct AudioListener {
    Vec3 position;
    Vec3 velocity;
    Vec3 front{0, 0, 1};
    Vec3 top{0, 1, 0};
    // Game units per metre for the Doppler effect, attenuation per distance, Doppler strength.
    float distanceFactor = 1.0f;
    float rolloffFactor = 1.0f;
    float dopplerFactor = 1.0f;

    bool operator==(const AudioListener& o) const = default;
};

constexpr int32_t kAudioVolumeMax = 0;
// The game's volume scale ends here: a volume slider at 0 means silence.
constexpr int32_t kAudioVolumeSilent = -5000;
constexpr int32_t kAudioVolumeMin = -10000;

// A volume in hundredths of a decibel as a linear gain: 10^(volume / 2000), and
// 0 at or below kAudioVolumeSilent.
float audioGain(int32_t volume);

// PCM data held by the device, played by voices.
class AudioSample {
public:
    virtual ~AudioSample() = default;
    virtual const AudioFormat& format() const = 0;
    virtual uint32_t size() const = 0;
};

// One positioned playback of a sample, with its own position, volume and cursor.
class AudioVoice {
public:
    virtual ~AudioVoice() = default;
    virtual void setVolume(int32_t volume) = 0;
    // Position and velocity take effect at the device's next commitDeferredSettings.
    virtual void setPosition(const Vec3& position) = 0;
    virtual void setVelocity(const Vec3& velocity) = 0;
    // Starts playing from the current position, once or looping; a playing voice
    // keeps its position and only takes the new looping flag.
    virtual void play(bool loop) = 0;
    // Stops and keeps the position, so that play continues from there. A voice that
    // played to its end is back at the start.
    virtual void stop() = 0;
    // Moves the position to the start; a playing voice goes on playing from there.
    virtual void rewind() = 0;
    virtual bool isPlaying() = 0;
};

// A ring of bytes played in a loop; the caller refills the part already played.
class AudioStream {
public:
    // The bytes of a locked range: two pieces where the range wraps around the end.
    struct Region {
        uint8_t* first = nullptr;
        uint32_t firstSize = 0;
        uint8_t* second = nullptr;
        uint32_t secondSize = 0;
    };

    virtual ~AudioStream() = default;
    virtual const AudioFormat& format() const = 0;
    virtual uint32_t size() const = 0;
    // Calls notify each time the play cursor passes one of the byte positions. notify
    // runs on the device's own thread and must only wake someone up.
    virtual bool setNotifications(const std::vector<uint32_t>& positions, std::function<void()> notify) = 0;
    // The play cursor: the bytes before it (back to the last refill) have been taken
    // by the output and may be written again.
    virtual bool getCurrentPosition(uint32_t& play) = 0;
    virtual bool setCurrentPosition(uint32_t position) = 0;
    // Gives write access to bytes [offset, offset + bytes) of the ring, wrapping.
    virtual bool lock(uint32_t offset, uint32_t bytes, Region& region) = 0;
    virtual bool unlock(const Region& region) = 0;
    virtual void setVolume(int32_t volume) = 0;
    virtual void play(bool loop) = 0;
    virtual void stop() = 0;
    virtual bool isPlaying() = 0;
};

struct AudioDriver {
    std::string description;
    std::string module;
};

// How opening the output went; each failure names the step that failed.
enum class AudioOpenResult {
    Ok,
    NoDevice,    // no output device could be opened
    NoContext,   // the device refused a mixing context for this program
    NoOutput,    // the context could not be made the current output
    NoListener,  // the listener could not be set up
};

class AudioDevice {
public:
    virtual ~AudioDevice() = default;

    // The outputs this system offers, for the log.
    virtual std::vector<AudioDriver> drivers() = 0;
    // Opens the default output; nothing else may be called unless this answers Ok.
    virtual AudioOpenResult open() = 0;

    // Sets every listener parameter, at once or at the next commitDeferredSettings.
    virtual void setListener(const AudioListener& listener, bool deferred) = 0;
    // The listener as last set (deferred changes included).
    virtual AudioListener listener() = 0;
    // Applies the deferred listener and voice positions together.
    virtual void commitDeferredSettings() = 0;
    // Silences all output (while the game's window is minimised) or lets it through again.
    virtual void setMuted(bool muted) = 0;

    // Null when the format is not playable, the data is empty or the device refuses.
    virtual std::shared_ptr<AudioSample> createSample(const AudioFormat& format, const uint8_t* data, size_t size) = 0;
    // A stopped voice at the origin at full volume; null when the device has no voice left.
    virtual std::unique_ptr<AudioVoice> createVoice(const std::shared_ptr<AudioSample>& sample) = 0;
    // A stopped, silent ring of the given size (rounded down to whole blocks); null
    // when the format is not playable or the device refuses.
    virtual std::unique_ptr<AudioStream> createStream(const AudioFormat& format, uint32_t size) = 0;
};

// The system's sound output through OpenAL Soft. Defined only in
// tessara_platform_native; the headless libraries never call it.
std::unique_ptr<AudioDevice> createOpenALAudioDevice();
