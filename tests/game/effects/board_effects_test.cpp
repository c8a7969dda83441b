// The hooks the game gives the board: sounds to their sets, fly sounds that
// follow their tile, bursts and the bolt to the effects layer.
#include <gtest/gtest.h>

#include "EffectsFixture.h"
#include "board/BoardScene.h"
#include "core/Random.h"
#include "game/effects/BoardEffects.h"
#include "game/effects/GameEffects.h"

namespace {

// Each test gets a fresh GameEffects and a BoardEffects built over it, on top of the EffectsTest
// fixture's null audio device and its helpers.
class BoardEffectsTest : public EffectsTest {
protected:
    // The sound sets a voice's sample size points at (each file has a length of its own).
    const YSoundSet* setOf(uint32_t sampleSize) {
        // Walks the sets in kAll order and returns the first set with a variant of exactly that
        // byte size, or nullptr when none matches, so the match is only as unique as the file
        // lengths are.
        for (BoardSound s : kAll) {
            const YSoundSet& set = hooks->soundSet(s);
            for (int i = 0; i < set.variantCount(); ++i)
                if (set.variant(i)->byteSize() == sampleSize) return &set;
        }
        return nullptr;
    }
    // The six board sounds, used both by setOf's search and by the one-play-each check after the
    // first test's loop.
    static constexpr BoardSound kAll[] = {BoardSound::Fly,    BoardSound::Lighting, BoardSound::Hint,
                                          BoardSound::Select, BoardSound::Tin,      BoardSound::Tout};

