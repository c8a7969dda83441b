#include "sound/Sound.h"

#include "shell/Log.h"
#include "sound/SoundBuffer.h"
#include "sound/SoundInternal.h"
#include "sound/SoundStream.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <vector>

namespace {

float clampUnit(float v) {
    if (!(v >= 0.0f)) return 0.0f;  // also NaN
    return v > 1.0f ? 1.0f : v;
}

struct SoundSystem {
    // Guards the device pointer, which the stream and player threads read.
    std::mutex deviceMutex;
    std::shared_ptr<AudioDevice> device;
    // Guards the lists below against a stream or player thread reading them.
    std::recursive_mutex listMutex;
    std::vector<YSoundResource*> registry;  // construction order
    std::vector<YSoundSource*> sources;
    std::vector<YSoundStream*> streams;

    // Main thread only.
    AudioListener listener;
    bool commitPending = false;
    std::vector<YSoundSource*> playQueue;

    std::atomic<float> effectsVolume{1.0f};
    std::atomic<float> musicVolume{1.0f};
    std::atomic<bool> enabled{true};
};

// Never destroyed, so that sound objects with static lifetime can leave it at exit.
SoundSystem& sys() {
    static SoundSystem* system = new SoundSystem;
    return *system;
}

std::shared_ptr<AudioDevice> currentDevice() {
    std::lock_guard<std::mutex> guard(sys().deviceMutex);
    return sys().device;
}

template <typename T>
void eraseAll(std::vector<T*>& list, T* item) {
    list.erase(std::remove(list.begin(), list.end(), item), list.end());
}

void applySourceVolumes() {
    std::lock_guard<std::recursive_mutex> guard(sys().listMutex);
    for (YSoundSource* source : sys().sources) source->applyVolume();
}

void applyStreamVolumes() {
    std::lock_guard<std::recursive_mutex> guard(sys().listMutex);
    for (YSoundStream* stream : sys().streams) stream->applyVolume();
}

}  // namespace

YSoundResource::YSoundResource() {
    std::lock_guard<std::recursive_mutex> guard(sys().listMutex);
    sys().registry.push_back(this);
}

YSoundResource::~YSoundResource() {
    std::lock_guard<std::recursive_mutex> guard(sys().listMutex);
    eraseAll(sys().registry, this);
}

namespace sound_detail {

void addSource(YSoundSource* source) {
    std::lock_guard<std::recursive_mutex> guard(sys().listMutex);
    sys().sources.push_back(source);
}

void removeSource(YSoundSource* source) {
    std::lock_guard<std::recursive_mutex> guard(sys().listMutex);
    eraseAll(sys().sources, source);
    eraseAll(sys().playQueue, source);
}

void addStream(YSoundStream* stream) {
    std::lock_guard<std::recursive_mutex> guard(sys().listMutex);
    sys().streams.push_back(stream);
}

void removeStream(YSoundStream* stream) {
    std::lock_guard<std::recursive_mutex> guard(sys().listMutex);
    eraseAll(sys().streams, stream);
}

void queuePlay(YSoundSource* source) { sys().playQueue.push_back(source); }

void markCommitPending() { sys().commitPending = true; }

}  // namespace sound_detail

