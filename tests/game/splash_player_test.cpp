// The start-up pictures: fades and hold, cutting a picture short, ending the
// sequence, the picture's quad, and pictures that cannot be loaded.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "GameDrawFixture.h"
#include "game/SplashPlayer.h"

namespace {

class SplashPlayerTest : public GameDrawTest {
protected:
    void SetUp() override {
        GameDrawTest::SetUp();
        // Only these three pictures are written, so textures\missing.jpg in the last test is the
        // one that fails to load.
        for (const char* name : {"one", "two", "three"}) writePicture(std::string("textures/") + name + ".jpg");
    }
    // Three pictures, each on a background of its own.
    void addThree() {
        sequence.add("textures\\one.jpg", 480, 480, Color(0.4f, 0.2f, 1.0f));
        sequence.add("textures\\two.jpg", 480, 480, kOpaqueBlack);
        sequence.add("textures\\three.jpg", 480, 480, kOpaqueBlack);
    }
    // One frame as the game runs it in this state: the step, then the drawing.
    static bool frame(SplashPlayer& player, float dt = kStep) {
        player.update(dt);
        // The frame's answer is draw's, not update's: an ended player's update still answers true,
        // as NoPicturesEndsAtTheFirstFrame shows, so only draw reports the end.
        return player.draw();
    }
    // Runs frames until the sequence ends; answers the time it took.
    static float runToEnd(SplashPlayer& player) {
        float t = 0;
        while (frame(player) && t < 100) t += kStep;
        return t + kStep;
    }
    // Steps that add up exactly, so phase boundaries fall where the table says.
    static constexpr float kStep = 0.25f;

