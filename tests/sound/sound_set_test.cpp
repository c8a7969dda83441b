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
        // Mono 16-bit at 8000 Hz, so the length in seconds fixes how long a source is busy.
        std::string path = dir.file(name);
        fixtures::writeFile(path, wavImage(pcmFormat(1, 8000, 16), pcmBytes(tone(440, seconds, 8000, 1))));
        return path;
    }
};

TEST_F(SoundSetTest, AllBusyGrowsThePoolOnTheVariantsInTurn) {
    YSoundSet set;
    // An empty set has nothing to play and returns no source.
    EXPECT_EQ(set.getSource(), nullptr);
    for (const char* name : {"burst1.wav", "burst2.wav", "burst3.wav"})
        ASSERT_TRUE(set.addVariant(writeWav(name, 0.2)));
    for (int i = 0; i < 7; ++i) {
        YSoundSource* source = set.getSource();
        // While every source is busy, each call adds one more source to the pool.
        ASSERT_EQ(set.sourceCount(), i + 1);
        EXPECT_EQ(source, set.source(i));
        // New sources take the variants in turn: source i gets variant i % 3.
        EXPECT_EQ(source->sound(), set.variant(i % 3)) << i;
        source->play();  // busy from now on
    }
}

TEST_F(SoundSetTest, AFinishedSourceIsHandedOutAgain) {
    YSoundSet set;
    ASSERT_TRUE(set.addVariant(writeWav("tin.wav", 0.1)));
    YSoundSource* first = set.getSource();
    first->play();
    // updateSound issues the queued play to the device.
    updateSound();
    YSoundSource* second = set.getSource();
    // The first source is still playing, so a new one is created.
    EXPECT_NE(second, first);
    second->play();
    updateSound();
    EXPECT_TRUE(set.isAnyPlaying());

    device->advance(0.05);
    EXPECT_TRUE(first->isPlaying());
    // At 0.05 s both 0.1 s sounds are still playing, so the pool grows to three.
    YSoundSource* third = set.getSource();  // both still sound: a third voice
    EXPECT_EQ(third, set.source(2));

    // Together the two advances make 0.11 s, past the 0.1 s length.
    device->advance(0.06);  // both have played their tenth of a second
    EXPECT_FALSE(set.isAnyPlaying());
    for (int i = 0; i < 10; ++i) {
        YSoundSource* again = set.getSource();
        EXPECT_TRUE(again == set.source(0) || again == set.source(1) || again == set.source(2));
    }
    // With free sources available, the pool hands them out again and no longer grows.
    EXPECT_EQ(set.sourceCount(), 3);
}

TEST_F(SoundSetTest, ThePoolStartsItsSearchAtARandomSource) {
    YSoundSet set;
    ASSERT_TRUE(set.addVariant(writeWav("a.wav", 0.1)));
    for (int i = 0; i < 4; ++i) set.getSource()->play();
    updateSound();
    // One second ends all four sounds, so every source is free.
    device->advance(1.0);
    Random drawn(7);
    ScopedService<RandomService> randomInForce(drawn);
    Random expected(7);
    // Both generators use seed 7. Each call makes one draw and starts its search at source draw()
    // % 4; since that source is free, it is the one returned.
    for (int i = 0; i < 20; ++i) EXPECT_EQ(set.getSource(), set.source(expected.draw() % 4));
}

TEST_F(SoundSetTest, PlaysWaitForTheFrameUpdateAndAllOfThemAreIssued) {
    YSoundSet set;
    ASSERT_TRUE(set.addVariant(writeWav("hint.wav", 0.1)));
    YSoundSource* source = set.getSource();
    source->setPosition({1, 2, 3});
    source->setVelocity({0, 0, 15});
    source->play();
    // play(true) queues a looping play after the plain one.
    source->play(true);
    EXPECT_TRUE(source->isPlaying());  // pending counts as playing
    // Nothing reaches the device before the frame update.
    EXPECT_FALSE(device->voices()[0].playing);

    updateSound();
    NullAudioDevice::VoiceState voice = device->voices()[0];
    // Both queued plays were issued in order, and the last one left the voice looping.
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
    // After rewind, a plain play lasts the full 0.1 s: still playing at 0.09 s, finished at 0.11
    // s.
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
    // The set and its sources are destroyed before updateSound runs.
    set.reset();
    updateSound();
    EXPECT_TRUE(device->voices().empty());
}

TEST_F(SoundSetTest, UnreadableVariantsAreLeftOutAndLogged) {
    YSoundSet set;
    // The missing file is logged and refused, so only the readable variant counts.
    EXPECT_FALSE(set.addVariant(dir.file("missing.ogg")));
    EXPECT_TRUE(set.addVariant(writeWav("good.wav", 0.1)));
    EXPECT_EQ(set.variantCount(), 1);
    EXPECT_NE(logText().find("Load sound error: " + dir.file("missing.ogg") + ": Could not open Ogg file."),
              std::string::npos);
}

