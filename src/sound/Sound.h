// The process-wide sound system: the output device with its 3D listener, the
// global volumes, the registry of sound objects that get their device objects
// when the device opens and drop them when it closes, and the once-per-frame
// update that commits 3D changes and starts the sounds queued since the last frame.
//
// Without an open device every operation is a no-op: sound objects keep only
// what they need to get their device objects later (sound buffers their file's
// name, or the decoded data not yet given to a device), and the game runs
// silently.
//
// Threads: everything here runs on the main thread, except what YSoundStream and
// YMusicPlayer say about their own threads. Sound objects are created and
// destroyed on the main thread.
#pragma once

#include "core/Service.h"
#include "platform/Audio.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

// An error of the sound system, carrying its message text.
class SoundError : public std::runtime_error {
public:
    explicit SoundError(const std::string& message) : std::runtime_error(message) {}
};

class SoundSystem;
class YSoundBuffer;
class YSoundSource;
class YSoundStream;

// Base of every object that holds device objects: created before or after the
// device opens, it gets them in Load and drops them in Unload. Construction
// enters the registry of the sound system in force, destruction leaves it.
class YSoundResource {
public:
    YSoundResource();
    virtual ~YSoundResource();
    YSoundResource(const YSoundResource&) = delete;
    YSoundResource& operator=(const YSoundResource&) = delete;

    virtual void Load() = 0;
    virtual void Unload() = 0;

    // The system the object registered with.
    SoundSystem& soundSystem() const { return system_; }

private:
    SoundSystem& system_;
};

// The sound system: the open device, the listener, the global volumes, the
// registry of sound objects and the queue of plays for the next update. One is
// in force for the process (gSound()); a test puts a fresh one in force through
// SoundService. Every sound object belongs to the system in force when it was
// made, and that system must outlive it.
class SoundSystem {
public:
    SoundSystem();
    // Drops the device objects and the device if it is still open (without a log
    // line: at the end of the process the log may be gone already).
    ~SoundSystem();
    SoundSystem(const SoundSystem&) = delete;
    SoundSystem& operator=(const SoundSystem&) = delete;

    // Opens the output: logs the drivers, opens the device and sets the listener,
    // then gives every registered sound object its device objects. Raises
    // SoundError with "Could not create DirectSound object." (no output device),
    // "DS8::SetCooperativeLevel error." (no mixing context), "Could not create
    // Primary DirectSoundBuffer." (no current output) or
    // "QueryInterface::IID_IDirectSound3DListener error." (no listener); the
    // device is then not kept.
    void init(std::shared_ptr<AudioDevice> device);
    // init for the game: on failure logs "Sound disabled: " with the reason and
    // returns false, and the game goes on without sound.
    bool start(std::shared_ptr<AudioDevice> device);
    // Drops every device object and closes the device; a device opened later
    // gets the sound files decoded again.
    // The listener's parameters are kept for the next init.
    void release();
    // True while a device is open.
    bool hasSound();
    // The open device, or null. Safe from any thread; the device stays alive while held.
    std::shared_ptr<AudioDevice> device();

    // Once per frame: commits deferred 3D settings and starts the queued sources.
    void update();

    // Paused while the window is minimised: silences the output and pauses the
    // music player. On resuming re-applies the volume of every source and stream.
    void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }

    // Global volumes 0..1 (values outside, and NaN, are clamped), applied to every
    // source or stream.
    void setEffectsVolume(float volume);
    void setMusicVolume(float volume);
    float effectsVolume() const { return effectsVolume_; }
    float musicVolume() const { return musicVolume_; }

    // The listener follows the game's view; the changes are committed by update.
    void setListenerPosition(const Vec3& position);
    void setListenerOrientation(const Vec3& front, const Vec3& top);
    // Distance and roll-off factor both (the game uses 0.05).
    void setListenerFactors(float factor);
    AudioListener listenerParams() const { return listener_; }

private:
    // What sound objects tell the system they belong to.
    friend class YSoundResource;
    friend class YSoundBuffer;
    friend class YSoundSource;
    friend class YSoundStream;
    void addResource(YSoundResource* resource);
    void removeResource(YSoundResource* resource);
    void addSource(YSoundSource* source);
    void removeSource(YSoundSource* source);
    void addStream(YSoundStream* stream);
    void removeStream(YSoundStream* stream);
    // Sources whose play is issued at the next update.
    void queuePlay(YSoundSource* source);
    // Asks for the deferred 3D settings to be committed at the next update.
    void markCommitPending() { commitPending_ = true; }
    // A shared buffer going away leaves the table of shared buffers.
    void forgetSharedBuffer(const std::string& key);

    // release without its log line.
    void drop();
    void applySourceVolumes();
    void applyStreamVolumes();
    void listenerChanged();

    // Guards the device pointer, which the stream and player threads read.
    std::mutex deviceMutex_;
    std::shared_ptr<AudioDevice> device_;
    // Guards the lists below against a stream or player thread reading them.
    std::recursive_mutex listMutex_;
    std::vector<YSoundResource*> registry_;  // construction order
    std::vector<YSoundSource*> sources_;
    std::vector<YSoundStream*> streams_;

    // Main thread only.
    AudioListener listener_;
    // The buffers sound sets share, by resolved path; held by their users only.
    std::map<std::string, std::weak_ptr<YSoundBuffer>> sharedBuffers_;
    bool commitPending_ = false;
    std::vector<YSoundSource*> playQueue_;

    std::atomic<float> effectsVolume_{1.0f};
    std::atomic<float> musicVolume_{1.0f};
    std::atomic<bool> enabled_{true};
};

// The process-wide sound system; a test puts another in force through SoundService.
using SoundService = ServiceSlot<SoundSystem>;
inline SoundSystem& gSound() { return SoundService::get(); }

// The operations of the sound system in force, for callers that need no more.
inline void initSound(std::shared_ptr<AudioDevice> device) { gSound().init(std::move(device)); }
inline bool startSound(std::shared_ptr<AudioDevice> device) { return gSound().start(std::move(device)); }
inline void releaseSound() { gSound().release(); }
inline bool hasSound() { return gSound().hasSound(); }
inline void updateSound() { gSound().update(); }
inline void setSoundEnabled(bool enabled) { gSound().setEnabled(enabled); }
inline bool isSoundEnabled() { return gSound().isEnabled(); }
inline void setEffectsVolume(float volume) { gSound().setEffectsVolume(volume); }
inline void setMusicVolume(float volume) { gSound().setMusicVolume(volume); }
inline float effectsVolume() { return gSound().effectsVolume(); }
inline float musicVolume() { return gSound().musicVolume(); }
inline void setListenerPosition(const Vec3& position) { gSound().setListenerPosition(position); }
inline void setListenerOrientation(const Vec3& front, const Vec3& top) { gSound().setListenerOrientation(front, top); }
inline void setListenerFactors(float factor) { gSound().setListenerFactors(factor); }
inline AudioListener listenerParams() { return gSound().listenerParams(); }
inline std::shared_ptr<AudioDevice> soundDevice() { return gSound().device(); }

// A value 0..1: values outside are clamped, NaN counts as 0.
float clampVolume(float volume);

// A volume in hundredths of a decibel: trunc((1 - global * own) * -5000), so full
// volume is 0 and silence -5000; inputs are clamped to 0..1.
int32_t soundVolume(float global, float own);
