// A sound system on the null device for each test, with the log in a scratch file.
#pragma once

#include "SoundFixtures.h"
#include "platform/AudioNull.h"
#include "shell/Log.h"
#include "sound/Sound.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

class SoundTest : public ::testing::Test {
protected:
    void SetUp() override {
        gLog().open(dir.file("log.txt"));
        setSoundEnabled(true);
        setEffectsVolume(1.0f);
        setMusicVolume(1.0f);
        setListenerPosition({0, 0, 0});
        setListenerOrientation({0, 0, 1}, {0, 1, 0});
        setListenerFactors(1.0f);
        if (openDevice) initSound(device);
    }
    void TearDown() override {
        releaseSound();
        gLog().close();
    }

    std::string logText() {
        std::ifstream in(dir.file("log.txt"));
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    fixtures::TempDir dir;
    std::shared_ptr<NullAudioDevice> device = std::make_shared<NullAudioDevice>();
    bool openDevice = true;
};
