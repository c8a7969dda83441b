// Sound sets: the pool of voices, the order of the variants, the play queue.
#include "SoundTestSupport.h"
#include "core/Random.h"
#include "sound/SoundBuffer.h"

using fixtures::pcmBytes;
using fixtures::tone;
using fixtures::wavImage;

class SoundSetTest : public SoundTest {
protected:
    // A WAV file of the given length, 8000 Hz mono.
    std::string writeWav(const std::string& name, double seconds) {
        std::string path = dir.file(name);
        fixtures::writeFile(path, wavImage(pcmFormat(1, 8000, 16), pcmBytes(tone(440, seconds, 8000, 1))));
        return path;
    }
};

TEST_F(SoundSetTest, AllBusyGrowsThePoolOnTheVariantsInTurn) {
    YSoundSet set;
    EXPECT_EQ(set.getSource(), nullptr);
    for (const char* name : {"burst1.wav", "burst2.wav", "burst3.wav"})
        ASSERT_TRUE(set.addVariant(writeWav(name, 0.2)));
    for (int i = 0; i < 7; ++i) {
        YSoundSource* source = set.getSource();
        ASSERT_EQ(set.sourceCount(), i + 1);
        EXPECT_EQ(source, set.source(i));
        EXPECT_EQ(source->sound(), set.variant(i % 3)) << i;
        source->play();  // busy from now on
    }
}

TEST_F(SoundSetTest, AFinishedSourceIsHandedOutAgain) {
    YSoundSet set;
    ASSERT_TRUE(set.addVariant(writeWav("tin.wav", 0.1)));
    YSoundSource* first = set.getSource();
    first->play();
    updateSound();
    YSoundSource* second = set.getSource();
    EXPECT_NE(second, first);
    second->play();
    updateSound();
    EXPECT_TRUE(set.isAnyPlaying());

    device->advance(0.05);
    EXPECT_TRUE(first->isPlaying());
    YSoundSource* third = set.getSource();  // both still sound: a third voice
    EXPECT_EQ(third, set.source(2));

    device->advance(0.06);  // both have played their tenth of a second
    EXPECT_FALSE(set.isAnyPlaying());
    for (int i = 0; i < 10; ++i) {
        YSoundSource* again = set.getSource();
        EXPECT_TRUE(again == set.source(0) || again == set.source(1) || again == set.source(2));
    }
    EXPECT_EQ(set.sourceCount(), 3);
}

TEST_F(SoundSetTest, ThePoolStartsItsSearchAtARandomSource) {
    YSoundSet set;
    ASSERT_TRUE(set.addVariant(writeWav("a.wav", 0.1)));
    for (int i = 0; i < 4; ++i) set.getSource()->play();
    updateSound();
    device->advance(1.0);
    Random drawn(7);
    ScopedService<RandomService> randomInForce(drawn);
    Random expected(7);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(set.getSource(), set.source(expected.draw() % 4));
}

TEST_F(SoundSetTest, PlaysWaitForTheFrameUpdateAndAllOfThemAreIssued) {
    YSoundSet set;
    ASSERT_TRUE(set.addVariant(writeWav("hint.wav", 0.1)));
    YSoundSource* source = set.getSource();
    source->setPosition({1, 2, 3});
    source->setVelocity({0, 0, 15});
    source->play();
    source->play(true);
    EXPECT_TRUE(source->isPlaying());  // pending counts as playing
    EXPECT_FALSE(device->voices()[0].playing);

    updateSound();
    NullAudioDevice::VoiceState voice = device->voices()[0];
    EXPECT_EQ(voice.plays, 2);
    EXPECT_TRUE(voice.playing);
    EXPECT_TRUE(voice.looping);
    EXPECT_EQ(voice.position, (Vec3{1, 2, 3}));
    EXPECT_EQ(voice.velocity, (Vec3{0, 0, 15}));
    EXPECT_FALSE(source->isPending());

    // Looping goes on past the end; stop keeps the place and rewind goes back.
    device->advance(0.25);
    EXPECT_TRUE(source->isPlaying());
    source->stop();
    EXPECT_FALSE(source->isPlaying());
    source->rewind();
    source->play();
    updateSound();
    device->advance(0.09);
    EXPECT_TRUE(source->isPlaying());
    device->advance(0.02);
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(SoundSetTest, ASourceDestroyedWhileQueuedIsNotPlayed) {
    auto set = std::make_unique<YSoundSet>();
    ASSERT_TRUE(set->addVariant(writeWav("fly.wav", 0.1)));
    set->getSource()->play();
    set.reset();
    updateSound();
    EXPECT_TRUE(device->voices().empty());
}

TEST_F(SoundSetTest, UnreadableVariantsAreLeftOutAndLogged) {
    YSoundSet set;
    EXPECT_FALSE(set.addVariant(dir.file("missing.ogg")));
    EXPECT_TRUE(set.addVariant(writeWav("good.wav", 0.1)));
    EXPECT_EQ(set.variantCount(), 1);
    EXPECT_NE(logText().find("Load sound error: " + dir.file("missing.ogg") + ": Could not open Ogg file."),
              std::string::npos);
}

TEST_F(SoundSetTest, WhenTheDeviceHasNoVoiceLeftTheSoundIsSkippedSilently) {
    NullAudioDevice::Options options;
    options.voiceLimit = 2;
    device->setOptions(options);
    YSoundSet set;
    ASSERT_TRUE(set.addVariant(writeWav("tin.wav", 0.5)));
    for (int i = 0; i < 6; ++i) {
        YSoundSource* source = set.getSource();
        ASSERT_NE(source, nullptr);
        source->play();
        updateSound();
    }
    // Two voices sound; the third source has none and is reused from then on.
    EXPECT_EQ(device->voices().size(), 2u);
    EXPECT_EQ(set.sourceCount(), 3);
    EXPECT_NE(logText().find("Sound load error: Could create SoundSource"), std::string::npos);
}

TEST_F(SoundSetTest, ASourceRefusedAVoiceTriesAgainAtItsNextPlay) {
    NullAudioDevice::Options options;
    options.voiceLimit = 1;
    device->setOptions(options);
    auto other = std::make_unique<YSoundSet>();
    ASSERT_TRUE(other->addVariant(writeWav("fly.wav", 0.1)));
    other->getSource();  // holds the device's only voice
    YSoundSet set;
    ASSERT_TRUE(set.addVariant(writeWav("tin.wav", 0.1)));
    YSoundSource* source = set.getSource();
    EXPECT_FALSE(source->hasVoice());
    source->setVolume(0.5f);
    source->setPosition({3, 0, 0});

    other.reset();  // the voice is free again
    source->play();
    updateSound();
    ASSERT_EQ(device->voices().size(), 1u);
    NullAudioDevice::VoiceState voice = device->voices()[0];
    EXPECT_TRUE(voice.playing);
    EXPECT_EQ(voice.position, (Vec3{3, 0, 0}));
    EXPECT_EQ(voice.volume, -2500);
}
