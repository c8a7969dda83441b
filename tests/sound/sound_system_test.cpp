// The sound system on the null device: volumes, opening and failing devices,
// the listener, pausing, and objects that outlive a device.
#include "SoundTestSupport.h"
#include "sound/SoundBuffer.h"

#include <cmath>

using fixtures::pcmBytes;
using fixtures::tone;
using fixtures::wavImage;

// Read down the table, the result is the product of both volumes, each clamped to [0, 1] with NaN
// taken as 0, mapped linearly onto -5000..0. For example, 0.5 × 0.5 = 0.25 gives (0.25 - 1) × 5000
// = -3750, and own 2.0 clamps to 1, so 0.5 × 1 gives -2500.
TEST(SoundVolume, MapsGlobalAndOwnVolumeToHundredthsOfDecibel) {
    struct Case {
        float global, own;
        int32_t volume;
    } cases[] = {
        {1.0f, 1.0f, 0},     {0.75f, 1.0f, -1250}, {0.0f, 1.0f, -5000},  {1.0f, 0.0f, -5000},
        {0.5f, 0.5f, -3750}, {0.5f, 1.0f, -2500},  {2.0f, 1.0f, 0},      {-1.0f, 1.0f, -5000},
        {NAN, 1.0f, -5000},  {0.5f, 2.0f, -2500},  {1.0f, -1.0f, -5000}, {1.0f, NAN, -5000},
    };
    // The streamed pair names the failing case, because the loop gives every case the same source
    // line.
    for (const Case& c : cases) EXPECT_EQ(soundVolume(c.global, c.own), c.volume) << c.global << " x " << c.own;
}

// -2000 gives 10^(-1) = 0.1, and -4999 gives 10^(-2.4995) ≈ 0.0031659. Values above 0 are capped
// at unity gain, so 300 gives 1.
TEST(SoundVolume, GainIsTenToTheVolumeOverTwoThousand) {
    EXPECT_FLOAT_EQ(audioGain(0), 1.0f);
    EXPECT_FLOAT_EQ(audioGain(-2000), 0.1f);
    EXPECT_NEAR(audioGain(-4999), 0.0031659f, 1e-6);
    // The bottom of the game's scale is silence, not -50 dB.
    EXPECT_FLOAT_EQ(audioGain(-5000), 0.0f);
    EXPECT_FLOAT_EQ(audioGain(-10000), 0.0f);
    EXPECT_FLOAT_EQ(audioGain(300), 1.0f);
}

class SoundSystemTest : public SoundTest {
protected:
    // The tests below start the sound system themselves, with initSound or startSound, on the
    // fixture's device or on one they make.
    SoundSystemTest() { openDevice = false; }

    // A sound file with a tenth of a second of a tone, 22050 Hz mono.
    std::string writeWav(const std::string& name) {
        std::string path = dir.file(name);
        // A tenth of a second at 22050 Hz is 2205 samples, and at 16 bits that is 4410 bytes, the
        // size the tests below expect.
        fixtures::writeFile(path, wavImage(pcmFormat(1, 22050, 16), pcmBytes(tone(440, 0.1, 22050, 1))));
        return path;
    }
};

// initSound reports each failure by throwing a SoundError whose text is the message for that step.
TEST_F(SoundSystemTest, EachFailingStepOfOpeningRaisesItsMessageAndKeepsNoDevice) {
    struct Case {
        AudioOpenResult result;
        const char* message;
    } cases[] = {
        {AudioOpenResult::NoDevice, "Could not create DirectSound object."},
        {AudioOpenResult::NoContext, "DS8::SetCooperativeLevel error."},
        {AudioOpenResult::NoOutput, "Could not create Primary DirectSoundBuffer."},
        {AudioOpenResult::NoListener, "QueryInterface::IID_IDirectSound3DListener error."},
    };
    for (const Case& c : cases) {
        NullAudioDevice::Options options;
        options.openResult = c.result;
        try {
            initSound(std::make_shared<NullAudioDevice>(options));
            // This is reached only when initSound returns without throwing.
            ADD_FAILURE() << "no error for " << c.message;
        } catch (const SoundError& error) {
            EXPECT_STREQ(error.what(), c.message);
        }
        // The check sits after the catch so that it runs whichever way the open ended.
        EXPECT_FALSE(hasSound());
    }
    // A null device is refused by throwing too.
    EXPECT_THROW(initSound(nullptr), SoundError);
}

