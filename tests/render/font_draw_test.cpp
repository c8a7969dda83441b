#include <gtest/gtest.h>

#include <cstring>

#include "DeviceFixture.h"
#include "render/Font.h"

using namespace gpu;

namespace {

class FontDrawing : public DeviceTest {
protected:
    void SetUp() override {
        DeviceTest::SetUp();
        // 'A' is 0.5 wide, byte 233 is 0.75 wide, byte 1 is empty; each glyph a
        // quad from (0, 0) to (w, 1) with its byte in u.
        for (int byte : {int('A'), 233}) {
            float w = byte == 'A' ? 0.5f : 0.75f;
            font.widths[byte] = w;
            const FontVertex quad[4] = {{0, 0, 0, float(byte), 0},
                                        {w, 0, 0, float(byte), 0},
                                        {w, 1, 0, float(byte), 1},
                                        {0, 1, 0, float(byte), 1}};
            std::memcpy(font.glyphs[byte], quad, sizeof quad);
        }
        gpu().reset();
    }
    // Vertex i of recorded draw d.
    FontVertex vertex(size_t d, int i) {
        FontVertex v;
        std::memcpy(&v, gpu().draws[d].vertices.data() + i * sizeof(FontVertex), sizeof v);
        return v;
    }
    XFont font{"test font"};
};

TEST_F(FontDrawing, GlyphsAreScaledPlacedOnTheBaselineAndAdvance) {
    device->textScale = 20.0f;
    float advance = device->drawText(&font, 100, 50, "AA\x01\xE9");
    EXPECT_FLOAT_EQ(advance, 20 * (0.5f + 0.5f + 0.75f));
    ASSERT_EQ(gpu().draws.size(), 3u) << "the empty glyph draws nothing";
    for (size_t d = 0; d < 3; ++d) {
        EXPECT_EQ(gpu().draws[d].primitive, Primitive::TriangleFan);
        EXPECT_EQ(gpu().draws[d].count, 2u);
        EXPECT_EQ(gpu().draws[d].vertices.size(), 80u);
    }
    // x' = vx * scale + x + advance; y' = vy * scale + y - scale.
    EXPECT_FLOAT_EQ(vertex(0, 0).x, 100.0f);
    EXPECT_FLOAT_EQ(vertex(0, 0).y, 30.0f);
    EXPECT_FLOAT_EQ(vertex(0, 2).x, 110.0f);
    EXPECT_FLOAT_EQ(vertex(0, 2).y, 50.0f);
    EXPECT_FLOAT_EQ(vertex(1, 0).x, 110.0f);
    EXPECT_FLOAT_EQ(vertex(2, 0).x, 120.0f) << "byte 1 did not move the pen";
    EXPECT_FLOAT_EQ(vertex(2, 0).u, 233.0f) << "bytes above 127 index the table directly";
    EXPECT_FLOAT_EQ(device->drawChar(&font, 0, 0, 'A'), 10.0f);
    EXPECT_FLOAT_EQ(device->drawChar(&font, 0, 0, '\x01'), 0.0f);
    EXPECT_FLOAT_EQ(font.textWidth(""), 0.0f);
    EXPECT_FLOAT_EQ(font.textWidth("AA"), 1.0f) << "textWidth is unscaled";
}

TEST_F(FontDrawing, TheTextStatesAreSetOnceAndAgainAfterAnotherTexture) {
    device->drawText(&font, 0, 0, "A");
    EXPECT_EQ(device->boundFont, &font);
    EXPECT_EQ(gpu().renderState(RS::AlphaBlendEnable), 1u);
    EXPECT_EQ(gpu().renderState(RS::SrcBlend), static_cast<uint32_t>(BlendSrcAlpha));
    EXPECT_EQ(gpu().vertexFormat(), static_cast<uint32_t>(FvfXyz | FvfTex1));
    uint64_t changes = gpu().stateChanges();
    device->opaque();
    uint64_t afterOpaque = gpu().stateChanges();
    device->drawText(&font, 0, 0, "A");
    EXPECT_EQ(gpu().stateChanges(), afterOpaque) << "the same font again binds nothing";
    EXPECT_GT(afterOpaque, changes);
    device->bindTexture(nullptr, 0);
    EXPECT_EQ(device->boundFont, nullptr);
    device->drawText(&font, 0, 0, "A");
    EXPECT_EQ(gpu().renderState(RS::SrcBlend), static_cast<uint32_t>(BlendSrcAlpha));
}

TEST_F(FontDrawing, AColourDifferingInOneChannelIsStillApplied) {
    device->drawText(&font, 0, 0, "A", Color(1, 1, 1, 1));
    device->drawText(&font, 0, 0, "A", Color(0.5f, 1, 1, 1));
    EXPECT_FLOAT_EQ(gpu().material().emissive.r, 0.5f);
    EXPECT_FLOAT_EQ(device->textColor.r, 0.5f);
    device->drawTextF(&font, 0, 0, Color(0.5f, 1, 1, 0.25f), "%d%s", 7, "A");
    EXPECT_FLOAT_EQ(gpu().material().diffuse.a, 0.25f);
    device->beginFrame();
    EXPECT_EQ(device->textColor, kOpaqueWhite);
}

TEST_F(FontDrawing, AFontWithoutItsPictureKeepsTheBoundTextureAndNoFontDrawsNothing) {
    XTexture other(writePicture("font_other.png", solidImage(2, 2, 1, 2, 3)));
    device->bindTexture(&other, 0);
    font.texture.setFileName("fonts\\missing.tga");
    device->drawText(&font, 0, 0, "A");
    EXPECT_EQ(gpu().texture(0), other.texture());
    EXPECT_FLOAT_EQ(device->drawText(nullptr, 0, 0, "A"), 0.0f);
    EXPECT_EQ(gpu().texture(0), nullptr);
}

}  // namespace
