// The sound device on OpenAL Soft.
//
// Samples are AL buffers; a voice is an AL source on a sample's buffer, so voices
// share the data. A stream keeps its ring in memory and a pump thread hands it to
// an AL source in short chunks through a small queue of AL buffers; the play
// cursor the game sees is the position up to which the ring has been handed over,
// and the notifications fire when it passes their marks.
//
// Conversions at this boundary: volumes in hundredths of a decibel become gains,
// and vectors flip z, since the game is left-handed and OpenAL right-handed.
#include "platform/Audio.h"
#include "platform/AudioRing.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <AL/efx.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

namespace {

class ALVoiceImpl;
class ALStreamImpl;

// Chunks a stream hands to OpenAL at a time, and how long each one lasts.
constexpr int kStreamBuffers = 4;
constexpr uint32_t kChunksPerSecond = 20;
constexpr auto kPumpPeriod = std::chrono::milliseconds(10);

// Speed of sound in metres per second; the listener's distance factor turns it into game units.
constexpr float kSpeedOfSound = 343.3f;

ALenum alFormat(const AudioFormat& format) {
    if (format.channels == 1) return format.bitsPerSample == 8 ? AL_FORMAT_MONO8 : AL_FORMAT_MONO16;
    return format.bitsPerSample == 8 ? AL_FORMAT_STEREO8 : AL_FORMAT_STEREO16;
}

void setVector(ALuint source, ALenum param, const Vec3& v) { alSource3f(source, param, v.x, v.y, -v.z); }

// Everything one open device shares. Each sample, voice and stream holds it, so
// the context lives until the last of them is gone. Every AL call runs under mutex.
struct ALCore {
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    std::mutex mutex;
    AudioListener listener;  // as last set
    AudioListener heard;     // as applied to OpenAL
    bool muted = false;
    std::vector<ALVoiceImpl*> voices;
    std::vector<ALStreamImpl*> streams;
    std::thread pump;
    std::condition_variable wake;
    bool quit = false;

    ~ALCore() {
        {
            std::lock_guard<std::mutex> guard(mutex);
            quit = true;
        }
        wake.notify_all();
        if (pump.joinable()) pump.join();
        if (context) {
            alcMakeContextCurrent(nullptr);
            alcDestroyContext(context);
        }
        if (device) alcCloseDevice(device);
    }

    void applyListener();  // with mutex held
    void runPump();
};

class ALSampleImpl : public AudioSample {
public:
    ALSampleImpl(std::shared_ptr<ALCore> core, const AudioFormat& format, uint32_t size, ALuint buffer)
        : core_(std::move(core)), format_(format), size_(size), buffer_(buffer) {}
    ~ALSampleImpl() override {
        std::lock_guard<std::mutex> guard(core_->mutex);
        alDeleteBuffers(1, &buffer_);
    }
    const AudioFormat& format() const override { return format_; }
    uint32_t size() const override { return size_; }
    ALuint buffer() const { return buffer_; }

private:
    std::shared_ptr<ALCore> core_;
    AudioFormat format_;
    uint32_t size_;
    ALuint buffer_;
};

class ALVoiceImpl : public AudioVoice {
public:
    // Called with the core's mutex held and a fresh source on the sample's buffer.
    ALVoiceImpl(std::shared_ptr<ALCore> core, std::shared_ptr<ALSampleImpl> sample, ALuint source)
        : core_(std::move(core)), sample_(std::move(sample)), source_(source) {
        alSourcef(source_, AL_REFERENCE_DISTANCE, 1.0f);
        alSourcef(source_, AL_MAX_DISTANCE, 1.0e9f);
        alSourcef(source_, AL_ROLLOFF_FACTOR, core_->heard.rolloffFactor);
        core_->voices.push_back(this);
    }
    ~ALVoiceImpl() override {
        std::lock_guard<std::mutex> guard(core_->mutex);
        core_->voices.erase(std::find(core_->voices.begin(), core_->voices.end(), this));
        alSourceStop(source_);
        alDeleteSources(1, &source_);
    }

