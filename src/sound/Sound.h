// The process-wide sound system: the output device with its 3D listener, the
// global volumes, the registry of sound objects that get their device objects
// when the device opens and drop them when it closes, and the once-per-frame
// update that commits 3D changes and starts the sounds queued since the last frame.
//
// Without an open device every operation is a no-op: sound objects keep only
// their decoded data, and the game runs silently.
//
// Threads: everything here runs on the main thread, except what YSoundStream and
// YMusicPlayer say about their own threads. Sound objects are created and
// destroyed on the main thread.
#pragma once

#include "platform/Audio.h"

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

// An error of the sound system, carrying its message text.
class SoundError : public std::runtime_error {
public:
    explicit SoundError(const std::string& message) : std::runtime_error(message) {}
};

// Base of every object that holds device objects: created before or after the
// device opens, it gets them in Load and drops them in Unload. Construction
// enters the registry, destruction leaves it.
class YSoundResource {
public:
    YSoundResource();
    virtual ~YSoundResource();
    YSoundResource(const YSoundResource&) = delete;
    YSoundResource& operator=(const YSoundResource&) = delete;

    virtual void Load() = 0;
    virtual void Unload() = 0;
};

// Opens the output: logs the drivers, opens the device and sets the listener,
// then gives every registered sound object its device objects. Raises SoundError
// with "Could not create DirectSound object." (no output device),
// "DS8::SetCooperativeLevel error." (no mixing context), "Could not create
// Primary DirectSoundBuffer." (no current output) or
// "QueryInterface::IID_IDirectSound3DListener error." (no listener); the
// device is then not kept.
void initSound(std::shared_ptr<AudioDevice> device);

// initSound for the game: on failure logs "Sound disabled: " with the reason and
// returns false, and the game goes on without sound.
bool startSound(std::shared_ptr<AudioDevice> device);

// Drops every device object (the decoded data stays) and closes the device. The
// listener's parameters are kept for the next initSound.
void releaseSound();

// True while a device is open.
bool hasSound();

// Once per frame: commits deferred 3D settings and starts the queued sources.
void updateSound();

// Paused while the window is minimised: silences the output (as the original
// sound layer did for an inactive window) and pauses the music player. On
// resuming re-applies the volume of every source and stream.
void setSoundEnabled(bool enabled);
bool isSoundEnabled();

// Global volumes 0..1 (values outside are clamped), applied to every source or stream.
void setEffectsVolume(float volume);
void setMusicVolume(float volume);
float effectsVolume();
float musicVolume();

// A volume in hundredths of a decibel: trunc((1 - global * own) * -5000), so full
// volume is 0 and silence -5000; inputs are clamped to 0..1.
int32_t soundVolume(float global, float own);

// The listener follows the game's view; the changes are committed by updateSound.
void setListenerPosition(const Vec3& position);
void setListenerOrientation(const Vec3& front, const Vec3& top);
// Distance and roll-off factor both (the game uses 0.05).
void setListenerFactors(float factor);
AudioListener listenerParams();

// The open device, or null. Safe from any thread; the device stays alive while held.
std::shared_ptr<AudioDevice> soundDevice();
