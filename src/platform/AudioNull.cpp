/*
 * Stands in for an audio device that has no output and runs on a clock the caller drives.
 * advance() moves the shared time and plays each stream's ring, while voices work out their play
 * position from that time only when asked. Samples, voices and streams each hold the shared
 * NullAudioCore, so it outlives the device, and their methods lock its one mutex. Constructors
 * expect the caller to hold it already. Options decide what open and the create calls answer, and
 * inspection methods report the committed listener, voice states, counters and the bytes a stream
 * has played.
 */
#include "platform/AudioNull.h"

#include "platform/AudioRing.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

class NullSample;
class NullVoice;
class NullStream;

}  // namespace

// The state every object of one null device shares; all of it under one mutex.
struct NullAudioCore {
    // The constructors of samples, voices and streams register under this lock without taking it,
    // since the create calls already hold it; locking again there would deadlock.
    std::mutex mutex;
    NullAudioDevice::Options options;
    // Device time in seconds; only advance() moves it, and voices measure how far they have played
    // against it.
    double now = 0.0;
    bool muted = false;
    int commits = 0;
    int samples = 0;          // live samples
    AudioListener listener;   // as last set
    // Copied from listener when a set is not deferred, or on commitDeferredSettings.
    AudioListener committed;  // as the output hears it
    // Filled by constructors and emptied by destructors, so they hold only live objects, in
    // creation order.
    std::vector<NullVoice*> voices;
    std::vector<NullStream*> streams;
};

namespace {

class NullSample : public AudioSample {
public:
    // The caller holds the core's mutex.
    NullSample(std::shared_ptr<NullAudioCore> core, const AudioFormat& format, uint32_t size)
        : core_(std::move(core)), format_(format), size_(size) {
        // No lock here because createSample holds it; the destructor has to lock for itself.
        ++core_->samples;
    }
    ~NullSample() override {
        std::lock_guard<std::mutex> guard(core_->mutex);
        --core_->samples;
    }
    const AudioFormat& format() const override { return format_; }
    uint32_t size() const override { return size_; }
    // Length in seconds, e.g. 44100 bytes at 88200 bytes per second is 0.5 s.
    double seconds() const { return static_cast<double>(size_) / format_.avgBytesPerSec; }

private:
    std::shared_ptr<NullAudioCore> core_;
    AudioFormat format_;
    uint32_t size_;
};

class NullVoice : public AudioVoice {
public:
    NullVoice(std::shared_ptr<NullAudioCore> core, std::shared_ptr<NullSample> sample)
        : core_(std::move(core)), sample_(std::move(sample)) {
        core_->voices.push_back(this);  // the caller holds the core's mutex
    }
    ~NullVoice() override {
        std::lock_guard<std::mutex> guard(core_->mutex);
        core_->voices.erase(std::find(core_->voices.begin(), core_->voices.end(), this));
    }

    void setVolume(int32_t volume) override {
        std::lock_guard<std::mutex> guard(core_->mutex);
        volume_ = volume;
    }
    // Stored as pending only; the committed position changes on commitDeferredSettings.
    void setPosition(const Vec3& position) override {
        std::lock_guard<std::mutex> guard(core_->mutex);
        pendingPosition_ = position;
    }
    void setVelocity(const Vec3& velocity) override {
        std::lock_guard<std::mutex> guard(core_->mutex);
        pendingVelocity_ = velocity;
    }
    void play(bool loop) override {
        std::lock_guard<std::mutex> guard(core_->mutex);
        // Settling first makes a voice that already ran to its end count as stopped, so this play
        // restarts it from now.
        settle();
        looping_ = loop;
        // If already playing, only the loop flag and this counter change; the start time is kept.
        ++plays_;
        if (!playing_) {
            playing_ = true;
            startedAt_ = core_->now;
        }
    }
    void stop() override {
        std::lock_guard<std::mutex> guard(core_->mutex);
        settle();
        if (playing_) {
            // Freezes where it got to, so a later play resumes from here.
            offset_ = cursor();
            playing_ = false;
        }
    }
    void rewind() override {
        std::lock_guard<std::mutex> guard(core_->mutex);
        settle();
        // Resets the start even when stopped; whether it plays is left unchanged.
        offset_ = 0;
        startedAt_ = core_->now;
    }
    bool isPlaying() override {
        std::lock_guard<std::mutex> guard(core_->mutex);
        settle();
        return playing_;
    }