    void setVolume(int32_t volume) override {
        std::lock_guard<std::mutex> guard(core_->mutex);
        alSourcef(source_, AL_GAIN, audioGain(volume));
    }
    void setPosition(const Vec3& position) override {
        std::lock_guard<std::mutex> guard(core_->mutex);
        position_ = position;
        pending_ = true;
    }
    void setVelocity(const Vec3& velocity) override {
        std::lock_guard<std::mutex> guard(core_->mutex);
        velocity_ = velocity;
        pending_ = true;
    }
    void play(bool loop) override {
        std::lock_guard<std::mutex> guard(core_->mutex);
        alSourcei(source_, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
        if (state() != AL_PLAYING) alSourcePlay(source_);
    }
    void stop() override {
        std::lock_guard<std::mutex> guard(core_->mutex);
        if (state() == AL_PLAYING) alSourcePause(source_);
    }
    void rewind() override {
        std::lock_guard<std::mutex> guard(core_->mutex);
        ALint s = state();
        if (s == AL_PLAYING)
            alSourcei(source_, AL_SAMPLE_OFFSET, 0);
        else if (s == AL_PAUSED)
            alSourceRewind(source_);
    }
    bool isPlaying() override {
        std::lock_guard<std::mutex> guard(core_->mutex);
        return state() == AL_PLAYING;
    }

    // With the core's mutex held.
    void commit() {
        if (pending_) {
            setVector(source_, AL_POSITION, position_);
            setVector(source_, AL_VELOCITY, velocity_);
            pending_ = false;
        }
    }
    void setRolloff(float rolloff) { alSourcef(source_, AL_ROLLOFF_FACTOR, rolloff); }

private:
    ALint state() {
        ALint s = AL_STOPPED;
        alGetSourcei(source_, AL_SOURCE_STATE, &s);
        return s;
    }

    std::shared_ptr<ALCore> core_;
    std::shared_ptr<ALSampleImpl> sample_;
    ALuint source_;
    Vec3 position_, velocity_;
    bool pending_ = false;
};

class ALStreamImpl : public AudioStream {
public:
    // Called with the core's mutex held, with a fresh source and its buffers.
    ALStreamImpl(std::shared_ptr<ALCore> core, const AudioFormat& format, uint32_t size, ALuint source,
                 const ALuint (&buffers)[kStreamBuffers])
        : core_(std::move(core)), ring_(format, size), source_(source) {
        for (ALuint b : buffers) {
            buffers_.push_back(b);
            free_.push_back(b);
        }
        uint32_t block = format.blockAlign;
        chunk_ = format.avgBytesPerSec / kChunksPerSecond / block * block;
        chunk_ = std::clamp<uint32_t>(chunk_, block, std::max<uint32_t>(block, size / 4 / block * block));
        // Music is not positioned: it sits on the listener and does not fade with distance.
        alSourcei(source_, AL_SOURCE_RELATIVE, AL_TRUE);
        alSource3f(source_, AL_POSITION, 0, 0, 0);
        alSourcef(source_, AL_ROLLOFF_FACTOR, 0.0f);
        core_->streams.push_back(this);
    }
    ~ALStreamImpl() override {
        std::lock_guard<std::mutex> guard(core_->mutex);
        core_->streams.erase(std::find(core_->streams.begin(), core_->streams.end(), this));
        detach();
        alDeleteSources(1, &source_);
        alDeleteBuffers(static_cast<ALsizei>(buffers_.size()), buffers_.data());
    }

    const AudioFormat& format() const override { return ring_.format(); }
    uint32_t size() const override { return ring_.size(); }

    bool setNotifications(const std::vector<uint32_t>& positions, std::function<void()> notify) override {
        std::lock_guard<std::mutex> guard(core_->mutex);
        return ring_.setMarks(positions, std::move(notify));
    }
    bool getCurrentPosition(uint32_t& play) override {
        std::lock_guard<std::mutex> guard(core_->mutex);
        play = ring_.cursor();
        return true;
    }
    bool setCurrentPosition(uint32_t position) override {
        std::lock_guard<std::mutex> guard(core_->mutex);
        if (!ring_.setCursor(position)) return false;
        detach();
        service();
        return true;
    }
    bool lock(uint32_t offset, uint32_t bytes, Region& region) override {
        std::lock_guard<std::mutex> guard(core_->mutex);
        return ring_.lock(offset, bytes, region);
    }
    bool unlock(const Region&) override { return true; }
    void setVolume(int32_t volume) override {
        std::lock_guard<std::mutex> guard(core_->mutex);
        alSourcef(source_, AL_GAIN, audioGain(volume));
    }
    void play(bool loop) override {
        std::lock_guard<std::mutex> guard(core_->mutex);
        ring_.start(loop);
        playing_ = true;
        service();
    }
    void stop() override {
        std::lock_guard<std::mutex> guard(core_->mutex);
        playing_ = false;
        detach();
    }
    bool isPlaying() override {
        std::lock_guard<std::mutex> guard(core_->mutex);
        return playing_;
    }