TEST_F(SoundSystemTest, WithoutADeviceTheGameRunsSilentlyAndTheLogSaysWhy) {
    NullAudioDevice::Options options;
    options.openResult = AudioOpenResult::NoDevice;
    options.drivers = {{"Card A", "alsa"}, {"Card B", "pulse"}};
    // Unlike initSound, startSound turns the failure into a false result and log lines rather than
    // an exception.
    EXPECT_FALSE(startSound(std::make_shared<NullAudioDevice>(options)));
    EXPECT_FALSE(hasSound());
    std::string log = logText();
    EXPECT_NE(log.find("Sound Drivers:\nCard A, alsa\nCard B, pulse\n"), std::string::npos) << log;
    EXPECT_NE(log.find("Sound disabled: Could not create DirectSound object.\n"), std::string::npos) << log;

    // Everything still works as a no-op and keeps its data.
    YSoundSet set;
    ASSERT_TRUE(set.addVariant(writeWav("a.wav")));
    YSoundSource* source = set.getSource();
    ASSERT_NE(source, nullptr);
    source->play();
    source->setPosition({1, 2, 3});
    updateSound();
    EXPECT_FALSE(source->isPlaying());
    // Decoding still happens without a device: 4410 bytes, as writeWav computes.
    EXPECT_EQ(set.variant(0)->samples().size(), 4410u);
    setEffectsVolume(0.5f);
    setListenerPosition({1, 1, 1});
    releaseSound();
}

TEST_F(SoundSystemTest, ObjectsMadeBeforeTheDeviceGetItsObjectsAndGetThemAgainAfterARelease) {
    YSoundSet set;
    ASSERT_TRUE(set.addVariant(writeWav("a.WAV")));
    YSoundSource* source = set.getSource();
    // A source made before any device has no voice until a device is opened.
    EXPECT_FALSE(source->hasVoice());

    ASSERT_TRUE(startSound(device));
    EXPECT_TRUE(source->hasVoice());
    // The one source made so far has one voice on the device.
    ASSERT_EQ(device->voices().size(), 1u);

    releaseSound();
    EXPECT_FALSE(source->hasVoice());
    EXPECT_TRUE(device->voices().empty());
    // Releasing drops the decoded sample along with the voices.
    EXPECT_EQ(set.variant(0)->sample(), nullptr);
    EXPECT_NE(logText().find("DirectSound Release.\n"), std::string::npos);

    // The file is decoded again for the new device.
    auto second = std::make_shared<NullAudioDevice>();
    initSound(second);
    EXPECT_TRUE(source->hasVoice());
    // The source gets a voice on the second device during initSound, without any call on the
    // source.
    EXPECT_EQ(second->voices().at(0).sampleSize, 4410u);
    source->play();
    updateSound();
    EXPECT_TRUE(second->voices().at(0).playing);
}

