#include "game/GameSounds.h"

#include <string>

#include "shell/Log.h"
#include "sound/Sound.h"

namespace {

void openSound(YSoundBuffer& buffer, const std::string& fileName) {
    try {
        buffer.open(fileName);
    } catch (const SoundError& error) {
        gLog().printf("Load sound error: %s: %s", fileName.c_str(), error.what());
    }
}

}  // namespace

GameSounds::GameSounds() {
    openSound(clickBuffer_, "sound\\ui.ogg");
    openSound(winBuffer_, "sound\\win.ogg");
    click_ = std::make_unique<YSoundSource>(&clickBuffer_);
    win_ = std::make_unique<YSoundSource>(&winBuffer_);
}

GameSounds::~GameSounds() = default;

void GameSounds::click() {
    click_->stop();
    click_->play();
}

void GameSounds::win() { win_->play(); }