TEST_F(SoundSetTest, WhenTheDeviceHasNoVoiceLeftTheSoundIsSkippedSilently) {
    NullAudioDevice::Options options;
    // The device allows only two voices.
    options.voiceLimit = 2;
    device->setOptions(options);
    YSoundSet set;
    // 0.5 s keeps every started source busy through the six rounds.
    ASSERT_TRUE(set.addVariant(writeWav("tin.wav", 0.5)));
    for (int i = 0; i < 6; ++i) {
        YSoundSource* source = set.getSource();
        ASSERT_NE(source, nullptr);
        source->play();
        updateSound();
    }
    // Two voices sound; the third source has none and is reused from then on.
    EXPECT_EQ(device->voices().size(), 2u);
    // The third source has no voice and never plays, so it stays free and is handed out again,
    // which keeps the pool at three.
    EXPECT_EQ(set.sourceCount(), 3);
    EXPECT_NE(logText().find("Sound load error: Could create SoundSource"), std::string::npos);
}

TEST_F(SoundSetTest, ASourceRefusedAVoiceTriesAgainAtItsNextPlay) {
    NullAudioDevice::Options options;
    options.voiceLimit = 1;
    device->setOptions(options);
    auto other = std::make_unique<YSoundSet>();
    ASSERT_TRUE(other->addVariant(writeWav("fly.wav", 0.1)));
    // The other set's source takes the only voice, so the next source is created without one.
    other->getSource();  // holds the device's only voice
    YSoundSet set;
    ASSERT_TRUE(set.addVariant(writeWav("tin.wav", 0.1)));
    YSoundSource* source = set.getSource();
    EXPECT_FALSE(source->hasVoice());
    // Volume and position are kept on the source until it gets a voice.
    source->setVolume(0.5f);
    source->setPosition({3, 0, 0});

    other.reset();  // the voice is free again
    // At this play the voice is free again, so the source gets it with the stored settings.
    source->play();
    updateSound();
    ASSERT_EQ(device->voices().size(), 1u);
    NullAudioDevice::VoiceState voice = device->voices()[0];
    EXPECT_TRUE(voice.playing);
    EXPECT_EQ(voice.position, (Vec3{3, 0, 0}));
    // This is the same device volume that 0.5 gives a stream.
    EXPECT_EQ(voice.volume, -2500);
}

TEST_F(SoundSetTest, SetsNamingTheSameFileShareOneDecodedBufferUntilTheLastGoes) {
    const std::string a = writeWav("a.wav", 0.1), b = writeWav("b.wav", 0.2), c = writeWav("c.wav", 0.3);
    // The same file under another spelling of its path is the same file.
    const std::string bAgain = dir.file("./b.wav");
    auto first = std::make_unique<YSoundSet>(), second = std::make_unique<YSoundSet>();
    for (const std::string& name : {a, b}) ASSERT_TRUE(first->addVariant(name));
    for (const std::string& name : {bAgain, c, a}) ASSERT_TRUE(second->addVariant(name));
    // Five variants name three distinct files, so there are three device buffers.
    EXPECT_EQ(device->liveSamples(), 3) << "one device buffer per distinct file";
    EXPECT_EQ(first->variant(1), second->variant(0));
    EXPECT_EQ(first->variant(0), second->variant(2));
    EXPECT_NE(first->variant(0), first->variant(1));
    // Both sets' sources play the one buffer.
    EXPECT_EQ(first->getSource()->sound(), second->variant(2));

    first.reset();
    // Every file of the first set is still held by the second.
    EXPECT_EQ(device->liveSamples(), 3) << "the other set still holds every file";
    second.reset();
    EXPECT_EQ(device->liveSamples(), 0) << "the last user frees the device buffer";
    // A file named again after its last user went is read again.
    YSoundSet third;
    // The buffer for b was freed, so naming it again reads the file afresh.
    ASSERT_TRUE(third.addVariant(b));
    EXPECT_EQ(device->liveSamples(), 1);
    EXPECT_EQ(third.variant(0)->sample()->size(), third.variant(0)->byteSize());
}

TEST_F(SoundSetTest, DecodedSamplesAreFreedOnceTheDeviceHasThemAndDecodedAgainForANewDevice) {
    const std::string name = writeWav("hint.wav", 0.25);
    const size_t bytes = pcmBytes(tone(440, 0.25, 8000, 1)).size();
    // With a device open, the decoded bytes go to the device, and samples() is emptied.
    std::shared_ptr<YSoundBuffer> buffer = YSoundBuffer::shared(name);
    EXPECT_TRUE(buffer->samples().empty());
    ASSERT_NE(buffer->sample(), nullptr);
    EXPECT_EQ(buffer->sample()->size(), bytes);
    EXPECT_EQ(buffer->byteSize(), bytes);

    releaseSound();
    // Releasing the device drops each buffer's device sample.
    EXPECT_EQ(buffer->sample(), nullptr);
    // Without a device a newly read file keeps its samples until one opens.
    std::shared_ptr<YSoundBuffer> silent = YSoundBuffer::shared(writeWav("tin.wav", 0.1));
    // Without a device, a newly read file keeps its decoded bytes.
    EXPECT_EQ(silent->samples().size(), silent->byteSize());

    auto again = std::make_shared<NullAudioDevice>();
    initSound(again);
    // The new device receives both buffers. The one emptied earlier is decoded again, and
    // afterwards both sets of CPU bytes are freed.
    for (const auto& b : {buffer, silent}) {
        ASSERT_NE(b->sample(), nullptr);
        EXPECT_EQ(b->sample()->size(), b->byteSize());
        EXPECT_TRUE(b->samples().empty());
    }
    EXPECT_EQ(again->liveSamples(), 2);
    // While a buffer is alive, shared() returns the same object for the same file.
    EXPECT_EQ(YSoundBuffer::shared(name), buffer);
}
