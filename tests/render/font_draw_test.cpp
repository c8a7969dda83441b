/*
 * Checks how the device draws text with a font: the glyph quads of a whole string become one
 * triangle list, scaled by the text scale, placed on the baseline and advanced by the glyph
 * widths. It also checks that the text render states are set only when the bound font changes,
 * that any change in the colour is applied, and what happens with a font whose picture is missing
 * or with no font at all. The fixture fills two glyphs by hand and clears the recorded draws
 * before each test.
 */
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
        // Clears the null device's records, so each test sees only its own draws.
        gpu().reset();
    }
    // Vertex i of recorded draw d.
    FontVertex vertex(size_t d, int i) {
        FontVertex v;
        // Copies the vertex bytes out of the recorded draw, because the buffer holds raw bytes
        // with no alignment for FontVertex.
        std::memcpy(&v, gpu().draws[d].vertices.data() + i * sizeof(FontVertex), sizeof v);
        return v;
    }
    XFont font{"test font"};
};

TEST_F(FontDrawing, ATextIsOneTriangleListOfItsGlyphsScaledPlacedOnTheBaselineAndAdvanced) {
    device->textScale = 20.0f;
    float advance = device->drawText(&font, 100, 50, "AA\x01\xE9");
    // With scale 20, the advance is 20 × (0.5 + 0.5 + 0.75) = 35; the empty byte 1 adds nothing.
    EXPECT_FLOAT_EQ(advance, 20 * (0.5f + 0.5f + 0.75f));
    ASSERT_EQ(gpu().draws.size(), 1u) << "the whole text is one draw";
    const DrawRecord& run = gpu().draws[0];
    EXPECT_EQ(run.primitive, Primitive::TriangleList);
    EXPECT_EQ(run.count, 6u) << "two triangles for each glyph; the empty one draws nothing";
    ASSERT_EQ(run.vertexCount, 18u);
    ASSERT_EQ(run.vertices.size(), 18 * sizeof(FontVertex));
    // Each glyph: the triangles (0, 1, 2) and (0, 2, 3) of its quad, at
    // x' = vx * scale + x + pen and y' = vy * scale + y - scale. Byte 1 did not
    // move the pen; bytes above 127 index the table directly.
    struct Glyph {
        float pen, width, u;
    };
    // Pen positions are earlier advances times the scale: 0, then 0.5 × 20 = 10, then 20.
    const Glyph glyphs[3] = {{0, 0.5f, 'A'}, {10, 0.5f, 'A'}, {20, 0.75f, 233}};
    const int corners[6] = {0, 1, 2, 0, 2, 3};
    for (int g = 0; g < 3; ++g) {
        for (int k = 0; k < 6; ++k) {
            int c = corners[k];
            float cx = (c == 1 || c == 2) ? glyphs[g].width : 0.0f, cy = c >= 2 ? 1.0f : 0.0f;
            FontVertex v = vertex(0, g * 6 + k);
            EXPECT_FLOAT_EQ(v.x, 100 + glyphs[g].pen + cx * 20) << "glyph " << g << ", vertex " << k;
            // y' = vy × 20 + 50 − 20, so the quads span from 30 to 50.
            EXPECT_FLOAT_EQ(v.y, 30 + cy * 20) << "glyph " << g << ", vertex " << k;
            EXPECT_FLOAT_EQ(v.u, glyphs[g].u) << "glyph " << g << ", vertex " << k;
            EXPECT_FLOAT_EQ(v.v, cy) << "glyph " << g << ", vertex " << k;
        }
    }

    // A shorter text afterwards draws only its own glyph; a text of empty
    // glyphs draws nothing.
    EXPECT_FLOAT_EQ(device->drawChar(&font, 0, 0, 'A'), 10.0f);
    ASSERT_EQ(gpu().draws.size(), 2u);
    EXPECT_EQ(gpu().draws[1].vertexCount, 6u);
    // Vertex 2 is the quad's right corner: 0 + 0.5 × 20 = 10.
    EXPECT_FLOAT_EQ(vertex(1, 2).x, 10.0f);
    EXPECT_FLOAT_EQ(device->drawChar(&font, 0, 0, '\x01'), 0.0f);
    EXPECT_FLOAT_EQ(device->drawText(&font, 0, 0, "\x01\x01"), 0.0f);
    // Texts made only of empty glyphs add no draw.
    EXPECT_EQ(gpu().draws.size(), 2u);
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
    // The font is still recorded as bound, so drawing with it again sets no states, even after
    // opaque changed the blending.
    EXPECT_EQ(gpu().stateChanges(), afterOpaque) << "the same font again binds nothing";
    EXPECT_GT(afterOpaque, changes);
    device->bindTexture(nullptr, 0);
    // Binding any other texture forgets the bound font, so the next text sets its states again.
    EXPECT_EQ(device->boundFont, nullptr);
    device->drawText(&font, 0, 0, "A");
    EXPECT_EQ(gpu().renderState(RS::SrcBlend), static_cast<uint32_t>(BlendSrcAlpha));
}

TEST_F(FontDrawing, AColourDifferingInOneChannelIsStillApplied) {
    device->drawText(&font, 0, 0, "A", Color(1, 1, 1, 1));
    // Only red differs from the previous colour, which is enough for the material to be set again.
    device->drawText(&font, 0, 0, "A", Color(0.5f, 1, 1, 1));
    EXPECT_FLOAT_EQ(gpu().material().emissive.r, 0.5f);
    EXPECT_FLOAT_EQ(device->textColor.r, 0.5f);
    device->drawTextF(&font, 0, 0, Color(0.5f, 1, 1, 0.25f), "%d%s", 7, "A");
    EXPECT_FLOAT_EQ(gpu().material().diffuse.a, 0.25f);
    device->beginFrame();
    // Beginning a frame resets the text colour to opaque white.
    EXPECT_EQ(device->textColor, kOpaqueWhite);
}

TEST_F(FontDrawing, AFontWithoutItsPictureKeepsTheBoundTextureAndNoFontDrawsNothing) {
    XTexture other(writePicture("font_other.png", solidImage(2, 2, 1, 2, 3)));
    device->bindTexture(&other, 0);
    font.texture.setFileName("fonts\\missing.tga");
    // The font's picture cannot be loaded, so the texture bound before stays on stage 0.
    device->drawText(&font, 0, 0, "A");
    EXPECT_EQ(gpu().texture(0), other.texture());
    // Drawing with no font returns no advance and leaves stage 0 with no texture.
    EXPECT_FLOAT_EQ(device->drawText(nullptr, 0, 0, "A"), 0.0f);
    EXPECT_EQ(gpu().texture(0), nullptr);
}

}  // namespace