void initSound(std::shared_ptr<AudioDevice> device) {
    if (hasSound()) releaseSound();
    if (!device) throw SoundError("Could not create DirectSound object.");

    gLog().print("Sound Drivers:");
    for (const AudioDriver& driver : device->drivers())
        gLog().printf("%s, %s", driver.description.c_str(), driver.module.c_str());

    switch (device->open()) {
        case AudioOpenResult::Ok:
            break;
        case AudioOpenResult::NoDevice:
            throw SoundError("Could not create DirectSound object.");
        case AudioOpenResult::NoContext:
            throw SoundError("DS8::SetCooperativeLevel error.");
        case AudioOpenResult::NoOutput:
            throw SoundError("Could not create Primary DirectSoundBuffer.");
        case AudioOpenResult::NoListener:
            throw SoundError("QueryInterface::IID_IDirectSound3DListener error.");
    }
    device->setListener(sys().listener, false);
    device->setMuted(!sys().enabled);
    {
        std::lock_guard<std::mutex> guard(sys().deviceMutex);
        sys().device = device;
    }

    // Objects made before the device existed get their device objects now. One
    // that cannot (a music file in a format the device refuses) stays silent.
    std::lock_guard<std::recursive_mutex> guard(sys().listMutex);
    std::vector<YSoundResource*> registry = sys().registry;
    for (YSoundResource* resource : registry) {
        try {
            resource->Load();
        } catch (const SoundError& error) {
            gLog().printf("Sound load error: %s", error.what());
        }
    }
    sys().commitPending = true;
    sys().playQueue.reserve(20);
}

bool startSound(std::shared_ptr<AudioDevice> device) {
    try {
        initSound(std::move(device));
        return true;
    } catch (const SoundError& error) {
        gLog().printf("Sound disabled: %s", error.what());
        return false;
    }
}

void releaseSound() {
    gLog().print("DirectSound Release.");
    std::shared_ptr<AudioDevice> device;
    {
        // From here on no thread starts to use the device; those using it now
        // hold their own reference until they finish.
        std::lock_guard<std::mutex> guard(sys().deviceMutex);
        device = std::move(sys().device);
    }
    if (!device) return;
    sys().listener = device->listener();
    {
        std::lock_guard<std::recursive_mutex> guard(sys().listMutex);
        std::vector<YSoundResource*> registry = sys().registry;
        for (YSoundResource* resource : registry) resource->Unload();
        for (YSoundSource* source : sys().playQueue) source->playPending_ = false;
        sys().playQueue.clear();
    }
}

bool hasSound() { return currentDevice() != nullptr; }

std::shared_ptr<AudioDevice> soundDevice() { return currentDevice(); }

void updateSound() {
    std::shared_ptr<AudioDevice> device = currentDevice();
    if (!device) return;
    if (sys().commitPending) {
        device->commitDeferredSettings();
        sys().commitPending = false;
    }
    for (YSoundSource* source : sys().playQueue) {
        if (source->voice_) source->voice_->play(source->looping_);
        source->playPending_ = false;
    }
    sys().playQueue.clear();
}

void setSoundEnabled(bool enabled) {
    sys().enabled = enabled;
    std::shared_ptr<AudioDevice> device = currentDevice();
    if (!device) return;
    device->setMuted(!enabled);
    if (enabled) {
        applySourceVolumes();
        applyStreamVolumes();
    }
}

bool isSoundEnabled() { return sys().enabled; }

void setEffectsVolume(float volume) {
    sys().effectsVolume = clampUnit(volume);
    applySourceVolumes();
}

void setMusicVolume(float volume) {
    sys().musicVolume = clampUnit(volume);
    applyStreamVolumes();
}

float effectsVolume() { return sys().effectsVolume; }
float musicVolume() { return sys().musicVolume; }

int32_t soundVolume(float global, float own) {
    return static_cast<int32_t>((1.0f - clampUnit(global) * clampUnit(own)) * -5000.0f);
}

namespace {

void listenerChanged() {
    std::shared_ptr<AudioDevice> device = currentDevice();
    if (!device) return;
    device->setListener(sys().listener, true);
    sys().commitPending = true;
}

}  // namespace

void setListenerPosition(const Vec3& position) {
    sys().listener.position = position;
    listenerChanged();
}

void setListenerOrientation(const Vec3& front, const Vec3& top) {
    sys().listener.front = front;
    sys().listener.top = top;
    listenerChanged();
}

void setListenerFactors(float factor) {
    sys().listener.distanceFactor = factor;
    sys().listener.rolloffFactor = factor;
    listenerChanged();
}

AudioListener listenerParams() { return sys().listener; }
