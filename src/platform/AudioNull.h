// The silent sound device: plays nothing, but keeps time like a real one, so that
// headless tests can ask whether a voice is still playing, where a stream's play
// cursor is, and which bytes a stream has played. Its clock moves only when the
// owner calls advance(); every call is safe from any thread.
#pragma once

#include "platform/Audio.h"

#include <memory>
#include <mutex>

struct NullAudioCore;

class NullAudioDevice : public AudioDevice {
public:
    struct Options {
        // What open() answers, to test each way a sound device can fail.
        AudioOpenResult openResult = AudioOpenResult::Ok;
        std::vector<AudioDriver> drivers = {{"Null Output", "null"}};
        // createVoice answers null once this many voices exist (-1: no limit).
        int voiceLimit = -1;
        bool refuseSamples = false;
        bool refuseStreams = false;
    };

    // What a test can see of one voice.
    struct VoiceState {
        int32_t volume = 0;
        Vec3 position;  // as committed
        Vec3 velocity;  // as committed
        bool playing = false;
        bool looping = false;
        int plays = 0;  // play calls that started or continued the voice
        uint32_t sampleSize = 0;
    };

    NullAudioDevice();
    explicit NullAudioDevice(const Options& options);
    ~NullAudioDevice() override;

    std::vector<AudioDriver> drivers() override;
    AudioOpenResult open() override;
    void setListener(const AudioListener& listener, bool deferred) override;
    AudioListener listener() override;
    void commitDeferredSettings() override;
    void setMuted(bool muted) override;
    std::shared_ptr<AudioSample> createSample(const AudioFormat& format, const uint8_t* data, size_t size) override;
    std::unique_ptr<AudioVoice> createVoice(const std::shared_ptr<AudioSample>& sample) override;
    std::unique_ptr<AudioStream> createStream(const AudioFormat& format, uint32_t size) override;

    // Moves the clock: voices play on and stop at their end, stream cursors move
    // in whole blocks and call their notifications as they pass the marks.
    void advance(double seconds);
    double now();

    void setOptions(const Options& options);
    bool muted();
    // The listener as the last commit (or immediate set) left it.
    AudioListener committedListener();
    // Every live voice, in creation order.
    std::vector<VoiceState> voices();
    int commits();
    // Samples created and not yet freed.
    int liveSamples();

private:
    std::shared_ptr<NullAudioCore> core_;
};

// A stream of the null device; tests reach it through a dynamic_cast.
class NullAudioStream : public AudioStream {
public:
    virtual int32_t volume() = 0;
    virtual uint32_t cursor() = 0;
    // Every byte the cursor has passed while playing, in order (kept when recording).
    virtual std::vector<uint8_t> played() = 0;
    virtual void setRecording(bool recording) = 0;
    // A copy of the ring's bytes.
    virtual std::vector<uint8_t> ring() = 0;
};
