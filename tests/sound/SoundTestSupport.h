// Each test gets a sound system of its own on the null device, and a log of its own.
#pragma once

#include "platform/AudioNull.h"
#include "sound/Sound.h"
#include "support/LogCapture.h"
#include "support/SoundFixtures.h"

#include <gtest/gtest.h>

class SoundTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (openDevice) initSound(device);
    }

    std::string logText() { return log.text(); }

    // Declared first, so they outlive every sound object of the test.
    support::LogCapture log;
    SoundSystem sound;
    ScopedService<SoundService, SoundSystem> soundInForce{sound};

    fixtures::TempDir dir;
    std::shared_ptr<NullAudioDevice> device = std::make_shared<NullAudioDevice>();
    bool openDevice = true;
};