    // Hands the next chunks of the ring to OpenAL and keeps the source running;
    // with the core's mutex held (the pump calls it every few milliseconds).
    void service() {
        if (!playing_) return;
        ALint processed = 0;
        alGetSourcei(source_, AL_BUFFERS_PROCESSED, &processed);
        while (processed-- > 0) {
            ALuint b = 0;
            alSourceUnqueueBuffers(source_, 1, &b);
            free_.push_back(b);
        }
        const AudioFormat& format = ring_.format();
        while (!free_.empty()) {
            AudioRing::Span span = ring_.take(chunk_);
            if (span.size == 0) break;
            ALuint b = free_.back();
            free_.pop_back();
            alBufferData(b, alFormat(format), span.data, static_cast<ALsizei>(span.size),
                         static_cast<ALsizei>(format.samplesPerSec));
            alSourceQueueBuffers(source_, 1, &b);
        }
        ALint queued = 0, state = AL_STOPPED;
        alGetSourcei(source_, AL_BUFFERS_QUEUED, &queued);
        alGetSourcei(source_, AL_SOURCE_STATE, &state);
        if (state != AL_PLAYING) {
            // Started, or starved for a moment: go on with what is queued.
            if (queued > 0)
                alSourcePlay(source_);
            else if (ring_.ended())
                playing_ = false;
        }
    }

private:
    // Stops the source and takes every queued buffer back.
    void detach() {
        alSourceStop(source_);
        alSourcei(source_, AL_BUFFER, 0);
        free_ = buffers_;
    }

    std::shared_ptr<ALCore> core_;
    AudioRing ring_;
    ALuint source_;
    std::vector<ALuint> buffers_;
    std::vector<ALuint> free_;
    uint32_t chunk_ = 0;
    bool playing_ = false;
};

void ALCore::applyListener() {
    const AudioListener& l = listener;
    alListener3f(AL_POSITION, l.position.x, l.position.y, -l.position.z);
    alListener3f(AL_VELOCITY, l.velocity.x, l.velocity.y, -l.velocity.z);
    ALfloat orientation[6] = {l.front.x, l.front.y, -l.front.z, l.top.x, l.top.y, -l.top.z};
    alListenerfv(AL_ORIENTATION, orientation);
    alDopplerFactor(std::max(0.0f, l.dopplerFactor));
    float distance = std::clamp(l.distanceFactor, 1.0e-4f, 1.0e4f);
    alSpeedOfSound(kSpeedOfSound / distance);
    if (l.rolloffFactor != heard.rolloffFactor)
        for (ALVoiceImpl* voice : voices) voice->setRolloff(std::max(0.0f, l.rolloffFactor));
    heard = l;
}

void ALCore::runPump() {
    std::unique_lock<std::mutex> guard(mutex);
    while (!quit) {
        wake.wait_for(guard, kPumpPeriod);
        if (muted) wake.wait(guard, [this] { return quit || !muted; });
        if (quit) break;
        for (ALStreamImpl* stream : streams) stream->service();
    }
}

class ALDevice : public AudioDevice {
public:
    ALDevice() : core_(std::make_shared<ALCore>()) {}

    std::vector<AudioDriver> drivers() override {
        std::vector<AudioDriver> list;
        bool all = alcIsExtensionPresent(nullptr, "ALC_ENUMERATE_ALL_EXT") == ALC_TRUE;
        const ALCchar* names = alcGetString(nullptr, all ? ALC_ALL_DEVICES_SPECIFIER : ALC_DEVICE_SPECIFIER);
        for (const ALCchar* name = names; name && *name; name += std::strlen(name) + 1)
            list.push_back({name, "OpenAL Soft"});
        return list;
    }

    AudioOpenResult open() override {
        std::lock_guard<std::mutex> guard(core_->mutex);
        if (core_->context) return AudioOpenResult::Ok;
        core_->device = alcOpenDevice(nullptr);
        if (!core_->device) return AudioOpenResult::NoDevice;
        // No effect sends are used: voices made without them are smaller (0.75 MiB
        // less for OpenAL Soft's 256 voices).
        const ALCint attributes[] = {ALC_MAX_AUXILIARY_SENDS, 0, 0};
        core_->context = alcCreateContext(core_->device, attributes);
        if (!core_->context) return AudioOpenResult::NoContext;
        if (alcMakeContextCurrent(core_->context) != ALC_TRUE) return AudioOpenResult::NoOutput;
        alGetError();
        alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
        core_->applyListener();
        alListenerf(AL_GAIN, 1.0f);
        if (alGetError() != AL_NO_ERROR) return AudioOpenResult::NoListener;
        ALCore* core = core_.get();
        core_->pump = std::thread([core] { core->runPump(); });
        return AudioOpenResult::Ok;
    }

