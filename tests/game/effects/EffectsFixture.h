// The effects tests' fixture: the null display device, a sound system of its
// own on the null sound device, and a scratch working folder holding the
// effect pictures and sounds the game loads by name, so that every texture
// and sound set of the effects layer is really there.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "core/Random.h"
#include "platform/AudioNull.h"
#include "platform/Image.h"
#include "sound/Sound.h"
#include "support/NullDevice.h"
#include "support/SoundFixtures.h"
#include "support/TempFolder.h"

class EffectsTest : public support::NullDeviceTest {
protected:
    // Picture files of the effects (PNG bytes under the game's names: the
    // reader goes by the contents).
    static constexpr const char* kPictures[] = {"spark.jpg", "blast.jpg", "start.jpg", "lighting.jpg", "blur_fake.jpg"};
    // The sounds the game plays, each of a length of its own (in 1/100 s), so a
    // voice tells which file it plays.
    struct SoundFile {
        const char* name;
        int hundredths;
    };
    static constexpr SoundFile kSounds[] = {{"burst1.ogg", 10},    {"burst2.ogg", 11},    {"burst3.ogg", 12},
                                            {"fly.ogg", 20},       {"lighting1.ogg", 30}, {"lighting2.ogg", 31},
                                            {"lighting3.ogg", 32}, {"hint.ogg", 40},      {"select.ogg", 50},
                                            {"tin.ogg", 60},       {"tout.ogg", 70}};
    static constexpr uint32_t kRate = 8000;

    void SetUp() override {
        support::NullDeviceTest::SetUp();
        folder.enter();
        std::filesystem::create_directories("textures");
        std::filesystem::create_directories("sound");
        std::filesystem::create_directories("mesh");
        for (const char* name : kPictures)
            ASSERT_TRUE(writePng(std::string("textures/") + name, Image::solid(8, 8, 200, 150, 100, 255)));
        for (const SoundFile& s : kSounds)
            fixtures::writeFile(std::string("sound/") + s.name,
                                fixtures::encodeOgg(fixtures::tone(440, s.hundredths / 100.0, kRate, 1), 1, kRate));
        initSound(audio);
        random.seed(12345);
    }

    // Declared before every sound object of a test, so they outlive them.
    support::TempFolder folder;
    Random random;
    ScopedService<RandomService> randomInForce{random};
    SoundSystem sound;
    ScopedService<SoundService, SoundSystem> soundInForce{sound};
    std::shared_ptr<NullAudioDevice> audio = std::make_shared<NullAudioDevice>();
};