    // Empty until a test or addThree fills it; tests that need several sequences build their own
    // locally.
    SplashSequence sequence;
};

TEST_F(SplashPlayerTest, OnePictureFadesInHoldsAndFadesOutOverItsBackground) {
    sequence.add("textures\\one.jpg", 480, 480, Color(0.4f, 0.2f, 1.0f));
    SplashPlayer player(sequence);
    // Brightness rises linearly over 2 s (0.25 s gives 0.125), stays 1 from 2.25 s through 5 s,
    // then falls over 2 s (5.25 s gives 0.875) to 0 at 7 s.
    struct Sample {
        float time;
        SplashPlayer::Phase phase;
        float brightness;
    } samples[] = {
        {0.25f, SplashPlayer::kFadingIn, 0.125f}, {1.0f, SplashPlayer::kFadingIn, 0.5f},
        {2.0f, SplashPlayer::kFadingIn, 1.0f},    {2.25f, SplashPlayer::kHolding, 1.0f},
        {5.0f, SplashPlayer::kHolding, 1.0f},     {5.25f, SplashPlayer::kFadingOut, 0.875f},
        {7.0f, SplashPlayer::kFadingOut, 0.0f},
    };
    float t = 0;
    for (const Sample& s : samples) {
        // After this loop t equals s.time, i.e. s.time / kStep frames have run; resetting before
        // each frame leaves only the last frame's clear and draw to check.
        while (t < s.time) {
            gpu().reset();
            ASSERT_TRUE(frame(player)) << "at " << t;
            t += kStep;
        }
        SCOPED_TRACE(s.time);
        EXPECT_EQ(player.phase(), s.phase);
        EXPECT_FLOAT_EQ(player.brightness(), s.brightness);
        const float b = s.brightness;
        ASSERT_EQ(gpu().clears.size(), 1u);
        // The background is scaled by the same brightness, so at 1.0 s the clear colour is (0.2,
        // 0.1, 0.5).
        EXPECT_EQ(gpu().clears[0].argb, opaqueArgb(Color(0.4f * b, 0.2f * b, b)));
        ASSERT_EQ(gpu().draws.size(), 1u);
        // The picture is darkened through a grey emissive colour rather than through its vertices.
        EXPECT_EQ(gpu().draws[0].material.emissive, Color(b, b, b, 1));
    }
    // The next step ends the fade-out, and with it the sequence.
    EXPECT_FALSE(frame(player));
    EXPECT_TRUE(player.ended());
    // Once ended, draw keeps answering false.
    EXPECT_FALSE(player.draw());
}

TEST_F(SplashPlayerTest, TheQuadIsCentredAndSizedForAnEightHundredBySixHundredScreen) {
    struct Case {
        float width, height, halfWidth, halfHeight;
    } cases[] = {{800, 600, 1, 1}, {400, 300, 0.5f, 0.5f}, {480, 480, 0.6f, 0.8f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        SplashSequence one;
        one.add("textures\\two.jpg", c.width, c.height, kOpaqueBlack);
        SplashPlayer player(one);
        gpu().reset();
        ASSERT_TRUE(frame(player));
        ASSERT_EQ(gpu().draws.size(), 1u);
        const gpu::DrawRecord& d = gpu().draws[0];
        EXPECT_EQ(d.primitive, gpu::Primitive::TriangleStrip);
        EXPECT_EQ(d.count, 2u);
        EXPECT_NE(d.textures[0], nullptr);
        EXPECT_EQ(d.alphaBlend, 1u);
        EXPECT_EQ(d.srcBlend, gpu::BlendSrcAlpha);
        EXPECT_EQ(d.destBlend, gpu::BlendInvSrcAlpha);
        for (const Mat4* m : {&d.world, &d.view, &d.projection})
            EXPECT_EQ(std::memcmp(m->m, Mat4().m, sizeof m->m), 0) << "the quad is given in clip space";
        struct V {
            float x, y, z, u, v;
        } v[4];
        // Each vertex is five floats (20 bytes), so four make 80 bytes; the size check rules out
        // any other vertex layout before the copy.
        ASSERT_EQ(d.vertices.size(), sizeof v);
        std::memcpy(v, d.vertices.data(), sizeof v);
        // The strip runs bottom-left, top-left, bottom-right, top-right, and the texture
        // coordinates sit 0.001 inside each edge with v flipped, so the top of the screen takes v
        // = 0.001.
        const V expected[4] = {{-c.halfWidth, -c.halfHeight, 0, 0.001f, 0.999f},
                               {-c.halfWidth, c.halfHeight, 0, 0.001f, 0.001f},
                               {c.halfWidth, -c.halfHeight, 0, 0.999f, 0.999f},
                               {c.halfWidth, c.halfHeight, 0, 0.999f, 0.001f}};
        for (int k = 0; k < 4; ++k) {
            EXPECT_FLOAT_EQ(v[k].x, expected[k].x) << "vertex " << k;
            EXPECT_FLOAT_EQ(v[k].y, expected[k].y) << "vertex " << k;
            EXPECT_FLOAT_EQ(v[k].u, expected[k].u) << "vertex " << k;
            EXPECT_FLOAT_EQ(v[k].v, expected[k].v) << "vertex " << k;
        }
    }
}

TEST_F(SplashPlayerTest, AKeyCutsThePictureShortAndEscapeEndsTheSequence) {
    // The clock right after the key is twice the brightness at that moment: at 1.0 s it is half,
    // giving 1.0; at 3.0 s the picture is held, giving 2.0; at 6.0 s the fade-out has one second
    // left, so the key changes nothing. fadeLasts is that clock plus one step.
    struct Case {
        float at;  // seconds into the first of three pictures
        bool escape;
        SplashPlayer::Phase phase;
        float clock;      // right after the key
        float fadeLasts;  // time until the first picture has gone
    } cases[] = {
        {1.0f, false, SplashPlayer::kFadingOut, 1.0f, 1.25f},  // from half brightness
        {3.0f, false, SplashPlayer::kFadingOut, 2.0f, 2.25f},  // from full brightness
        {6.0f, false, SplashPlayer::kFadingOut, 1.0f, 1.25f},  // already fading: nothing changes
        {1.0f, true, SplashPlayer::kFadingOut, 1.0f, 1.25f},  {3.0f, true, SplashPlayer::kFadingOut, 2.0f, 2.25f},
        {6.0f, true, SplashPlayer::kFadingOut, 1.0f, 1.25f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.at << (c.escape ? " escape" : " key"));
        SplashSequence three;
        three.add("textures\\one.jpg", 480, 480, kOpaqueBlack);
        three.add("textures\\two.jpg", 480, 480, kOpaqueBlack);
        three.add("textures\\three.jpg", 480, 480, kOpaqueBlack);
        SplashPlayer player(three);
        gpu().reset();
        const int texturesBefore = gpu().texturesCreated;
        // 4 * at frames, e.g. 12 for 3.0 s.
        for (float t = 0; t < c.at; t += kStep) ASSERT_TRUE(frame(player));
        if (c.escape)
            player.skip();
        else
            player.advance();
        EXPECT_EQ(player.phase(), c.phase);
        EXPECT_FLOAT_EQ(player.clock(), c.clock);
        // The first picture fades out to black, then the next one starts or
        // the sequence is over.
        for (float t = kStep; t < c.fadeLasts; t += kStep) ASSERT_TRUE(frame(player));
        // After clock / kStep frames the first picture is still current; it leaves only on the
        // following frame.
        EXPECT_EQ(player.index(), 0u);
        if (c.escape) {
            EXPECT_FALSE(frame(player));
            EXPECT_TRUE(player.ended());
            EXPECT_EQ(gpu().texturesCreated - texturesBefore, 1) << "the other pictures are never loaded";
        } else {
            EXPECT_TRUE(frame(player));
            EXPECT_EQ(player.index(), 1u);
            EXPECT_EQ(player.phase(), SplashPlayer::kFadingIn);
            // The switching frame starts the new picture's clock at zero and then advances it by
            // one step, so it reads kStep.
            EXPECT_FLOAT_EQ(player.clock(), kStep);
        }
    }
}

TEST_F(SplashPlayerTest, ThreePicturesPlayInOrderEachLoadedOnItsTurn) {
    addThree();
    SplashPlayer player(sequence);
    std::vector<uint32_t> shown;
    float t = 0;
    while (frame(player) && t < 100) {
        // At each change of index exactly one texture is alive, so the previous picture has been
        // released by the time the next one is loaded.
        if (shown.empty() || shown.back() != player.index()) {
            shown.push_back(player.index());
            EXPECT_EQ(gpu().texturesAlive(), 1) << "one picture held at a time";
        }
        t += kStep;
    }
    EXPECT_EQ(shown, (std::vector<uint32_t>{0, 1, 2}));
    // 84 frames of 0.25 s each answered true before the sequence ended.
    EXPECT_FLOAT_EQ(t, 21.0f) << "seven seconds each";
    EXPECT_EQ(gpu().texturesAlive(), 0) << "nothing held once the sequence is over";
}

TEST_F(SplashPlayerTest, NoPicturesEndsAtTheFirstFrame) {
    SplashPlayer player(sequence);
    EXPECT_TRUE(player.ended());
    // update answers true even though the player has already ended; the end is reported by draw.
    EXPECT_TRUE(player.update(kStep));
    EXPECT_FALSE(player.draw());
    EXPECT_TRUE(gpu().draws.empty());
    EXPECT_TRUE(gpu().clears.empty());
}

TEST_F(SplashPlayerTest, APictureThatCannotBeLoadedIsLoggedAndPassedOver) {
    sequence.add("textures\\one.jpg", 480, 480, kOpaqueBlack);
    sequence.add("textures\\missing.jpg", 480, 480, kOpaqueBlack);
    sequence.add("textures\\three.jpg", 480, 480, kOpaqueBlack);
    SplashPlayer player(sequence);
    std::vector<uint32_t> shown;
    float t = 0;
    while (frame(player) && t < 100) {
        if (shown.empty() || shown.back() != player.index()) shown.push_back(player.index());
        t += kStep;
    }
    EXPECT_EQ(shown, (std::vector<uint32_t>{0, 2}));
    // Only the two loadable pictures take time, 7 s each; the unloadable one adds none.
    EXPECT_FLOAT_EQ(t, 14.0f);
    EXPECT_TRUE(log.has("Start-up picture textures\\missing.jpg missing, skipped"));

    // When no picture can be had the main menu follows at once.
    SplashSequence none;
    none.add("textures\\missing.jpg", 480, 480, kOpaqueBlack);
    SplashPlayer empty(none);
    // A sequence whose only picture cannot be loaded ends on its first frame, with nothing drawn
    // in between.
    EXPECT_FALSE(frame(empty));
    EXPECT_TRUE(empty.ended());
}

}  // namespace
