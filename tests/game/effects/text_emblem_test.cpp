// The win text effect and the main menu's emblem with its glow.
#include <gtest/gtest.h>

#include <unistd.h>
#include <algorithm>
#include <cmath>
#include <filesystem>

#include "EffectsFixture.h"
#include "app/Framework.h"
#include "game/effects/Emblem.h"
#include "game/effects/GameEffects.h"
#include "game/effects/TextEffect.h"
#include "markup/Init.h"
#include "platform/Files.h"
#include "platform/Platform.h"
#include "render/Device.h"
#include "render/Font.h"
#include "render/Resource.h"

namespace {

// Gives the font hand-set widths and unit glyph quads, so letter positions can be worked out by
// hand.
class TextEffectTest : public EffectsTest {
protected:
    void SetUp() override {
        EffectsTest::SetUp();
        // Glyph units: 'A' 0.5, 'B' 0.7, 'C' 0.6, blank 0.3; each glyph a unit quad.
        font.widths[static_cast<unsigned char>('A')] = 0.5f;
        font.widths[static_cast<unsigned char>('B')] = 0.7f;
        font.widths[static_cast<unsigned char>('C')] = 0.6f;
        font.widths[static_cast<unsigned char>(' ')] = 0.3f;
        for (auto& glyph : font.glyphs) {
            // Corners 1 and 2 get x = 1 and corners 2 and 3 get y = 1, making each glyph a unit
            // square.
            glyph[1].x = glyph[2].x = 1;
            glyph[2].y = glyph[3].y = 1;
        }
    }
    XFont font{"effects test"};
};

// A blank adds its width but no letter: in "AB C", C starts at 0.5 + 0.7 + 0.3 = 1.5 glyph units,
// while in "ABC" it starts at 1.2.
TEST_F(TextEffectTest, BlanksMakeNoLetterButMoveTheFollowingOnes) {
    const float size = 40.0f;
    TextEffectStyle style = winTextStyle(1.0f, size);  // middleSize 40
    struct Case {
        const char* text;
        std::vector<char> letters;
        std::vector<float> advances;  // glyph units before each letter
    };
    for (const Case& c : {Case{"AB C", {'A', 'B', 'C'}, {0.0f, 0.5f, 1.5f}}, Case{" A ", {'A'}, {0.3f}},
                          Case{"   ", {}, {}}, Case{"ABC", {'A', 'B', 'C'}, {0.0f, 0.5f, 1.2f}}}) {
        TextEffect effect(c.text, &font, style);
        ASSERT_EQ(effect.letters().size(), c.letters.size()) << c.text;
        // The text is centred: the first letter starts half of (width * size - size) to the left;
        // a width of 1.8 units at size 40 gives (72 - 40) * -0.5 = -16.
        const float start = (font.textWidth(c.text) * size - size) * -0.5f;
        for (size_t i = 0; i < c.letters.size(); ++i) {
            const TextEffect::Letter& letter = effect.letters()[i];
            EXPECT_EQ(letter.character, c.letters[i]) << c.text;
            EXPECT_NEAR(letter.xOffset, start + c.advances[i] * size, 1e-4f) << c.text << " " << i;
            // Letters begin at a staggered negative time of up to 0.5 s, so they do not all start
            // at once.
            EXPECT_LE(letter.time, 0.0f);
            EXPECT_GE(letter.time, -0.5f);
            EXPECT_NEAR(letter.life - letter.time, 0.7f, 1e-5f) << "every first phase ends at arriveTime";
            // Every letter keeps seven trail samples.
            EXPECT_EQ(letter.trail.size(), 7u);
        }
    }
}

// The cases fit the middle size being the second argument over the first: 500 / 1.2, about 416.7,
// here, 40 / 1.0 and 500 / 20 = 25 elsewhere.
TEST_F(TextEffectTest, LettersGrowHoldDriftAndFinish) {
    TextEffect effect("AB", &font, winTextStyle(1.2f, 500.0f));
    const float step = 0.04f;
    float elapsed = 0;
    bool finished = false;
    bool sawMiddle = false;
    // The 10 s cap keeps a text that never finishes from hanging the test.
    while (!finished && elapsed < 10.0f) {
        finished = effect.update(step);
        elapsed += step;
        for (const TextEffect::Letter& letter : effect.letters()) {
            EXPECT_LE(letter.trailCount, 7);
            // Only the first 0.05 s of the second phase are checked, before the letter drifts away
            // from its middle position.
            if (letter.secondPhase && !letter.done && letter.time < 0.05f) {
                // Just past the first phase: at P1 in full size.
                const TextEffect::Sample& newest = letter.trail[static_cast<size_t>(letter.trailIndex)];
                EXPECT_NEAR(newest.size, 500.0f / 1.2f, 10.0f);
                EXPECT_NEAR(newest.y, 300.0f + newest.size / 2, 3.0f);
                sawMiddle = true;
            }
        }
    }
    EXPECT_TRUE(sawMiddle);
    EXPECT_TRUE(finished);
    // Second phase 5 +- 0.2 s after the first ends at 0.7 s.
    EXPECT_GE(elapsed, 0.7f + 4.8f - step);
    // One step of slack below and two above, since finishing is only noticed at the end of a step.
    EXPECT_LE(elapsed, 0.7f + 5.2f + 2 * step);
}

TEST_F(TextEffectTest, DrawAddsEachTrailSampleNewestFirstThenGoesOpaque) {
    // 25 units across in the middle: a new trail sample about every 0.025 s.
    TextEffect effect("A", &font, winTextStyle(20.0f, 500.0f));
    // 40 steps of 0.02 s make 0.8 s, just past the 0.7 s first phase.
    for (int i = 0; i < 40; ++i) effect.update(0.02f);
    const TextEffect::Letter& letter = effect.letters()[0];
    ASSERT_GE(letter.trailCount, 2);
    gpu().reset();
    effect.draw();
    // One draw per trail sample, newest first.
    ASSERT_EQ(gpu().draws.size(), static_cast<size_t>(letter.trailCount));
    const gpu::DrawRecord& newest = gpu().draws[0];
    // Trail samples blend by source alpha onto the screen.
    EXPECT_EQ(newest.srcBlend, gpu::BlendSrcAlpha);
    EXPECT_EQ(newest.destBlend, gpu::BlendOne);
    const Color c = letter.color;
    EXPECT_NEAR(newest.material.emissive.r, c.r, 1e-5f);
    EXPECT_NEAR(newest.material.diffuse.a, c.a, 1e-5f);
    // The second sample is scaled by 1 - 0.75 / trailCount; with 4 samples that is 0.8125.
    const float f = 1.0f - 0.75f / static_cast<float>(letter.trailCount);
    EXPECT_NEAR(gpu().draws[1].material.emissive.r, f * c.r, 1e-5f) << "an older sample, fainter";
    // Drawing ends by putting back a blend state whose destination factor is zero.
    EXPECT_EQ(gpu().renderState(gpu::RS::DestBlend), gpu::BlendZero) << "the opaque preset after";
}

TEST_F(TextEffectTest, TheListDropsFinishedTexts) {
    GameEffects effects;
    effects.addText("A", &font, winTextStyle(0.5f, 500.0f));
    effects.addText("   ", &font, winTextStyle(0.9f, 500.0f));  // no letters: finished at once
    effects.updateAndDrawTexts(0.04f);
    // The letterless text finishes in its first update, so one text is left.
    EXPECT_EQ(effects.textCount(), 1u);
    // 200 frames of 0.04 s make 8 s, more than the 0.7 s and about 5 s the remaining text needs.
    for (int i = 0; i < 200; ++i) effects.updateAndDrawTexts(0.04f);
    EXPECT_EQ(effects.textCount(), 0u);
    effects.addText("B", &font, winTextStyle(0.7f, 600.0f));
    // clearTexts drops a text even before its first update.
    effects.clearTexts();
    EXPECT_EQ(effects.textCount(), 0u);
}

TEST(EmblemGlowTest, CopiesWidenAndFadeWithTheSwing) {
    struct Case {
        int copies;
        float a, b;
    };
    for (const Case c : {Case{15, 0, 0}, Case{9, 0, 0}, Case{15, 10, -25}, Case{9, -7, 20}}) {
        Emblem::GlowVertex v[Emblem::kTargetCopies * 6];
        // Six vertices per copy and two triangles each, so the count returned is twice the copies.
        ASSERT_EQ(Emblem::glowGeometry(c.copies, c.a, c.b, v), 2 * c.copies);
        // 0.017453292 turns degrees into radians; with no swing each copy widens by 2 / copies, so
        // the 15th of 15 copies reaches X = 1 + 28 / 15, about 2.87.
        const float ax = (1 + std::cos(c.a * 0.017453292f)) / c.copies;
        const float by = (1 + std::cos(c.b * 0.017453292f)) / c.copies;
        for (int i = 0; i < c.copies; ++i) {
            const Emblem::GlowVertex* q = v + 6 * i;  // corners 0 1 2, 1 3 2
            // The weight falls from 1 for copy 0 to 1 / copies for the last one.
            const float X = 1 + i * ax, Y = 1 + i * by, w = float(c.copies - i) / c.copies;
            EXPECT_NEAR(q[0].x, -X, 1e-5f);
            EXPECT_NEAR(q[1].x, X, 1e-5f);
            // The top edge is at 0.7 + 0.3 Y and the quad is 0.66 Y tall; Y = 1 gives 1.0 down to
            // 0.34.
            EXPECT_NEAR(q[0].y, 0.7f + 0.3f * Y, 1e-5f);
            EXPECT_NEAR(q[2].y, 0.7f + 0.3f * Y - 0.66f * Y, 1e-5f);
            EXPECT_EQ(q[0].z, 1.0f);
            EXPECT_EQ(q[0].v, 0.0f);
            // Each copy shows the texture rows from v = 0 to 0.33.
            EXPECT_EQ(q[2].v, 0.33f);
            EXPECT_EQ(q[4].u, 1.0f);
            EXPECT_EQ(q[0].diffuse, diffuseColor(Color(0.15f * w, 0.075f * w, 0, w)));
        }
        // Copy 0 covers exactly the upper third of the screen.
        EXPECT_EQ(v[0].x, -1.0f);
        EXPECT_NEAR(v[0].y, 1.0f, 1e-6f);
        EXPECT_NEAR(v[2].y, 0.34f, 1e-6f);
    }
}

class EmblemTest : public EffectsTest {
protected:
    void SetUp() override {
        EffectsTest::SetUp();
        // Writes a small mesh where Emblem looks for one, so the emblem loads.
        ASSERT_TRUE(writeFileAtomic("mesh/tessara.cms", "3 1\n0 0 0 0 0 -1\n1 0 0 0 0 -1\n0 1 0 0 0 -1\n1 2 3\n"));
    }
};

TEST_F(EmblemTest, SwingsBounceBetweenTheirLimits) {
    Emblem emblem;
    ASSERT_TRUE(emblem.loaded());
    float lowX = 0, highX = 0, lowY = 0, highY = 0;
    // One second at the starting speeds gives 7 degrees across and 10 down, so X turns at 7 and Y
    // at 10 degrees a second.
    emblem.update(1.0f);
    EXPECT_NEAR(emblem.swingX(), 7.0f, 1e-5f) << "upward first";
    EXPECT_NEAR(emblem.swingY(), 10.0f, 1e-5f);
    // 4000 steps of 0.02 s make 80 s, long enough for both swings to bounce several times.
    for (int i = 0; i < 4000; ++i) {
        emblem.update(0.02f);
        lowX = std::min(lowX, emblem.swingX());
        highX = std::max(highX, emblem.swingX());
        lowY = std::min(lowY, emblem.swingY());
        highY = std::max(highY, emblem.swingY());
    }
    EXPECT_NEAR(highX, 10.0f, 0.2f);
    EXPECT_NEAR(lowX, -10.0f, 0.2f);
    EXPECT_NEAR(highY, 25.0f, 0.25f);
    EXPECT_NEAR(lowY, -25.0f, 0.25f);
}

TEST_F(EmblemTest, TheGlowComesFromTheRenderTargetOrElseTheBlurPicture) {
    Emblem emblem;
    ASSERT_EQ(emblem.glowCopies(), Emblem::kTargetCopies) << "the null device offers render targets";
    gpu().reset();
    emblem.draw(4.0f / 3.0f);
    // The emblem into its target, the copies into the glow target, the blur
    // across into a second target and down back into the glow target, the
    // result over the screen, the emblem itself. Every target is cleared black.
    ASSERT_EQ(gpu().draws.size(), 6u);
    // The first draw renders the emblem into a target of its own, the image the glow copies show.
    const gpu::Texture* image = gpu().draws[0].target;
    EXPECT_NE(image, nullptr);
    EXPECT_EQ(gpu().draws[0].kind, gpu::DrawRecord::Indexed);
    const gpu::DrawRecord& copies = gpu().draws[1];
    const gpu::DrawRecord& across = gpu().draws[2];
    const gpu::DrawRecord& down = gpu().draws[3];
    const gpu::DrawRecord& glow = gpu().draws[4];
    EXPECT_NE(copies.target, nullptr);
    EXPECT_NE(copies.target, image);
    // 15 copies make 30 triangles.
    EXPECT_EQ(copies.count, 2u * 15);
    EXPECT_EQ(copies.textures[0], image) << "the glow shows the emblem's own image";
    EXPECT_EQ(across.textures[0], copies.target);
    EXPECT_NE(across.target, copies.target);
    EXPECT_EQ(down.textures[0], across.target);
    EXPECT_EQ(down.target, copies.target);
    EXPECT_EQ(across.count, down.count);
    // The emblem's target, the glow target and the blur's second target are each cleared to opaque
    // black.
    for (const gpu::Texture* target : {image, copies.target, across.target}) {
        auto clear = std::find_if(gpu().clears.begin(), gpu().clears.end(),
                                  [&](const gpu::ClearRecord& c) { return c.target == target; });
        ASSERT_NE(clear, gpu().clears.end());
        EXPECT_EQ(clear->argb, 0xFF000000u);
    }
    // The blur's taps share the light out: together they keep it whole.
    const auto* taps = reinterpret_cast<const Emblem::GlowVertex*>(across.vertices.data());
    int red = 0;
    // Sums the red byte (bits 16 to 23 of the ARGB colour) of each tap's first vertex; each tap
    // may lose up to one in rounding, so the tolerance is the tap count.
    for (uint32_t t = 0; t < across.count / 2; ++t) red += (taps[t * 6].diffuse >> 16) & 0xFF;
    EXPECT_NEAR(red, 255, across.count / 2) << "the taps' shares add up to one";
    EXPECT_EQ(glow.target, nullptr);
    EXPECT_EQ(glow.count, 2u) << "one quad over the screen";
    {
        // The quad stops where the copies stop lighting: the test's emblem, a
        // speck at (0, 0.35, 1.25), lies 0.6 of the way down the rows each copy
        // shows, so the lowest copy lights its upper 0.6 (and 2 texels of the
        // 128-texel target more) and the blur reaches 3 / 256 of the target
        // and a texel below (the glow target spans 1.125 screens).
        const auto* corners = reinterpret_cast<const Emblem::GlowVertex*>(glow.vertices.data());
        // Copy 14 is the lowest of the 15 copies.
        const auto* copy = reinterpret_cast<const Emblem::GlowVertex*>(copies.vertices.data()) + 6 * 14;
        // The copies' edges are scaled by 1.125 because the glow target spans 1.125 screens.
        const float top = copy[0].y * 1.125f, bottom = copy[2].y * 1.125f;
        // The speck's height on the screen: 0.35 over its depth 1.25, over the tangent of 25
        // degrees.
        const float speck = 0.35f / 1.25f / std::tan(25.0f * 0.017453292f);  // on the screen
        // The share of the copy's 0.33 texture rows that is lit, plus two texels of the 128-texel
        // target.
        const float lit = ((1 - speck) / 2 + 2.0f / 128) / 0.33f;
        EXPECT_NEAR(corners[2].y, top - lit * (top - bottom) - 2 * 1.125f * (3.0f / 256 + 1.0f / 128), 2e-3f);
        EXPECT_GT(corners[2].y, bottom);
        EXPECT_EQ(corners[0].y, 1.0f);
    }
    EXPECT_EQ(glow.textures[0], copies.target);
    // Every glow pass works in screen space: identity projection, no depth test and additive
    // blending.
    for (const gpu::DrawRecord* d : {&copies, &across, &down, &glow}) {
        EXPECT_EQ(d->projection, Mat4());
        EXPECT_EQ(d->zEnable, 0u);
        EXPECT_EQ(d->srcBlend, gpu::BlendOne);
        EXPECT_EQ(d->destBlend, gpu::BlendOne);
    }
    const gpu::DrawRecord& mesh = gpu().draws[5];
    EXPECT_EQ(mesh.kind, gpu::DrawRecord::Indexed);
    EXPECT_EQ(mesh.target, nullptr);
    EXPECT_EQ(mesh.material.diffuse, Color(1, 0.7f, 0, 1));
    EXPECT_EQ(mesh.material.ambient, Color(0.5f, 0.25f, 0, 1));
    EXPECT_EQ(mesh.zEnable, 1u);
    // The emblem itself is drawn last, with depth on and its own gold material.
    EXPECT_EQ(mesh.world.row(3), Vec3(0, 0.35f, 1.25f)) << "placed in front of the camera";
}

TEST_F(EmblemTest, TheGlowIsDrawnAgainOnlyOnceTheEmblemHasTurnedALittle) {
    Emblem emblem;
    const float aspect = 4.0f / 3.0f;
    gpu().reset();
    emblem.draw(aspect);
    ASSERT_EQ(gpu().draws.size(), 6u);
    // The first draw always renders the glow.
    EXPECT_EQ(emblem.glowRedraws(), 1);
    gpu::DrawRecord glow = gpu().draws[4];  // the glow over the screen as last drawn

    // Each frame is the last glow over the screen, then the emblem, until the
    // vertical swing (10 degrees a second) has gone 0.45 degrees.
    struct Frame {
        float step;
        float aspect;
        bool reset;
        int redraws;
    } frames[] = {
        {0.01f, aspect, false, 1},       // 0.1 degrees
        {0.03f, aspect, false, 1},       // 0.4
        {0.01f, aspect, false, 2},       // 0.5: drawn again
        {0.04f, aspect, false, 2},       // 0.4 since
        {0.0f, 16.0f / 9.0f, false, 3},  // another screen shape
        {0.0f, 16.0f / 9.0f, true, 4},   // a device reset emptied the targets
        {0.0f, 16.0f / 9.0f, false, 4},
    };
    for (const Frame& f : frames) {
        emblem.update(f.step);
        if (f.reset) {
            // Unloading and reloading the volatile resources makes the render targets anew, with
            // nothing in them.
            gResources().unloadVolatile();
            gResources().loadVolatile();
        }
        const int before = emblem.glowRedraws();
        gpu().reset();
        emblem.draw(f.aspect);
        EXPECT_EQ(emblem.glowRedraws(), f.redraws) << emblem.swingY();
        const bool redrawn = f.redraws > before;
        // Six draws when the glow is rendered again, otherwise just the stored glow over the
        // screen and the emblem.
        ASSERT_EQ(gpu().draws.size(), redrawn ? 6u : 2u) << emblem.swingY();
        const gpu::DrawRecord& screen = gpu().draws[redrawn ? 4 : 0];
        EXPECT_EQ(screen.target, nullptr);
        EXPECT_EQ(screen.count, 2u);
        if (redrawn) {
            // A device reset makes the targets anew, so the one just drawn is compared.
            EXPECT_EQ(screen.textures[0], gpu().draws[3].target) << "the glow target just drawn";
        } else {
            EXPECT_EQ(screen.textures[0], glow.textures[0]) << "the glow target drawn before";
            EXPECT_EQ(screen.vertices, glow.vertices) << "the same rows of the screen";
        }
        // Kept so the next frame can be compared with the glow shown last.
        glow = screen;
        EXPECT_EQ(gpu().draws.back().kind, gpu::DrawRecord::Indexed) << "the emblem itself every frame";
    }

    // At 60 frames a second the glow is drawn every third frame.
    Emblem paced;
    // At 60 frames a second the vertical swing moves about 0.167 degrees a frame, so three frames
    // pass 0.45 degrees; the first draw renders, then every third one, 120 / 3 = 40.
    for (int i = 0; i < 120; ++i) {
        paced.update(1.0f / 60);
        paced.draw(aspect);
    }
    EXPECT_EQ(paced.glowRedraws(), 40);
}

TEST_F(EmblemTest, WithoutARenderTargetNineCopiesOfTheBlurPictureGlow) {
    Emblem emblem;
    gResources().unloadVolatile();  // the render target goes, the picture stays
    // With the targets gone, the emblem falls back to nine copies of the blur picture.
    ASSERT_EQ(emblem.glowCopies(), Emblem::kPictureCopies);
    gpu().reset();
    emblem.draw(4.0f / 3.0f);
    // No offscreen passes: one call for the nine copies, then the emblem.
    ASSERT_EQ(gpu().draws.size(), 2u);
    EXPECT_EQ(gpu().draws[0].count, 2u * 9);
    EXPECT_NE(gpu().draws[0].textures[0], nullptr);
    EXPECT_EQ(gpu().draws[1].kind, gpu::DrawRecord::Indexed);
}

// The emblem alone in a window, as the program's first frames show it: a
// calm blue-grey, the swinging gold emblem and its glow. F10 ends it.
class EmblemProbe : public XFramework {
public:
    explicit EmblemProbe(const std::string& programPath) : XFramework(programPath) {
        // The startup data is loaded before the window is made.
        gInit().loadStartup();
        lastFrame_ = milliseconds();
        createConfiguredWindow("Tessara");
    }
    void onFrame() override {
        XDevice* d = device();
        // Frames are skipped while there is no usable device.
        if (!d || !d->checkDevice()) return;
        const uint32_t now = milliseconds();
        // The step is capped at 0.04 s, so a long stall does not jump the swing.
        emblem_.update(std::min((now - lastFrame_) * 0.001f, 0.04f));
        lastFrame_ = now;
        d->beginFrame();
        d->clear(Color(0.16f, 0.22f, 0.30f, 1.0f));
        d->gpu().clear(gpu::ClearZBuffer | gpu::ClearStencil, 0, 1.0f, 0);
        // A zero height falls back to an aspect of 1.
        if (emblem_.loaded()) emblem_.draw(height > 0 ? static_cast<float>(width) / static_cast<float>(height) : 1.0f);
        d->endFrame();
    }
    const Emblem& emblem() const { return emblem_; }

private:
    Emblem emblem_;
    uint32_t lastFrame_ = 0;
};

// Installs a null platform for the test's duration and clears the journal files afterwards.
class EmblemWindowTest : public ::testing::Test {
protected:
    void TearDown() override { setJournalFiles("", ""); }
    NullPlatform platform;
    ScopedService<PlatformService> platformInForce{platform};
};

TEST_F(EmblemWindowTest, TheEmblemTurnsWhenItsMeshIsThere) {
    // The process id keeps runs going at the same time out of each other's folders.
    auto folder = std::filesystem::temp_directory_path() / (std::to_string(::getpid()) + "_emblem");
    std::filesystem::create_directories(folder / "mesh");
    ASSERT_TRUE(writeFileAtomic((folder / "mesh" / "tessara.cms").string(),
                                "3 1\n0 0 0 0 0 -1\n1 0 0 0 0 -1\n0 1 0 0 0 -1\n1 2 3\n"));
    auto previous = std::filesystem::current_path();
    // The mesh path is relative, so the program runs from the folder; the old path is restored at
    // the end.
    std::filesystem::current_path(folder);
    setJournalFiles("", (folder / "journal.txt").string());
    // run() ends on the journal's recorded key event rather than on live input.
    ASSERT_TRUE(writeFileAtomic((folder / "journal.txt").string(), "0 start\n500 key_down 121\n"));
    {
        EmblemProbe app("tessara");
        ASSERT_TRUE(app.emblem().loaded());
        app.run();
        // A positive swing shows that frames were updated while the window ran.
        EXPECT_GT(app.emblem().swingX(), 0.0f);
        auto& gpu = static_cast<gpu::NullDevice&>(app.device()->gpu());
        ASSERT_FALSE(gpu.draws.empty());
        EXPECT_EQ(gpu.draws.back().kind, gpu::DrawRecord::Indexed);
        // Searches the clears from the newest, for the last back-buffer clear.
        auto target = std::find_if(gpu.clears.rbegin(), gpu.clears.rend(), [](const gpu::ClearRecord& c) {
            // The back buffer's clear (the glow's target is cleared black).
            return (c.flags & gpu::ClearTarget) && c.target == nullptr;
        });
        ASSERT_NE(target, gpu.clears.rend());
        EXPECT_EQ(target->argb, opaqueArgb(Color(0.16f, 0.22f, 0.30f)));
    }
    std::filesystem::current_path(previous);
    // Removes the folder along with the mesh and journal written into it.
    std::filesystem::remove_all(folder);
}

}  // namespace
