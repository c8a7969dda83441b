#include "sound/SoundBuffer.h"

#include "core/Random.h"
#include "shell/Log.h"
#include "sound/OggFile.h"
#include "sound/WaveFile.h"

#include <algorithm>
#include <cctype>

YSoundBuffer::~YSoundBuffer() = default;

void YSoundBuffer::open(const std::string& fileName) {
    if (sample_) throw SoundError("SoundBuffer already opened.");
    fileName_ = fileName;
    size_t dot = fileName.rfind('.');
    if (dot == std::string::npos) throw SoundError("Invalid filename: " + fileName);
    std::string type = fileName.substr(dot + 1);
    for (char& c : type) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));

    // Decoded aside, so that a file that fails half-way leaves the old data in place.
    AudioFormat format;
    std::vector<uint8_t> samples;
    if (type == "wav") {
        loadWave(fileName, format, samples);
    } else if (type == "ogg") {
        std::unique_ptr<OggFile> ogg = OggFile::open(fileName);
        decodeAll(*ogg, samples);
        format = ogg->format();
    } else {
        throw SoundError("Unknown file type: " + fileName);
    }
    format_ = format;
    samples_ = std::move(samples);
    if (soundSystem().hasSound()) Load();
}

void YSoundBuffer::Load() {
    if (sample_ || samples_.empty()) return;
    std::shared_ptr<AudioDevice> device = soundSystem().device();
    if (!device) return;
    sample_ = device->createSample(format_, samples_.data(), samples_.size());
    if (!sample_) gLog().printf("DS8::CreateSoundBuffer error: %s", fileName_.c_str());
}

void YSoundBuffer::Unload() { sample_.reset(); }

YSoundSource::YSoundSource(YSoundBuffer* sound) : sound_(sound) {
    soundSystem().addSource(this);
    if (soundSystem().hasSound()) {
        try {
            Load();
        } catch (const SoundError& error) {
            gLog().printf("Sound load error: %s", error.what());
        }
    }
}

YSoundSource::~YSoundSource() { soundSystem().removeSource(this); }

void YSoundSource::Load() {
    if (voice_ || !sound_ || !sound_->sample()) return;
    std::shared_ptr<AudioDevice> device = soundSystem().device();
    if (!device) return;
    voice_ = device->createVoice(sound_->sample());
    if (!voice_) throw SoundError("Could create SoundSource");
    applyVolume();
    // A voice gained late starts where the source was placed while it had none.
    voice_->setPosition(position_);
    voice_->setVelocity(velocity_);
    soundSystem().markCommitPending();
}

void YSoundSource::Unload() {
    voice_.reset();
    playPending_ = false;
}

void YSoundSource::play(bool loop) {
    if (!voice_) {
        // Refused a voice before (the device had none left): one may be free now.
        try {
            Load();
        } catch (const SoundError&) {
            return;  // still none: this play stays silent, as it did when first refused
        }
        if (!voice_) return;
    }
    looping_ = loop;
    soundSystem().queuePlay(this);
    playPending_ = true;
}

void YSoundSource::stop() {
    if (voice_) voice_->stop();
}

void YSoundSource::rewind() {
    if (voice_) voice_->rewind();
}

bool YSoundSource::isPlaying() {
    if (playPending_) return true;
    return voice_ && voice_->isPlaying();
}

void YSoundSource::setPosition(const Vec3& position) {
    position_ = position;
    if (!voice_) return;
    voice_->setPosition(position);
    soundSystem().markCommitPending();
}

void YSoundSource::setVelocity(const Vec3& velocity) {
    velocity_ = velocity;
    if (!voice_) return;
    voice_->setVelocity(velocity);
    soundSystem().markCommitPending();
}

void YSoundSource::setVolume(float volume) {
    volume_ = clampVolume(volume);
    applyVolume();
}

void YSoundSource::applyVolume() {
    if (voice_) voice_->setVolume(soundVolume(soundSystem().effectsVolume(), volume_));
}

YSoundSet::~YSoundSet() {
    sources_.clear();
    variants_.clear();
}

bool YSoundSet::addVariant(const std::string& fileName) {
    auto buffer = std::make_unique<YSoundBuffer>();
    try {
        buffer->open(fileName);
    } catch (const SoundError& error) {
        gLog().printf("Load sound error: %s: %s", fileName.c_str(), error.what());
        return false;
    }
    variants_.push_back(std::move(buffer));
    return true;
}

YSoundSource* YSoundSet::getSource() {
    if (variants_.empty()) return nullptr;
    size_t count = sources_.size();
    if (count >= variants_.size()) {
        searchStart_ = static_cast<uint32_t>(gRandom().draw());
        for (size_t i = 0; i < count; ++i) {
            YSoundSource* source = sources_[(searchStart_ + i) % count].get();
            if (!source->isPending() && (!source->hasVoice() || !source->isPlaying())) return source;
        }
    }
    sources_.push_back(std::make_unique<YSoundSource>(variants_[nextVariant_].get()));
    nextVariant_ = (nextVariant_ + 1) % static_cast<int>(variants_.size());
    return sources_.back().get();
}

bool YSoundSet::isAnyPlaying() {
    for (auto& source : sources_)
        if (source->isPlaying()) return true;
    return false;
}
