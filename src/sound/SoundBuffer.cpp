/*
 * Implements sound-effect buffers, sources and sets. A buffer decodes a whole WAV or OGG file by
 * extension and hands the samples to the device as one sample. It then frees its own copy,
 * decoding the file again if a later device needs it. Sources take voices on their buffer's sample
 * and keep position, velocity and volume for a voice gained later; their plays are queued on the
 * sound system for the next update. Sets share buffers through a table of weak pointers keyed by
 * resolved path, and reuse idle sources before creating new ones.
 */
#include "sound/SoundBuffer.h"

#include "core/Random.h"
#include "platform/Files.h"
#include "shell/Log.h"
#include "sound/OggFile.h"
#include "sound/WaveFile.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace {

// The file a name stands for, whichever way it is written.
std::string resolvedPath(const std::string& fileName) {
    // weakly_canonical lets different spellings of one file map to the same key. If it fails,
    // absolute is used, and if that fails too, the native name as given.
    std::error_code error;
    std::filesystem::path path = std::filesystem::weakly_canonical(nativePath(fileName), error);
    if (error) path = std::filesystem::absolute(nativePath(fileName), error);
    return error ? nativePath(fileName) : path.string();
}

}  // namespace

YSoundBuffer::~YSoundBuffer() {
    // Only shared buffers have a key; this lets the table drop their expired entry.
    if (!sharedKey_.empty()) soundSystem().forgetSharedBuffer(sharedKey_);
}

std::shared_ptr<YSoundBuffer> YSoundBuffer::shared(const std::string& fileName) {
    const std::string key = resolvedPath(fileName);
    auto& buffers = gSound().sharedBuffers_;
    auto found = buffers.find(key);
    if (found != buffers.end())
        if (std::shared_ptr<YSoundBuffer> buffer = found->second.lock()) return buffer;
    auto buffer = std::make_shared<YSoundBuffer>();
    // open runs before the key and table entry are set. A file that fails to decode throws without
    // leaving an entry, and the half-made buffer's destructor finds no key.
    buffer->open(fileName);
    buffer->sharedKey_ = key;
    buffers[key] = buffer;
    return buffer;
}

void YSoundBuffer::decode(const std::string& fileName, AudioFormat& format, std::vector<uint8_t>& samples) {
    // The type is the text after the last dot, so "a.b.OGG" gives "ogg"; a name with no dot is
    // rejected.
    size_t dot = fileName.rfind('.');
    if (dot == std::string::npos) throw SoundError("Invalid filename: " + fileName);
    std::string type = fileName.substr(dot + 1);
    for (char& c : type) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));

    if (type == "wav") {
        loadWave(fileName, format, samples);
    } else if (type == "ogg") {
        std::unique_ptr<OggFile> ogg = OggFile::open(fileName);
        decodeAll(*ogg, samples);
        format = ogg->format();
    } else {
        throw SoundError("Unknown file type: " + fileName);
    }
}

void YSoundBuffer::open(const std::string& fileName) {
    if (sample_) throw SoundError("SoundBuffer already opened.");
    // Decoded aside, so that a file that fails half-way leaves the old data in place.
    AudioFormat format;
    std::vector<uint8_t> samples;
    decode(fileName, format, samples);
    fileName_ = fileName;
    format_ = format;
    samples_ = std::move(samples);
    // byteSize_ keeps the length after Load frees samples_.
    byteSize_ = samples_.size();
    // Without a device the samples wait here until init's Load pass.
    if (soundSystem().hasSound()) Load();
}

void YSoundBuffer::Load() {
    // Nothing to do when already loaded or when the file decoded to zero bytes.
    if (sample_ || byteSize_ == 0) return;
    std::shared_ptr<AudioDevice> device = soundSystem().device();
    if (!device) return;
    // The samples were freed after an earlier device took them. Decoding again uses the stored
    // file name and can throw.
    if (samples_.empty()) decode(fileName_, format_, samples_);
    sample_ = device->createSample(format_, samples_.data(), samples_.size());
    // On failure the decoded samples are kept, so a later Load can retry without decoding.
    if (!sample_) {
        gLog().printf("DS8::CreateSoundBuffer error: %s", fileName_.c_str());
        return;
    }
    // The device keeps its own copy; nothing reads the decoded one again.
    std::vector<uint8_t>().swap(samples_);
}

void YSoundBuffer::Unload() { sample_.reset(); }

YSoundSource::YSoundSource(YSoundBuffer* sound) : sound_(sound) {
    // Registers before loading, so that init's Load pass and volume changes reach this source.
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
    // No voice can be made until the buffer has its device sample.
    if (voice_ || !sound_ || !sound_->sample()) return;
    std::shared_ptr<AudioDevice> device = soundSystem().device();
    if (!device) return;
    voice_ = device->createVoice(sound_->sample());
    if (!voice_) throw SoundError("Could create SoundSource");
    // A volume set while the source had no voice takes effect here.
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
    // update reads looping_ when it issues the queued play.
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
    // A queued source counts as playing before update starts it, so getSource does not hand it out
    // twice in one frame.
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
    // Sources are cleared before variants, so each source is destroyed while the buffer it points
    // to is still alive.
    sources_.clear();
    variants_.clear();
}

bool YSoundSet::addVariant(const std::string& fileName) {
    try {
        variants_.push_back(YSoundBuffer::shared(fileName));
    } catch (const SoundError& error) {
        gLog().printf("Load sound error: %s: %s", fileName.c_str(), error.what());
        return false;
    }
    return true;
}

YSoundSource* YSoundSet::getSource() {
    if (variants_.empty()) return nullptr;
    size_t count = sources_.size();
    // Reuse is tried only once there are at least as many sources as variants, so every variant
    // gets a source first. Example: with 3 variants, the first three calls create sources on
    // variants 0, 1 and 2.
    if (count >= variants_.size()) {
        // A random start spreads reuse over the pool instead of always favouring the first source.
        searchStart_ = static_cast<uint32_t>(gRandom().draw());
        for (size_t i = 0; i < count; ++i) {
            YSoundSource* source = sources_[(searchStart_ + i) % count].get();
            // A voiceless source that is not pending counts as free; its next play asks for a
            // voice again.
            if (!source->isPending() && (!source->hasVoice() || !source->isPlaying())) return source;
        }
    }
    sources_.push_back(std::make_unique<YSoundSource>(variants_[nextVariant_].get()));
    // Cycles through the variants: with 2 variants, new sources alternate 0, 1, 0, ...
    nextVariant_ = (nextVariant_ + 1) % static_cast<int>(variants_.size());
    return sources_.back().get();
}

bool YSoundSet::isAnyPlaying() {
    for (auto& source : sources_)
        if (source->isPlaying()) return true;
    return false;
}
