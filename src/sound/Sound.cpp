/*
 * Implements the sound system's bookkeeping and device lifecycle. Sound objects register
 * themselves in lists guarded by a recursive mutex. init opens the device and then calls Load on
 * each registered resource; drop takes the device away under its own mutex before calling Unload
 * on each. In between, update runs once per frame: it commits deferred 3D settings and issues the
 * plays that sources have queued. The volume setters clamp and store the global level, then push
 * it to every source or stream through their applyVolume.
 */
#include "sound/Sound.h"

#include "shell/Log.h"
#include "sound/SoundBuffer.h"
#include "sound/SoundStream.h"

#include <algorithm>

namespace {

template <typename T>
void eraseAll(std::vector<T*>& list, T* item) {
    // The erase-remove idiom drops every copy of the pointer, so a pointer registered twice leaves
    // no stale entry behind.
    list.erase(std::remove(list.begin(), list.end(), item), list.end());
}

}  // namespace

float clampVolume(float volume) {
    // Written as a negated comparison because every comparison with NaN is false: NaN fails volume
    // >= 0 and lands here, giving 0.
    if (!(volume >= 0.0f)) return 0.0f;  // also NaN
    return volume > 1.0f ? 1.0f : volume;
}

int32_t soundVolume(float global, float own) {
    // Example: global 0.5 and own 0.5 give 1 - 0.25 = 0.75, and 0.75 * -5000 = -3750. Both at 1
    // give 0; either at 0 gives -5000.
    return static_cast<int32_t>((1.0f - clampVolume(global) * clampVolume(own)) * -5000.0f);
}

// The reference to the system in force at construction is kept, so later changes to the service
// slot do not move the object to another system.
YSoundResource::YSoundResource() : system_(gSound()) { system_.addResource(this); }

YSoundResource::~YSoundResource() { system_.removeResource(this); }

SoundSystem::SoundSystem() = default;

SoundSystem::~SoundSystem() { drop(); }

void SoundSystem::addResource(YSoundResource* resource) {
    std::lock_guard<std::recursive_mutex> guard(listMutex_);
    registry_.push_back(resource);
}

void SoundSystem::removeResource(YSoundResource* resource) {
    std::lock_guard<std::recursive_mutex> guard(listMutex_);
    eraseAll(registry_, resource);
}

void SoundSystem::addSource(YSoundSource* source) {
    std::lock_guard<std::recursive_mutex> guard(listMutex_);
    sources_.push_back(source);
}

void SoundSystem::removeSource(YSoundSource* source) {
    std::lock_guard<std::recursive_mutex> guard(listMutex_);
    eraseAll(sources_, source);
    // A source being destroyed also leaves the play queue, so update never touches a freed source.
    eraseAll(playQueue_, source);
}

void SoundSystem::addStream(YSoundStream* stream) {
    std::lock_guard<std::recursive_mutex> guard(listMutex_);
    streams_.push_back(stream);
}

void SoundSystem::removeStream(YSoundStream* stream) {
    std::lock_guard<std::recursive_mutex> guard(listMutex_);
    eraseAll(streams_, stream);
}

void SoundSystem::queuePlay(YSoundSource* source) { playQueue_.push_back(source); }

void SoundSystem::forgetSharedBuffer(const std::string& key) {
    auto found = sharedBuffers_.find(key);
    // Erased only when expired: if a newer buffer for the same path has replaced the entry, the
    // live one stays.
    if (found != sharedBuffers_.end() && found->second.expired()) sharedBuffers_.erase(found);
}

void SoundSystem::applySourceVolumes() {
    std::lock_guard<std::recursive_mutex> guard(listMutex_);
    for (YSoundSource* source : sources_) source->applyVolume();
}

void SoundSystem::applyStreamVolumes() {
    std::lock_guard<std::recursive_mutex> guard(listMutex_);
    for (YSoundStream* stream : streams_) stream->applyVolume();
}