    // Called with the core's mutex held.
    void commit() {
        position_ = pendingPosition_;
        velocity_ = pendingVelocity_;
    }
    NullAudioDevice::VoiceState state() {
        // Settled first so the reported playing flag matches the current time.
        settle();
        NullAudioDevice::VoiceState s;
        s.volume = volume_;
        s.position = position_;
        s.velocity = velocity_;
        s.playing = playing_;
        s.looping = looping_;
        s.plays = plays_;
        s.sampleSize = sample_->size();
        return s;
    }

private:
    // Seconds into the sample, while playing.
    double cursor() const {
        // E.g. offset 0, started at 1.0, now 3.5, looping length 1.0: at is 2.5, wrapped to 0.5.
        double at = offset_ + (core_->now - startedAt_);
        double length = sample_->seconds();
        if (looping_ && length > 0) at = std::fmod(at, length);
        return at;
    }
    // A voice that played once to its end stops there and is back at the start.
    void settle() {
        // E.g. length 0.5 s, started at 2.0, now 2.6: 0.6 >= 0.5, so it stops back at the start.
        if (playing_ && !looping_ && offset_ + (core_->now - startedAt_) >= sample_->seconds()) {
            playing_ = false;
            offset_ = 0;
        }
    }

    std::shared_ptr<NullAudioCore> core_;
    std::shared_ptr<NullSample> sample_;
    int32_t volume_ = 0;
    Vec3 position_, velocity_, pendingPosition_, pendingVelocity_;
    bool playing_ = false;
    bool looping_ = false;
    int plays_ = 0;
    double offset_ = 0;     // seconds into the sample when last started or stopped
    double startedAt_ = 0;  // device time of the last start
};

class NullStream : public NullAudioStream {
public:
    NullStream(std::shared_ptr<NullAudioCore> core, const AudioFormat& format, uint32_t size)
        : core_(std::move(core)), ring_(format, size) {
        core_->streams.push_back(this);  // the caller holds the core's mutex
    }
    ~NullStream() override {
        std::lock_guard<std::mutex> guard(core_->mutex);
        core_->streams.erase(std::find(core_->streams.begin(), core_->streams.end(), this));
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
        // Drops the fraction of a block left from before the jump, so it is not added to the new
        // position.
        carry_ = 0;
        return true;
    }
    bool lock(uint32_t offset, uint32_t bytes, Region& region) override {
        std::lock_guard<std::mutex> guard(core_->mutex);
        return ring_.lock(offset, bytes, region);
    }
    bool unlock(const Region&) override { return true; }
    void setVolume(int32_t volume) override {
        std::lock_guard<std::mutex> guard(core_->mutex);
        volume_ = volume;
    }
    void play(bool loop) override {
        std::lock_guard<std::mutex> guard(core_->mutex);
        ring_.start(loop);
        // Nothing plays yet; bytes leave the ring only on advance().
        playing_ = true;
    }
    void stop() override {
        std::lock_guard<std::mutex> guard(core_->mutex);
        playing_ = false;
    }
    bool isPlaying() override {
        std::lock_guard<std::mutex> guard(core_->mutex);
        return playing_;
    }

    int32_t volume() override {
        std::lock_guard<std::mutex> guard(core_->mutex);
        return volume_;
    }
    uint32_t cursor() override {
        std::lock_guard<std::mutex> guard(core_->mutex);
        return ring_.cursor();
    }
    std::vector<uint8_t> played() override {
        std::lock_guard<std::mutex> guard(core_->mutex);
        // Grows only while recording is on.
        return played_;
    }
    void setRecording(bool recording) override {
        std::lock_guard<std::mutex> guard(core_->mutex);
        recording_ = recording;
    }
    std::vector<uint8_t> ring() override {
        std::lock_guard<std::mutex> guard(core_->mutex);
        return ring_.bytes();
    }

    // Plays the bytes of the given time (in whole blocks) straight from the ring;
    // called with the core's mutex held. Notifications run here, so they never
    // outlive the stream. A ring played once stops at its end.
    void advance(double seconds) {
        if (!playing_) return;
        const AudioFormat& format = ring_.format();
        // E.g. 16-bit stereo at 44100 Hz is 176400 bytes per second with 4-byte blocks: 0.0101 s
        // gives 1781.64, bytes is 1781 and then 1780, and 1.64 is carried to the next call.
        carry_ += seconds * format.avgBytesPerSec;
        uint64_t bytes = static_cast<uint64_t>(carry_);
        bytes -= bytes % format.blockAlign;
        carry_ -= static_cast<double>(bytes);
        while (bytes > 0 && playing_) {
            // Each take is capped at the ring size, so a long step on a looping ring wraps several
            // times over this loop.
            AudioRing::Span span = ring_.take(static_cast<uint32_t>(std::min<uint64_t>(bytes, ring_.size())));
            if (recording_) played_.insert(played_.end(), span.data, span.data + span.size);
            bytes -= span.size;
            if (ring_.ended()) playing_ = false;
            // An empty span means nothing more can be taken, so stop rather than spin.
            if (span.size == 0) break;
        }
    }

private:
    std::shared_ptr<NullAudioCore> core_;
    AudioRing ring_;
    double carry_ = 0;
    int32_t volume_ = 0;
    bool playing_ = false;
    bool recording_ = false;
    std::vector<uint8_t> played_;
};

}  // namespace