    void SetUp() override {
        EffectsTest::SetUp();
        effects = std::make_unique<GameEffects>();
        hooks = std::make_unique<BoardEffects>(*effects);
    }
    // Hooks were built from *effects, so they are reset first, then the effects, and only then
    // does the base fixture tear down the devices.
    void TearDown() override {
        hooks.reset();
        effects.reset();
        EffectsTest::TearDown();
    }
    std::unique_ptr<GameEffects> effects;
    std::unique_ptr<BoardEffects> hooks;
};

TEST_F(BoardEffectsTest, EachBoardSoundPlaysItsOwnFilesWhereTheBoardSays) {
    struct Case {
        BoardSound sound;
        int variants;
        bool positioned;
    };
    // With the listener away from the origin, a sound played without a position shows up at (0, 0,
    // -30), which tells it apart from a positioned one.
    setListenerPosition(Vec3(0, 0, -30));
    for (const Case c :
         {Case{BoardSound::Fly, 1, true}, Case{BoardSound::Lighting, 3, true}, Case{BoardSound::Hint, 1, true},
          Case{BoardSound::Select, 1, true}, Case{BoardSound::Tin, 1, true}, Case{BoardSound::Tout, 1, false}}) {
        const YSoundSet& set = hooks->soundSet(c.sound);
        EXPECT_EQ(set.variantCount(), c.variants) << static_cast<int>(c.sound);
        const size_t before = audio->voices().size();
        // The sound's enum value is used as z, so each case plays at a position of its own.
        const Vec3 at(1.5f, -2, static_cast<float>(c.sound));
        // Only Tout is played with a null position, so only its voice must end up on the listener.
        hooks->playSound(c.sound, c.positioned ? &at : nullptr);
        EXPECT_TRUE(hooks->soundPlaying(c.sound));
        // The voice only appears after the sound update, even though soundPlaying already answered
        // true before it.
        updateSound();
        const auto voices = audio->voices();
        ASSERT_EQ(voices.size(), before + 1) << static_cast<int>(c.sound);
        // The newest voice's sample size must map back to this sound's own set, not just to some
        // set.
        EXPECT_EQ(setOf(voices.back().sampleSize), &set) << "the sound's own file";
        EXPECT_TRUE(voices.back().playing);
        EXPECT_EQ(voices.back().position, c.positioned ? at : Vec3(0, 0, -30));
    }
    // Each sound was played once in the loop, so each set should have made exactly one source.
    for (BoardSound s : kAll) EXPECT_EQ(hooks->soundSet(s).sourceCount(), 1) << "one play each";
}

TEST_F(BoardEffectsTest, EverySoundFileIsOneDeviceBufferHoweverManySetsNameIt) {
    const int files = static_cast<int>(std::size(kSounds));
    // One live device sample per entry of kSounds, however many variants or sets refer to it.
    EXPECT_EQ(audio->liveSamples(), files);
    {
        // A second table's effects and hooks name the same files again.
        GameEffects otherEffects;
        BoardEffects otherHooks(otherEffects);
        EXPECT_EQ(audio->liveSamples(), files);
        // Both tables get the same variant object for Tin, so the second pair adds no device
        // samples.
        EXPECT_EQ(otherHooks.soundSet(BoardSound::Tin).variant(0), hooks->soundSet(BoardSound::Tin).variant(0));
    }
    // Destroying the second pair must not free samples the first pair still names.
    EXPECT_EQ(audio->liveSamples(), files) << "the first table still holds them all";
    hooks.reset();
    effects.reset();
    // Only when the last holder is gone do the device samples go.
    EXPECT_EQ(audio->liveSamples(), 0);
}

TEST_F(BoardEffectsTest, TheLandingSoundIsPlayingUntilItEnds) {
    EXPECT_FALSE(hooks->soundPlaying(BoardSound::Tin));
    hooks->playSound(BoardSound::Tin, nullptr);
    updateSound();
    EXPECT_TRUE(hooks->soundPlaying(BoardSound::Tin));
    EXPECT_FALSE(hooks->soundPlaying(BoardSound::Select));
    // A second of device time is enough for the Tin file to run out, after which soundPlaying
    // turns false without any stop call.
    audio->advance(1.0);
    EXPECT_FALSE(hooks->soundPlaying(BoardSound::Tin));
}

TEST_F(BoardEffectsTest, AFlySoundFollowsItsTileUntilStopped) {
    const int first = hooks->startFlySound(Vec3(1, 0, 0), Vec3(0, 0, 1));
    const int second = hooks->startFlySound(Vec3(2, 0, 0), Vec3(0, 1, 0));
    // Handles are non-negative and distinct for two flights running at once.
    ASSERT_GE(first, 0);
    ASSERT_GE(second, 0);
    EXPECT_NE(first, second);
    updateSound();
    // Moving changes only the position; the velocity stays as given when the flight started.
    hooks->moveFlySound(first, Vec3(1, 0, 5));
    updateSound();
    auto voices = audio->voices();
    ASSERT_EQ(voices.size(), 2u);
    EXPECT_EQ(voices[0].position, Vec3(1, 0, 5));
    EXPECT_EQ(voices[0].velocity, Vec3(0, 0, 1));
    EXPECT_EQ(voices[1].position, Vec3(2, 0, 0));
    EXPECT_EQ(voices[1].velocity, Vec3(0, 1, 0));

    // Stopping halts the first voice only, and activeFlySounds drops from 2 to 1.
    hooks->stopFlySound(first);
    EXPECT_FALSE(audio->voices()[0].playing);
    EXPECT_TRUE(audio->voices()[1].playing);
    EXPECT_EQ(hooks->activeFlySounds(), 1);

    // The stopped source serves the next flight; the old handle no longer reaches it.
    const int third = hooks->startFlySound(Vec3(3, 0, 0), Vec3(1, 0, 0));
    updateSound();
    // The third flight reuses the stopped source, which is the Fly set's source 0, instead of
    // making a new one.
    EXPECT_EQ(hooks->flySource(third), hooks->soundSet(BoardSound::Fly).source(0));
    hooks->stopFlySound(first);
    // The old handle now names no flight, so this stop and move must leave the third flight's
    // voice playing at (3, 0, 0).
    hooks->moveFlySound(first, Vec3(9, 9, 9));
    updateSound();
    EXPECT_TRUE(audio->voices()[0].playing) << "a stale handle stops nothing";
    EXPECT_EQ(audio->voices()[0].position, Vec3(3, 0, 0));
}

TEST_F(BoardEffectsTest, BurstsAndTheBoltGoToTheEffects) {
    // Each burst hook lands in a system of its own; the vanish burst alone brings the flash, 25
    // sparks and the burst sound.
    hooks->arrivalBurst(Vec3(1, 1, 1));
    hooks->clearBurst(Vec3(2, 2, 2));
    hooks->vanishBurst(Vec3(3, 3, 3));
    EXPECT_EQ(effects->arrivals().liveCount(), 1);
    EXPECT_EQ(effects->clearings().liveCount(), 1);
    EXPECT_EQ(effects->flashes().liveCount(), 1);
    EXPECT_EQ(effects->sparks().liveCount(), 25);
    EXPECT_EQ(effects->burstSound().sourceCount(), 1);

    // A bolt 10 units long comes out as 5 segments, and resetBolt empties it again.
    hooks->boltEffect(Vec3(0, 0, 0), Vec3(10, 0, 0));
    EXPECT_EQ(effects->bolt().segments(), 5u);
    hooks->resetBolt();
    EXPECT_EQ(effects->bolt().segments(), 0u);
}

TEST_F(BoardEffectsTest, TurningTheLightningOffTakesAwayTheBoltOnScreen) {
    // The switch reaches the scene of a board that reports to these hooks.
    Random random;
    // The board reports to these hooks, so the scene's switches reach the same GameEffects the
    // test inspects.
    Board board(random, hooks.get());
    BoardScene scene(board, random);
    EXPECT_TRUE(scene.switches().lightning);
    hooks->boltEffect(Vec3(0, 0, 0), Vec3(10, 0, 0));
    RenderSwitches off;
    off.lightning = false;
    scene.setSwitches(off);
    EXPECT_FALSE(scene.switches().lightning);
    // Switching lightning off through the scene leaves the bolt with no segments, although it was
    // built straight through the hooks.
    EXPECT_EQ(effects->bolt().segments(), 0u) << "the board stops building it but would not reset it";
    // Default switches have lightning on again.
    scene.setSwitches(RenderSwitches());
    EXPECT_TRUE(scene.switches().lightning);
}

}  // namespace