void SoundSystem::init(std::shared_ptr<AudioDevice> device) {
    // Calling init again first releases the open device, so every resource unloads before loading
    // onto the new one.
    if (hasSound()) release();
    if (!device) throw SoundError("Could not create DirectSound object.");

    gLog().print("Sound Drivers:");
    for (const AudioDriver& driver : device->drivers())
        gLog().printf("%s, %s", driver.description.c_str(), driver.module.c_str());

    // Every failure case throws before device_ is assigned, so a failed init leaves the system
    // with no device.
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
    // The listener stored while no device was open, or read back by drop from the previous device,
    // reaches the new device here.
    device->setListener(listener_, false);
    // enabled_ may have changed while no device was open; the new device starts muted or not to
    // match.
    device->setMuted(!enabled_);
    {
        std::lock_guard<std::mutex> guard(deviceMutex_);
        // Published before the Load pass, because each resource's Load fetches the device through
        // device().
        device_ = device;
    }

    // Objects made before the device existed get their device objects now. One
    // that cannot (a music file in a format the device refuses) stays silent.
    std::lock_guard<std::recursive_mutex> guard(listMutex_);
    // Iterates a copy so that registry changes during a Load cannot invalidate the loop. The
    // recursive mutex lets such nested add or remove calls lock again on this thread.
    std::vector<YSoundResource*> registry = registry_;
    // The registry is in construction order. A source's buffer must exist before the source, so
    // the buffer gets its sample before the source asks for a voice.
    for (YSoundResource* resource : registry) {
        try {
            // A failing resource is logged and skipped, so the rest still load.
            resource->Load();
        } catch (const SoundError& error) {
            gLog().printf("Sound load error: %s", error.what());
        }
    }
    // Forces a commit at the next update for the positions the Loads set on new voices.
    commitPending_ = true;
    playQueue_.reserve(20);
}

bool SoundSystem::start(std::shared_ptr<AudioDevice> device) {
    try {
        init(std::move(device));
        return true;
    } catch (const SoundError& error) {
        gLog().printf("Sound disabled: %s", error.what());
        return false;
    }
}

void SoundSystem::release() {
    gLog().print("DirectSound Release.");
    drop();
}

void SoundSystem::drop() {
    std::shared_ptr<AudioDevice> device;
    {
        // From here on no thread starts to use the device; those using it now
        // hold their own reference until they finish.
        std::lock_guard<std::mutex> guard(deviceMutex_);
        device = std::move(device_);
    }
    if (!device) return;
    // Reads the listener back from the device so that the next init restores it.
    listener_ = device->listener();
    std::lock_guard<std::recursive_mutex> guard(listMutex_);
    std::vector<YSoundResource*> registry = registry_;
    for (YSoundResource* resource : registry) resource->Unload();
    // Queued plays go with the voices; clearing playPending_ stops isPlaying from reporting them.
    for (YSoundSource* source : playQueue_) source->playPending_ = false;
    playQueue_.clear();
}

bool SoundSystem::hasSound() { return device() != nullptr; }

// Returns a copy of the shared_ptr, so the caller keeps the device alive even if drop runs
// meanwhile.
std::shared_ptr<AudioDevice> SoundSystem::device() {
    std::lock_guard<std::mutex> guard(deviceMutex_);
    return device_;
}

void SoundSystem::update() {
    std::shared_ptr<AudioDevice> open = device();
    if (!open) return;
    if (commitPending_) {
        open->commitDeferredSettings();
        commitPending_ = false;
    }
    for (YSoundSource* source : playQueue_) {
        // A source can lose its voice after being queued; it is still taken off the queue.
        if (source->voice_) source->voice_->play(source->looping_);
        source->playPending_ = false;
    }
    playQueue_.clear();
}

void SoundSystem::setEnabled(bool enabled) {
    // Stored even without a device, so that init applies it later.
    enabled_ = enabled;
    std::shared_ptr<AudioDevice> open = device();
    if (!open) return;
    open->setMuted(!enabled);
    if (enabled) {
        applySourceVolumes();
        applyStreamVolumes();
    }
}

void SoundSystem::setEffectsVolume(float volume) {
    // Applied even without a device: applyVolume on a voiceless source does nothing, and a voice
    // made later reads the stored level.
    effectsVolume_ = clampVolume(volume);
    applySourceVolumes();
}

void SoundSystem::setMusicVolume(float volume) {
    musicVolume_ = clampVolume(volume);
    applyStreamVolumes();
}

void SoundSystem::listenerChanged() {
    std::shared_ptr<AudioDevice> open = device();
    if (!open) return;
    // Listener changes go to the device as deferred settings and are committed together by the
    // next update.
    open->setListener(listener_, true);
    commitPending_ = true;
}

void SoundSystem::setListenerPosition(const Vec3& position) {
    // Stored before listenerChanged, so that without a device init still applies the latest value.
    listener_.position = position;
    listenerChanged();
}

void SoundSystem::setListenerOrientation(const Vec3& front, const Vec3& top) {
    listener_.front = front;
    listener_.top = top;
    listenerChanged();
}

void SoundSystem::setListenerFactors(float factor) {
    listener_.distanceFactor = factor;
    listener_.rolloffFactor = factor;
    listenerChanged();
}