    void setListener(const AudioListener& listener, bool deferred) override {
        std::lock_guard<std::mutex> guard(core_->mutex);
        core_->listener = listener;
        if (!deferred && core_->context) core_->applyListener();
    }
    AudioListener listener() override {
        std::lock_guard<std::mutex> guard(core_->mutex);
        return core_->listener;
    }
    void commitDeferredSettings() override {
        std::lock_guard<std::mutex> guard(core_->mutex);
        if (!core_->context) return;
        core_->applyListener();
        for (ALVoiceImpl* voice : core_->voices) voice->commit();
    }
    void setMuted(bool muted) override {
        {
            std::lock_guard<std::mutex> guard(core_->mutex);
            core_->muted = muted;
            if (core_->context) alListenerf(AL_GAIN, muted ? 0.0f : 1.0f);
            // A muted device also stops mixing (where the driver can), so a
            // minimised game costs next to no CPU; the pump rests meanwhile.
            if (core_->device && alcIsExtensionPresent(core_->device, "ALC_SOFT_pause_device")) {
                auto pause =
                    reinterpret_cast<LPALCDEVICEPAUSESOFT>(alcGetProcAddress(core_->device, "alcDevicePauseSOFT"));
                auto resume =
                    reinterpret_cast<LPALCDEVICERESUMESOFT>(alcGetProcAddress(core_->device, "alcDeviceResumeSOFT"));
                if (pause && resume) muted ? pause(core_->device) : resume(core_->device);
            }
        }
        core_->wake.notify_all();
    }

    std::shared_ptr<AudioSample> createSample(const AudioFormat& format, const uint8_t* data, size_t size) override {
        if (!isPlayableFormat(format)) return nullptr;
        size -= size % format.blockAlign;
        if (size == 0 || size > 0x7FFFFFFF) return nullptr;
        std::lock_guard<std::mutex> guard(core_->mutex);
        if (!core_->context) return nullptr;
        alGetError();
        ALuint buffer = 0;
        alGenBuffers(1, &buffer);
        if (alGetError() != AL_NO_ERROR) return nullptr;
        alBufferData(buffer, alFormat(format), data, static_cast<ALsizei>(size),
                     static_cast<ALsizei>(format.samplesPerSec));
        if (alGetError() != AL_NO_ERROR) {
            alDeleteBuffers(1, &buffer);
            return nullptr;
        }
        return std::make_shared<ALSampleImpl>(core_, format, static_cast<uint32_t>(size), buffer);
    }

    std::unique_ptr<AudioVoice> createVoice(const std::shared_ptr<AudioSample>& sample) override {
        auto own = std::dynamic_pointer_cast<ALSampleImpl>(sample);
        if (!own) return nullptr;
        std::lock_guard<std::mutex> guard(core_->mutex);
        if (!core_->context) return nullptr;
        alGetError();
        ALuint source = 0;
        alGenSources(1, &source);
        if (alGetError() != AL_NO_ERROR) return nullptr;
        alSourcei(source, AL_BUFFER, static_cast<ALint>(own->buffer()));
        if (alGetError() != AL_NO_ERROR) {
            alDeleteSources(1, &source);
            return nullptr;
        }
        return std::make_unique<ALVoiceImpl>(core_, std::move(own), source);
    }

    std::unique_ptr<AudioStream> createStream(const AudioFormat& format, uint32_t size) override {
        uint32_t usable = AudioRing::usableSize(format, size);
        if (usable == 0) return nullptr;
        std::lock_guard<std::mutex> guard(core_->mutex);
        if (!core_->context) return nullptr;
        alGetError();
        ALuint source = 0;
        alGenSources(1, &source);
        if (alGetError() != AL_NO_ERROR) return nullptr;
        ALuint buffers[kStreamBuffers] = {};
        alGenBuffers(kStreamBuffers, buffers);
        if (alGetError() != AL_NO_ERROR) {
            alDeleteSources(1, &source);
            return nullptr;
        }
        return std::make_unique<ALStreamImpl>(core_, format, usable, source, buffers);
    }

private:
    std::shared_ptr<ALCore> core_;
};

}  // namespace

std::unique_ptr<AudioDevice> createOpenALAudioDevice() { return std::make_unique<ALDevice>(); }
