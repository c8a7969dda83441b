// Particle systems, bursts, the lightning bolt and the frame order of the
// effects layer, on the null display and sound devices.
#include <gtest/gtest.h>

#include <cmath>

#include "EffectsFixture.h"
#include "game/effects/GameEffects.h"
#include "game/effects/LightningBolt.h"
#include "game/effects/ParticleSystem.h"
#include "render/Texture.h"

namespace {

// A default camera for the tests that neither draw nor check orientation.
const SpriteCamera kCamera;

// Size grows from 1 to 3 and colour goes from red to blue over a particle's life, so half way
// through it is size 2 and colour (0.5, 0, 0.5), which the drawing test relies on.
ParticleStyle plainStyle() {
    ParticleStyle style;
    style.startSize = 1.0f;
    style.endSize = 3.0f;
    style.startColor = Color(1, 0, 0, 1);
    style.endColor = Color(0, 0, 1, 1);
    return style;
}

// Slots a system holds in use, counted by looking at each.
int aliveSlots(const ParticleSystem& system) {
    int n = 0;
    // Counts slots by their own alive flag rather than by liveCount, so tests can check that the
    // two agree.
    for (uint32_t i = 0; i < system.capacity(); ++i) n += system.particle(i).alive();
    return n;
}

TEST(ParticleSystemTest, AParticleDiesInTheUpdateThatReachesItsLife) {
    struct Case {
        float life, step;
        int diesInUpdate;
    };
    for (const Case c : {Case{0.3f, 0.04f, 8}, Case{0.04f, 0.04f, 1}, Case{1.0f, 0.25f, 4}, Case{0.5f, 0.3f, 2}}) {
        // No texture and four slots; one particle is all each case needs.
        ParticleSystem system(nullptr, 4, plainStyle(), kCamera);
        ASSERT_NE(system.emitDefault(c.life), nullptr);
        for (int update = 1; update <= c.diesInUpdate; ++update) {
            EXPECT_EQ(system.liveCount(), 1) << "life " << c.life << ", before update " << update;
            system.update(c.step);
        }
        EXPECT_EQ(system.liveCount(), 0) << "life " << c.life;
        EXPECT_EQ(aliveSlots(system), 0);
    }
}

TEST(ParticleSystemTest, SlotsAreHandedOutRoundRobinAndAFullSystemDropsNewOnes) {
    ParticleSystem system(nullptr, 3, plainStyle(), kCamera);
    Particle* a = system.emit(1.0f, kOpaqueWhite, kOpaqueBlack);
    Particle* b = system.emit(2.0f, kOpaqueWhite, kOpaqueBlack);
    Particle* c = system.emit(3.0f, kOpaqueWhite, kOpaqueBlack);
    ASSERT_TRUE(a && b && c);
    EXPECT_EQ(a, &system.particle(0)) << "the cursor starts before slot 0";
    EXPECT_EQ(b, &system.particle(1));
    EXPECT_EQ(c, &system.particle(2));
    // With all three slots live, emit returns nullptr instead of taking over an old particle.
    EXPECT_EQ(system.emitDefault(5.0f), nullptr) << "saturated";
    EXPECT_EQ(system.liveCount(), 3);

    // Lives are 1, 2 and 3, so a step of 1.5 kills only a, in slot 0.
    system.update(1.5f);  // a dies
    EXPECT_EQ(system.liveCount(), 2);
    // With the cursor on slot 2, the search wraps round to slot 0, the only free slot.
    Particle* d = system.emit(1.0f, Color(0.5f, 0.5f, 0.5f, 1), kOpaqueBlack);
    EXPECT_EQ(d, a) << "the one dead slot is found past the cursor";
    // The reused slot starts fresh, with age 0 and the new start colour.
    EXPECT_EQ(d->age, 0.0f);
    EXPECT_EQ(d->startColor, Color(0.5f, 0.5f, 0.5f, 1));
    EXPECT_EQ(system.emitDefault(1.0f), nullptr);
    EXPECT_EQ(aliveSlots(system), system.liveCount());
}

TEST(ParticleSystemTest, UpdateDampsPullsDownAndMoves) {
    ParticleStyle style = plainStyle();
    style.drag = 1.7f;
    style.gravity = 5.0f;
    SpriteCamera camera;
    camera.down = Vec3(0, 0, -1);  // the camera's down, whatever the world's is
    ParticleSystem system(nullptr, 1, style, camera);
    Particle* p = system.emitDefault(10.0f);
    p->position = Vec3(1, 2, 3);
    p->velocity = Vec3(10, 0, 0);
    // Velocity is updated before position: x speed 10 loses 0.17 to 8.3 and z gains -0.5, so x
    // moves 0.83 to 1.83 and z moves -0.05 to 2.95.
    system.update(0.1f);
    // damping 0.17 of the velocity, then 0.5 along down
    EXPECT_NEAR(p->velocity.x, 8.3f, 1e-5f);
    EXPECT_NEAR(p->velocity.z, -0.5f, 1e-5f);
    EXPECT_NEAR(p->position.x, 1.83f, 1e-5f);
    EXPECT_NEAR(p->position.z, 2.95f, 1e-5f);
}

class EffectsDrawTest : public EffectsTest {};

TEST_F(EffectsDrawTest, LiveParticlesAreDrawnInOneCallWithTheirColoursAndSizes) {
    XTexture picture("textures\\spark.jpg");
    ASSERT_NE(picture.texture(), nullptr);
    SpriteCamera camera;
    ParticleSystem system(&picture, 5, plainStyle(), camera);
    system.draw();
    // With no live particle, draw issues no call at all.
    EXPECT_TRUE(gpu().draws.empty()) << "nothing alive, nothing drawn";

    Particle* first = system.emitDefault(2.0f);
    first->position = Vec3(1, 2, 3);
    system.update(1.0f);  // half way: size 2, colour (0.5, 0, 0.5)
    // The two new particles are still at age 0, but only the first six vertices, which belong to
    // the half-aged particle, are checked.
    for (int i = 0; i < 2; ++i) system.emitDefault(1.0f);
    gpu().reset();
    system.draw();
    ASSERT_EQ(gpu().draws.size(), 1u);
    const gpu::DrawRecord& d = gpu().draws[0];
    EXPECT_EQ(d.kind, gpu::DrawRecord::Memory);
    EXPECT_EQ(d.primitive, gpu::Primitive::TriangleList);
    // Three live particles give 6 triangles in one non-indexed call of 18 vertices.
    EXPECT_EQ(d.count, 6u) << "two triangles per live particle";
    EXPECT_EQ(d.fvf, gpu::FvfXyz | gpu::FvfDiffuse | gpu::FvfTex1);
    EXPECT_EQ(d.textures[0], picture.texture());
    EXPECT_FALSE(d.lighting) << "the corners' own colours show";
    ASSERT_EQ(d.vertices.size(), 18 * sizeof(SpriteVertex));
    const auto* v = reinterpret_cast<const SpriteVertex*>(d.vertices.data());
    // corners 0 1 2, 1 3 2 of position -/+ right and up, times the size
    const Vec3 expected[6] = {{-1, 2, 3}, {1, 0, 3}, {1, 4, 3}, {1, 0, 3}, {3, 2, 3}, {1, 4, 3}};
    for (int i = 0; i < 6; ++i) {
        EXPECT_NEAR(v[i].x, expected[i].x, 1e-5f) << i;
        EXPECT_NEAR(v[i].y, expected[i].y, 1e-5f) << i;
        EXPECT_NEAR(v[i].z, expected[i].z, 1e-5f) << i;
        EXPECT_EQ(v[i].diffuse, diffuseColor(Color(0.5f, 0, 0.5f, 1))) << i;
    }
    // Vertex 4 is corner 3 in the 0 1 2, 1 3 2 order, the corner where u and v both reach 1.
    EXPECT_EQ(v[0].u, 0.0f);
    EXPECT_EQ(v[4].u, 1.0f);
    EXPECT_EQ(v[4].v, 1.0f);
}

TEST_F(EffectsDrawTest, BurstShowsAFlashAndSparksAsLongAsTheSparksHaveRoom) {
    struct Case {
        int sparksAlready, sparksAdded;
        bool sound;
    };
    // The cases show a spark system of 200 slots: 190 sparks leave room for 10 more, 200 for none;
    // the flash comes every time, the sound only in the first case.
    for (const Case c : {Case{0, 25, true}, Case{190, 10, false}, Case{200, 0, false}}) {
        GameEffects effects;
        // Sparks with life 100 stay alive through the burst.
        for (int i = 0; i < c.sparksAlready; ++i) ASSERT_NE(effects.sparks().emitDefault(100.0f), nullptr);
        const Vec3 at(3, 4, 5);
        effects.burst(at, Color(0, 1, 0, 1));
        EXPECT_EQ(effects.flashes().liveCount(), 1) << c.sparksAlready;
        EXPECT_EQ(effects.sparks().liveCount(), c.sparksAlready + c.sparksAdded) << c.sparksAlready;
        EXPECT_EQ(effects.burstSound().sourceCount(), c.sound ? 1 : 0) << c.sparksAlready;
        if (c.sound) {
            EXPECT_TRUE(effects.burstSound().source(0)->isPlaying());
            updateSound();
            ASSERT_EQ(audio->voices().size(), 1u);
            EXPECT_EQ(audio->voices()[0].position, at);
            EXPECT_TRUE(audio->voices()[0].playing);
        }
        // The flash sits on the point in the burst's colour; sparks leave it at 8 +- 2 units a second.
        const Particle& flash = effects.flashes().particle(0);
        EXPECT_EQ(flash.position, at);
        EXPECT_EQ(flash.startColor, Color(0, 1, 0, 1));
        EXPECT_EQ(flash.endColor, kOpaqueBlack);
        // New sparks fill the slots right after the existing ones, since handing out resumes from
        // the cursor.
        for (uint32_t i = c.sparksAlready; i < static_cast<uint32_t>(c.sparksAlready + c.sparksAdded); ++i) {
            const Particle& spark = effects.sparks().particle(i);
            // Each new spark starts about a unit from the point, with a speed of 6 to 10 and a
            // life of 1.3 to 1.7.
            EXPECT_NEAR(length(spark.position - at), 1.0f, 0.1001f);
            EXPECT_GE(length(spark.velocity), 6.0f - 1e-4f);
            EXPECT_LE(length(spark.velocity), 10.0f + 1e-4f);
            EXPECT_NEAR(spark.life, 1.5f, 0.2001f);
        }
    }
}

TEST_F(EffectsDrawTest, TheSmallBurstsAreOneFlashOfTheirSystem) {
    GameEffects effects;
    effects.vanishBurst(Vec3(1, 1, 1));
    // The vanish burst's flash has a fixed orange start colour and also adds 25 sparks.
    EXPECT_EQ(effects.flashes().particle(0).startColor, Color(1, 0.7f, 0.2f, 1));
    EXPECT_EQ(effects.sparks().liveCount(), 25);
    effects.arrivalBurst(Vec3(2, 2, 2));
    effects.clearBurst(Vec3(3, 3, 3));
    EXPECT_EQ(effects.arrivals().liveCount(), 1);
    EXPECT_EQ(effects.clearings().liveCount(), 1);
    // Arrival flashes live about 0.3 s; clearing flashes live between 0.3 and 0.7 s.
    EXPECT_NEAR(effects.arrivals().particle(0).life, 0.3f, 0.0101f);
    EXPECT_NEAR(effects.clearings().particle(0).life, 0.5f, 0.2001f);
    EXPECT_EQ(effects.clearings().particle(0).position, Vec3(3, 3, 3));
}

// The board's frame: sparks and flashes always move; the board and then the
// arrivals and clearings only in the board view.
TEST_F(EffectsDrawTest, UpdateFollowsTheFrameOrder) {
    for (bool boardView : {false, true}) {
        GameEffects effects;
        effects.vanishBurst(Vec3());
        effects.arrivalBurst(Vec3());
        effects.clearBurst(Vec3());
        int boardUpdates = 0;
        // The callback runs between the two groups: sparks already carry the step's age, while
        // arrivals are still at 0.
        effects.update(0.01f, boardView, [&](float step) {
            ++boardUpdates;
            EXPECT_EQ(step, 0.01f);
            EXPECT_EQ(effects.sparks().particle(0).age, 0.01f) << "sparks first";
            EXPECT_EQ(effects.arrivals().particle(0).age, 0.0f) << "arrivals after the board";
        });
        // The board callback runs only in the board view.
        EXPECT_EQ(boardUpdates, boardView ? 1 : 0);
        EXPECT_EQ(effects.flashes().particle(0).age, 0.01f);
        EXPECT_EQ(effects.arrivals().particle(0).age, boardView ? 0.01f : 0.0f);
        EXPECT_EQ(effects.clearings().particle(0).age, boardView ? 0.01f : 0.0f);
    }
}

// The board view draws five calls (sparks, flash, the arrival and clearing systems, bolt); behind
// a screen only sparks and flash are drawn.
TEST_F(EffectsDrawTest, DrawShowsEverySystemAndTheBoltInTheBoardViewAndOnlyBurstsBehindAScreen) {
    GameEffects effects;
    effects.vanishBurst(Vec3(0, 0, 10));
    effects.arrivalBurst(Vec3(0, 0, 10));
    effects.clearBurst(Vec3(0, 0, 10));
    effects.bolt().build(Vec3(-5, 0, 10), Vec3(5, 0, 10));
    const Mat4 view = Mat4::rotationY(0.3f) * Mat4::translation(0, 0, 20);
    struct Case {
        bool boardView;
        size_t draws;
    };
    for (const Case c : {Case{true, 5}, Case{false, 2}}) {
        gpu().reset();
        effects.draw(c.boardView, view);
        ASSERT_EQ(gpu().draws.size(), c.draws);
        for (const gpu::DrawRecord& d : gpu().draws) {
            // Every call uses additive blending, no culling and light 0 off, with the view matrix
            // as world.
            EXPECT_EQ(d.world, view) << "world := view";
            EXPECT_EQ(d.srcBlend, gpu::BlendOne);
            EXPECT_EQ(d.destBlend, gpu::BlendOne);
            EXPECT_EQ(d.alphaBlend, 1u);
            EXPECT_EQ(d.cullMode, gpu::CullNone);
            EXPECT_FALSE(d.light0);
        }
        // 25 sparks make 50 triangles in the first call.
        EXPECT_EQ(gpu().draws[0].count, 2u * 25) << "sparks first";
        EXPECT_EQ(gpu().draws[1].count, 2u) << "then the flash";
        if (c.boardView) {
            EXPECT_EQ(gpu().draws[4].kind, gpu::DrawRecord::Buffer) << "the bolt last";
            EXPECT_EQ(gpu().draws[4].primitive, gpu::Primitive::TriangleStrip);
            // The bolt is a triangle strip of two triangles per segment.
            EXPECT_EQ(gpu().draws[4].count, 2 * effects.bolt().segments());
        }
        // Depth writes and lighting are switched back on once the effects are drawn.
        EXPECT_EQ(gpu().renderState(gpu::RS::ZWriteEnable), 1u) << "depth writes back on";
        EXPECT_EQ(gpu().renderState(gpu::RS::Lighting), 1u);
    }
    // The sprites face the camera: their corners lie along its axes.
    EXPECT_EQ(effects.camera().cornerA, view.column(0));
    // draw takes the sprite axes from the view: cornerA is its first column and down the negative
    // of its second.
    EXPECT_EQ(effects.camera().down, -view.column(1));
}

TEST_F(EffectsDrawTest, BoltSegmentsFollowTheDistanceAndItsEndsSitOnTheTiles) {
    struct Case {
        float distance;
        uint32_t segments;
    };
    const Vec3 a(0.3f, -1.7f, 2.9f);
    const Vec3 direction = normalize(Vec3(0.36f, 0.48f, 0.8f));
    // The cases fit half the distance rounded down, kept between 2 and 19: 7.9 gives 3, 38.5 gives
    // 19, 100 is held at 19 and 1.0 is raised to 2.
    for (const Case c : {Case{5.0f, 2}, Case{100.0f, 19}, Case{1.0f, 2}, Case{7.9f, 3}, Case{38.5f, 19}}) {
        SpriteCamera camera;
        XTexture picture("textures\\lighting.jpg");
        LightningBolt bolt(&picture, camera);
        const Vec3 b = a + direction * c.distance;
        // A copy of the global generator from before the build, advanced by hand to check how many
        // draws the build made.
        Random before = gRandom();
        bolt.build(a, b);
        EXPECT_EQ(bolt.segments(), c.segments) << c.distance;
        EXPECT_EQ(bolt.point(0), a) << c.distance;
        EXPECT_EQ(bolt.point(bolt.segments()), b) << c.distance;
        // Only the segments - 1 inner points are jittered, three draws each; the ends take none.
        before.discard(3 * (c.segments - 1));
        EXPECT_EQ(gRandom().state(), before.state()) << "three draws per inner point";
        // The strip is a unit wide across the bolt, and runs along the texture's v.
        const LightningBolt::Vertex& left = bolt.vertex(0);
        const LightningBolt::Vertex& right = bolt.vertex(1);
        EXPECT_NEAR(length(Vec3(right.x - left.x, right.y - left.y, right.z - left.z)), 1.0f, 1e-5f);
        // The strip has 2 * (segments + 1) vertices, and the last one ends the texture at v = 1.
        EXPECT_EQ(bolt.vertex(2 * c.segments).v, 1.0f);

        gpu().reset();
        bolt.draw();
        ASSERT_EQ(gpu().draws.size(), 1u);
        EXPECT_EQ(gpu().draws[0].count, 2 * c.segments);
        EXPECT_EQ(gpu().draws[0].textures[0], picture.texture());
        // After reset there is nothing left to draw.
        bolt.reset();
        gpu().reset();
        bolt.draw();
        EXPECT_TRUE(gpu().draws.empty()) << "reset: nothing to draw";
    }
    // Tiles whose far end a walk along the unit direction misses by a rounding.
    for (const Vec3 b : {Vec3(5.1f, 2.3f, -7.7f), Vec3(-13.37f, 0.01f, 9.99f), Vec3(0.7f, -1.1f, 7.3f)}) {
        // Even here the last point must equal b exactly, not just come near it.
        SpriteCamera camera;
        LightningBolt bolt(nullptr, camera);
        bolt.build(a, b);
        EXPECT_EQ(bolt.point(0), a);
        EXPECT_EQ(bolt.point(bolt.segments()), b) << b.x;
    }
}

TEST_F(EffectsDrawTest, ABoltBetweenOnePointAndItselfIsNoBolt) {
    SpriteCamera camera;
    XTexture picture("textures\\lighting.jpg");
    LightningBolt bolt(&picture, camera);
    // The first build leaves segments behind, so the second one must clear them rather than keep
    // them.
    bolt.build(Vec3(1, 2, 3), Vec3(5, 2, 3));
    bolt.build(Vec3(1, 2, 3), Vec3(1, 2, 3));
    EXPECT_EQ(bolt.segments(), 0u);
    gpu().reset();
    bolt.draw();
    EXPECT_TRUE(gpu().draws.empty());
}

}  // namespace
