// The game's own sounds beside the board's: the interface click and the win.
#pragma once

#include <memory>

#include "sound/SoundBuffer.h"

class GameSounds {
public:
    // Loads "sound\ui.ogg" and "sound\win.ogg"; a missing or damaged one stays
    // silent, with a line in the log.
    GameSounds();
    ~GameSounds();

    // The interface click, from its start again.
    void click();
    void win();

private:
    // Shared with any sound set that names the same file.
    std::shared_ptr<YSoundBuffer> clickBuffer_, winBuffer_;
    std::unique_ptr<YSoundSource> click_, win_;
};
