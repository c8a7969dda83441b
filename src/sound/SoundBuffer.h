// Sound effects: a buffer holds one decoded WAV or OGG file, a source plays a
// buffer's data at a point in space, and a set hands out free sources for one
// effect, alternating between its recorded variants. Sets share one buffer per
// file, and a buffer keeps its decoded samples only until the device has them.
#pragma once

#include "sound/Sound.h"

#include <memory>
#include <string>
#include <vector>

// One sound file decoded in full into 16-bit (or 8-bit WAV) PCM. The decoded
// samples stay here only while no device holds them: once the device has its
// copy they are freed, and a device opened again later gets the file decoded
// anew.
class YSoundBuffer : public YSoundResource {
public:
    YSoundBuffer() = default;
    ~YSoundBuffer() override;

    // The buffer of a sound file for the sound system in force: while anyone
    // holds it, every call naming the same file (by its resolved path) gets the
    // same buffer, decoded once, with one device sample. Raises what open raises.
    static std::shared_ptr<YSoundBuffer> shared(const std::string& fileName);

    // Reads a ".wav" or ".ogg" file (the extension in any case). Raises SoundError:
    // "SoundBuffer already opened." when it holds device data already,
    // "Invalid filename: NAME" without an extension, "Unknown file type: NAME",
    // and the errors of the WAV and OGG readers.
    void open(const std::string& fileName);

    // Gives the device the samples, decoding the file again when they were
    // freed; raises the reader's SoundError when the file has become unreadable.
    void Load() override;
    void Unload() override;

    const AudioFormat& format() const { return format_; }
    // The decoded samples while no device holds them, else empty.
    const std::vector<uint8_t>& samples() const { return samples_; }
    // The decoded length in bytes, wherever the samples are.
    size_t byteSize() const { return byteSize_; }
    const std::string& fileName() const { return fileName_; }
    // The device's copy of the samples, or null.
    const std::shared_ptr<AudioSample>& sample() const { return sample_; }

private:
    // Decodes the file by its extension; raises open's errors.
    static void decode(const std::string& fileName, AudioFormat& format, std::vector<uint8_t>& samples);

    AudioFormat format_;
    std::vector<uint8_t> samples_;
    size_t byteSize_ = 0;
    std::string fileName_;
    std::shared_ptr<AudioSample> sample_;
    // The shared buffers' key (the resolved path); empty for a buffer of its own.
    std::string sharedKey_;
};

// One positioned playback of a buffer; many sources share one buffer's data.
class YSoundSource : public YSoundResource {
public:
    // The buffer is not owned and must outlive the source.
    explicit YSoundSource(YSoundBuffer* sound);
    ~YSoundSource() override;

    // Gets a voice on the buffer's device data; raises "Could create SoundSource"
    // when the device has none left. The constructor catches and logs that; the
    // source is then silent until a play finds a voice free again.
    void Load() override;
    void Unload() override;

    // Queues the source; it starts at the next updateSound. A source without a voice
    // asks the device for one first; nothing without device data.
    void play(bool loop = false);
    // Stops and keeps the position: play continues from there. rewind goes to the start.
    void stop();
    void rewind();
    // True while queued or playing.
    bool isPlaying();

    // In game coordinates; they take effect at the next updateSound.
    void setPosition(const Vec3& position);
    void setVelocity(const Vec3& velocity);
    // Own volume 0..1 (clamped like the effects volume), on top of the effects volume.
    void setVolume(float volume);
    float volume() const { return volume_; }
    void applyVolume();

    bool hasVoice() const { return voice_ != nullptr; }
    bool isPending() const { return playPending_; }
    YSoundBuffer* sound() const { return sound_; }

private:
    friend class SoundSystem;

    YSoundBuffer* sound_;
    std::unique_ptr<AudioVoice> voice_;
    // Kept for a voice gained later.
    Vec3 position_, velocity_;
    float volume_ = 1.0f;
    bool looping_ = false;
    bool playPending_ = false;
};

// One effect with its recorded variants and a pool of sources that grows on demand.
class YSoundSet {
public:
    YSoundSet() = default;
    ~YSoundSet();
    YSoundSet(const YSoundSet&) = delete;
    YSoundSet& operator=(const YSoundSet&) = delete;

    // Adds one variant, sharing the file's buffer with every other set that
    // names it; a file that cannot be read is logged and left out.
    bool addVariant(const std::string& fileName);

    // A free source (not queued and not playing), searched from a random start;
    // when all are busy, a new one on the next variant in turn. Null without variants.
    YSoundSource* getSource();
    bool isAnyPlaying();

    int variantCount() const { return static_cast<int>(variants_.size()); }
    int sourceCount() const { return static_cast<int>(sources_.size()); }
    YSoundSource* source(int index) const { return sources_[index].get(); }
    YSoundBuffer* variant(int index) const { return variants_[index].get(); }

private:
    std::vector<std::shared_ptr<YSoundBuffer>> variants_;
    std::vector<std::unique_ptr<YSoundSource>> sources_;
    int nextVariant_ = 0;
    uint32_t searchStart_ = 0;
};
