/*
 * Loads the two interface sounds once, at construction, and gives each buffer its own source. A
 * load error is written to the log and leaves a null buffer rather than an exception.
 */
#include "game/GameSounds.h"

#include <string>

#include "shell/Log.h"
#include "sound/Sound.h"

namespace {

std::shared_ptr<YSoundBuffer> openSound(const std::string& fileName) {
    try {
        return YSoundBuffer::shared(fileName);
    } catch (const SoundError& error) {
        // Only SoundError is caught; the file name and the reason go to the log.
        gLog().printf("Load sound error: %s: %s", fileName.c_str(), error.what());
        return nullptr;
    }
}

}  // namespace

GameSounds::GameSounds() : clickBuffer_(openSound("sound\\ui.ogg")), winBuffer_(openSound("sound\\win.ogg")) {
    click_ = std::make_unique<YSoundSource>(clickBuffer_.get());
    win_ = std::make_unique<YSoundSource>(winBuffer_.get());
}

GameSounds::~GameSounds() = default;

void GameSounds::click() {
    click_->stop();
    click_->play();
}

void GameSounds::win() { win_->play(); }