TEST_F(SoundSystemTest, ListenerChangesWaitForTheFrameUpdateAndSurviveAReopen) {
    initSound(device);
    setListenerFactors(0.05f);
    setListenerPosition({1, 2, 3});
    setListenerOrientation({0, 0, -1}, {0, 1, 0});
    // Listener setters only stage values, so the device keeps the origin until the frame update.
    EXPECT_EQ(device->committedListener().position, (Vec3{0, 0, 0}));
    updateSound();
    AudioListener heard = device->committedListener();
    EXPECT_EQ(heard.position, (Vec3{1, 2, 3}));
    EXPECT_EQ(heard.front, (Vec3{0, 0, -1}));
    EXPECT_FLOAT_EQ(heard.distanceFactor, 0.05f);
    // setListenerFactors set both the distance and the rolloff factor, and left doppler at 1.
    EXPECT_FLOAT_EQ(heard.rolloffFactor, 0.05f);
    EXPECT_FLOAT_EQ(heard.dopplerFactor, 1.0f);

    releaseSound();
    auto second = std::make_shared<NullAudioDevice>();
    initSound(second);
    // The new device receives the staged listener at initSound, with no updateSound in between.
    EXPECT_EQ(second->committedListener(), heard);
}

TEST_F(SoundSystemTest, VolumesReachEverySourceAndPausingMutesTheOutput) {
    initSound(device);
    YSoundSet set;
    ASSERT_TRUE(set.addVariant(writeWav("a.wav")));
    YSoundSource* a = set.getSource();
    a->play();
    YSoundSource* b = set.getSource();
    b->setVolume(0.5f);
    // Global 1 × own 0.5 = 0.5 gives -2500.
    EXPECT_EQ(device->voices()[1].volume, -2500);

    setEffectsVolume(0.75f);
    EXPECT_EQ(device->voices()[0].volume, -1250);
    // 0.75 × 0.5 = 0.375 gives -3125, so a global change is pushed to every existing voice.
    EXPECT_EQ(device->voices()[1].volume, soundVolume(0.75f, 0.5f));

    setSoundEnabled(false);
    EXPECT_TRUE(device->muted());
    EXPECT_FALSE(isSoundEnabled());
    setSoundEnabled(true);
    EXPECT_FALSE(device->muted());
    // Muting works on the device output alone, so the voice keeps its -1250 through the pause.
    EXPECT_EQ(device->voices()[0].volume, -1250);
}

TEST_F(SoundSystemTest, AFreshSystemInForceStartsFromTheDefaultsAndObjectsStayWithTheirOwn) {
    initSound(device);
    setEffectsVolume(0.25f);
    setListenerPosition({1, 2, 3});
    YSoundSet set;
    ASSERT_TRUE(set.addVariant(writeWav("a.wav")));
    YSoundSource* source = set.getSource();
    {
        SoundSystem other;
        // While this scope lasts, the free functions act on other, which starts with no device and
        // default values.
        ScopedService<SoundService, SoundSystem> inForce(other);
        EXPECT_FALSE(hasSound());
        EXPECT_FLOAT_EQ(effectsVolume(), 1.0f);
        EXPECT_EQ(listenerParams().position, Vec3());
        source->play();  // queued in the system the source was made under
        // This update runs on other, so the play queued in the first system stays pending.
        updateSound();
    }
    EXPECT_TRUE(source->isPending());
    updateSound();
    EXPECT_TRUE(device->voices().at(0).playing);
    // Volume 0.25 with own volume 1 gives -3750.
    EXPECT_EQ(device->voices().at(0).volume, soundVolume(0.25f, 1.0f));
}

TEST_F(SoundSystemTest, AnEffectsOwnVolumeIsClampedLikeTheGlobalOne) {
    initSound(device);
    YSoundSet set;
    ASSERT_TRUE(set.addVariant(writeWav("a.wav")));
    YSoundSource* source = set.getSource();
    setEffectsVolume(0.5f);
    struct Case {
        float own, heard;
    } cases[] = {{2.0f, 1.0f}, {1.0f, 1.0f}, {0.5f, 0.5f}, {-0.5f, 0.0f}, {NAN, 0.0f}};
    for (const Case& c : cases) {
        source->setVolume(c.own);
        EXPECT_EQ(source->volume(), c.heard) << c.own;
        // With global 0.5 and own -0.5, the heard volume is 0, so the voice gets -5000.
        EXPECT_EQ(device->voices().at(0).volume, soundVolume(0.5f, c.heard)) << c.own;
    }
}