// Default options.
NullAudioDevice::NullAudioDevice() : NullAudioDevice(Options()) {}

NullAudioDevice::NullAudioDevice(const Options& options) : core_(std::make_shared<NullAudioCore>()) {
    core_->options = options;
}

NullAudioDevice::~NullAudioDevice() = default;

std::vector<AudioDriver> NullAudioDevice::drivers() {
    std::lock_guard<std::mutex> guard(core_->mutex);
    return core_->options.drivers;
}

AudioOpenResult NullAudioDevice::open() {
    std::lock_guard<std::mutex> guard(core_->mutex);
    // Opens nothing; gives back the configured result, so callers can be tested on each outcome.
    return core_->options.openResult;
}

void NullAudioDevice::setListener(const AudioListener& listener, bool deferred) {
    std::lock_guard<std::mutex> guard(core_->mutex);
    core_->listener = listener;
    if (!deferred) core_->committed = listener;
}

AudioListener NullAudioDevice::listener() {
    std::lock_guard<std::mutex> guard(core_->mutex);
    return core_->listener;
}

void NullAudioDevice::commitDeferredSettings() {
    std::lock_guard<std::mutex> guard(core_->mutex);
    core_->committed = core_->listener;
    // Pending positions and velocities of every live voice become the ones reported.
    for (NullVoice* voice : core_->voices) voice->commit();
    ++core_->commits;
}

int NullAudioDevice::liveSamples() {
    std::lock_guard<std::mutex> guard(core_->mutex);
    return core_->samples;
}

void NullAudioDevice::setMuted(bool muted) {
    std::lock_guard<std::mutex> guard(core_->mutex);
    // Only recorded; streams and voices go on advancing while muted.
    core_->muted = muted;
}

std::shared_ptr<AudioSample> NullAudioDevice::createSample(const AudioFormat& format, const uint8_t*, size_t size) {
    std::lock_guard<std::mutex> guard(core_->mutex);
    // The sample data is never read; only its size is kept.
    if (core_->options.refuseSamples || !isPlayableFormat(format)) return nullptr;
    // Trimmed to whole blocks, e.g. 10 bytes with 4-byte blocks keeps 8; less than one block gives
    // 0 and fails.
    size -= size % format.blockAlign;
    if (size == 0 || size > UINT32_MAX) return nullptr;
    return std::make_shared<NullSample>(core_, format, static_cast<uint32_t>(size));
}

std::unique_ptr<AudioVoice> NullAudioDevice::createVoice(const std::shared_ptr<AudioSample>& sample) {
    // A sample made by another kind of device casts to null and is refused.
    auto own = std::dynamic_pointer_cast<NullSample>(sample);
    std::lock_guard<std::mutex> guard(core_->mutex);
    if (!own) return nullptr;
    int limit = core_->options.voiceLimit;
    // A negative limit means no limit; e.g. with a limit of 2 and two live voices, the third is
    // refused.
    if (limit >= 0 && static_cast<int>(core_->voices.size()) >= limit) return nullptr;
    return std::make_unique<NullVoice>(core_, std::move(own));
}

std::unique_ptr<AudioStream> NullAudioDevice::createStream(const AudioFormat& format, uint32_t size) {
    std::lock_guard<std::mutex> guard(core_->mutex);
    uint32_t usable = AudioRing::usableSize(format, size);
    if (core_->options.refuseStreams || usable == 0) return nullptr;
    return std::make_unique<NullStream>(core_, format, usable);
}

void NullAudioDevice::advance(double seconds) {
    std::lock_guard<std::mutex> guard(core_->mutex);
    // Written as a negation so zero, negative and NaN steps all do nothing.
    if (!(seconds > 0)) return;
    core_->now += seconds;
    // Streams play under the lock, so their notifications run while it is held.
    for (NullStream* stream : core_->streams) stream->advance(seconds);
}

double NullAudioDevice::now() {
    std::lock_guard<std::mutex> guard(core_->mutex);
    return core_->now;
}

void NullAudioDevice::setOptions(const Options& options) {
    std::lock_guard<std::mutex> guard(core_->mutex);
    // Affects later open and create calls; existing objects are kept.
    core_->options = options;
}

bool NullAudioDevice::muted() {
    std::lock_guard<std::mutex> guard(core_->mutex);
    return core_->muted;
}

AudioListener NullAudioDevice::committedListener() {
    std::lock_guard<std::mutex> guard(core_->mutex);
    return core_->committed;
}

std::vector<NullAudioDevice::VoiceState> NullAudioDevice::voices() {
    std::lock_guard<std::mutex> guard(core_->mutex);
    std::vector<VoiceState> states;
    // Each voice is settled against the current time before its state is copied.
    for (NullVoice* voice : core_->voices) states.push_back(voice->state());
    return states;
}

int NullAudioDevice::commits() {
    std::lock_guard<std::mutex> guard(core_->mutex);
    return core_->commits;
}
