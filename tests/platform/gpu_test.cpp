/*
 * These tests check the graphics layer through NullDevice. NullDevice counts state changes that
 * pass its cache, records every draw and clear it accepts, counts the draws it refuses, and keeps
 * texture contents in memory. The tests cover the starting states, the helpers that give a vertex
 * format's stride and a primitive count's vertex total, the checks each draw passes before any
 * backend sees it, and how textures, render targets and buffers are made, filled, cleared and
 * released.
 */
#include <gtest/gtest.h>

#include <functional>

#include "platform/Gpu.h"

using namespace gpu;

// Setting a state to the value it already holds is not counted. Here the first two calls match the
// defaults and repeats cost nothing. Only ZFunc, the world transform and lighting count, once
// each, so the total is 3, and stage 5 is out of range.
TEST(GpuStates, OnlyRealChangesReachTheBackend) {
    NullDevice device;
    uint64_t before = device.stateChanges();
    device.setRenderState(RS::ZFunc, CmpLessEqual);  // the default already
    device.setTextureStageState(0, TSS::ColorOp, OpModulate);
    EXPECT_EQ(device.stateChanges(), before);
    device.setRenderState(RS::ZFunc, CmpLess);
    device.setRenderState(RS::ZFunc, CmpLess);
    Mat4 m;
    m.m[3][2] = 5;
    device.setTransform(TransformKind::World, m);
    device.setTransform(TransformKind::World, m);
    device.lightEnable(true);
    device.lightEnable(true);
    device.setTextureStageState(5, TSS::ColorOp, OpAdd);  // no such stage: ignored
    EXPECT_EQ(device.stateChanges(), before + 3);
}

TEST(GpuStates, DirectThreeDDefaults) {
    NullDevice device;
    EXPECT_EQ(device.renderState(RS::CullMode), CullCCW);
    EXPECT_EQ(device.renderState(RS::Lighting), 1u);
    EXPECT_EQ(device.renderState(RS::ColorWriteEnable), static_cast<uint32_t>(WriteAll));
    EXPECT_EQ(device.textureStageState(0, TSS::ColorOp), OpModulate);
    EXPECT_EQ(device.textureStageState(1, TSS::ColorOp), OpDisable);
    EXPECT_EQ(device.textureStageState(0, TSS::AlphaOp), OpSelectArg1);
}

// The sums show position 12 bytes, normal 12, diffuse 4, 8 per texture coordinate set, and 4 for
// FvfLayer: 12 + 12 + 4 + 16 + 4 = 48. Vertex totals are 3 per triangle in a list, n + 2 for a
// strip or fan, n + 1 for a line strip and 2n for a line list.
TEST(GpuFormats, StridesAndVertexCounts) {
    EXPECT_EQ(fvfStride(FvfXyz | FvfNormal | FvfTex1), 32u);
    EXPECT_EQ(fvfStride(FvfXyz | FvfNormal | FvfDiffuse | FvfTex1), 36u);
    EXPECT_EQ(fvfStride(FvfXyz | FvfTex2), 28u);
    EXPECT_EQ(fvfStride(FvfXyz), 12u);
    EXPECT_EQ(fvfStride(FvfXyz | FvfNormal | FvfDiffuse | FvfTex2 | FvfLayer), 48u);
    EXPECT_EQ(verticesFor(Primitive::TriangleList, 4), 12u);
    EXPECT_EQ(verticesFor(Primitive::TriangleStrip, 2), 4u);
    EXPECT_EQ(verticesFor(Primitive::TriangleFan, 2), 4u);
    EXPECT_EQ(verticesFor(Primitive::LineStrip, 3), 4u);
    EXPECT_EQ(verticesFor(Primitive::LineList, 3), 6u);
    EXPECT_EQ(verticesFor(Primitive::TriangleList, 0), 0u);
}

// Every backend gets only draws the base device has checked. Each case starts
// from a sound setup (4 positions, stride 12; indices 0 1 2 2 1 3) and changes
// one thing.
TEST(DrawChecks, OnlyDrawsThatReadWholeVerticesInsideTheirBuffersGoThrough) {
    // The buffer holds four 12-byte positions. The memory array is 80 bytes, enough for the 4
    // vertices of a two-triangle strip at stride 12.
    const uint16_t indices[6] = {0, 1, 2, 2, 1, 3};
    const float memory[4][5] = {};
    struct Case {
        const char* what;
        std::function<void(Device&)> draw;
        size_t drawn;
        uint64_t rejected;
    } cases[] = {
        {"a strip over the buffer", [](Device& d) { d.drawPrimitive(Primitive::TriangleStrip, 0, 2); }, 1, 0},
        {"no primitives", [](Device& d) { d.drawPrimitive(Primitive::TriangleList, 0, 0); }, 0, 0},
        {"past the end", [](Device& d) { d.drawPrimitive(Primitive::TriangleList, 2, 1); }, 0, 1},
        {"a count whose vertices wrap around 32 bits",
         [](Device& d) { d.drawPrimitive(Primitive::TriangleList, 0, 0x55555556u); }, 0, 1},
        {"a start that wraps around 32 bits",
         [](Device& d) { d.drawPrimitive(Primitive::TriangleList, 0xFFFFFFFFu, 1); }, 0, 1},
        {"no vertex buffer",
         [](Device& d) {
             d.setStreamSource(nullptr, 12);
             d.drawPrimitive(Primitive::PointList, 0, 1);
         },
         0, 1},
        {"stride 0",
         [](Device& d) {
             // The same buffer stays bound, only the stride changes.
             d.setStreamSource(d.streamSource(), 0);
             d.drawPrimitive(Primitive::PointList, 0, 1);
         },
         0, 1},
        {"a format without a position",
         [](Device& d) {
             d.setVertexFormat(FvfNormal);
             d.drawPrimitive(Primitive::PointList, 0, 1);
         },
         0, 1},
        {"a stride shorter than the format's vertex",
         [](Device& d) {
             // Position plus one texture set is 20 bytes, longer than the bound stride of 12.
             d.setVertexFormat(FvfXyz | FvfTex1);
             d.drawPrimitive(Primitive::PointList, 0, 1);
         },
         0, 1},
        {"an unknown primitive type", [](Device& d) { d.drawPrimitive(static_cast<Primitive>(9), 0, 1); }, 0, 1},
        {"indices in their range", [](Device& d) { d.drawIndexedPrimitive(Primitive::TriangleList, 0, 4, 0, 2); }, 1,
         0},
        {"an index outside the range given",
         [](Device& d) { d.drawIndexedPrimitive(Primitive::TriangleList, 0, 3, 3, 1); }, 0, 1},
        {"a range past the vertex buffer",
         [](Device& d) { d.drawIndexedPrimitive(Primitive::TriangleList, 1, 4, 3, 1); }, 0, 1},
        {"past the index buffer", [](Device& d) { d.drawIndexedPrimitive(Primitive::TriangleList, 0, 4, 4, 1); }, 0, 1},
        {"no index buffer",
         [](Device& d) {
             d.setIndices(nullptr);
             d.drawIndexedPrimitive(Primitive::TriangleList, 0, 4, 0, 1);
         },
         0, 1},
        {"from memory", [&](Device& d) { d.drawPrimitiveUP(Primitive::TriangleStrip, 2, memory, 12); }, 1, 0},
        {"from no memory", [](Device& d) { d.drawPrimitiveUP(Primitive::TriangleStrip, 2, nullptr, 12); }, 0, 1},
        {"from memory with a stride shorter than the format's vertex",
         [&](Device& d) {
             d.setVertexFormat(FvfXyz | FvfTex1);
             d.drawPrimitiveUP(Primitive::TriangleStrip, 2, memory, 12);
         },
         0, 1},
    };
    // Each case gets a fresh device, so draws and refusals don't carry over from earlier cases.
    // Expected rejections: start 2 needs vertices 2..4 of 0..3. 0x55555556 triangles need
    // 0x100000002 vertices, which wraps to 2 in 32 bits, and start 0xFFFFFFFF plus 3 wraps too.
    // The checks must catch both wraps.
    for (const Case& c : cases) {
        NullDevice device;
        auto vb = device.createVertexBuffer(12 * 4);
        auto ib = device.createIndexBuffer(6);
        // These six indices are what the indexed cases read. From index 3 they give 2, 1, 3, so a
        // range of 0..2 is broken by the 3. A range starting at 1 with 4 vertices reaches vertex
        // 4, past the buffer, and starting at index 4 needs indices 4..6 of 0..5.
        device.updateIndexBuffer(*ib, indices, 6);
        device.setVertexFormat(FvfXyz);
        device.setStreamSource(vb.get(), 12);
        device.setIndices(ib.get());
        c.draw(device);
        EXPECT_EQ(device.draws.size(), c.drawn) << c.what;
        EXPECT_EQ(device.rejectedDraws(), c.rejected) << c.what;
    }
}

// A zero-size vertex or index buffer gives null.
TEST(NullDevice, EmptyBuffersAreNotMade) {
    NullDevice device;
    EXPECT_EQ(device.createVertexBuffer(0), nullptr);
    EXPECT_EQ(device.createIndexBuffer(0), nullptr);
}

TEST(NullDevice, ADestroyedResourceIsNoLongerBound) {
    NullDevice device;
    auto texture = device.createTexture(4, 4, 0);
    ASSERT_NE(texture, nullptr);
    // Levels 0 asks for the full chain: 4x4, 2x2, 1x1, so 3 levels.
    EXPECT_EQ(texture->levels(), 3);
    device.setTexture(1, texture.get());
    auto target = device.createRenderTarget(8, 8);
    device.setRenderTarget(target.get());
    // The render target counts among live textures, so the count is 2.
    EXPECT_EQ(device.texturesAlive(), 2);
    texture.reset();
    target.reset();
    // Releasing a texture or target unbinds it, so nothing is left pointing at a freed resource.
    EXPECT_EQ(device.texture(1), nullptr);
    EXPECT_EQ(device.renderTarget(), nullptr);
    EXPECT_EQ(device.texturesAlive(), 0);
}

// A render target has no alpha of its own: a clear leaves it opaque whatever
// alpha it names, while the back buffer's clear keeps the colour asked for.
TEST(NullDevice, ARenderTargetClearsOpaque) {
    NullDevice device;
    auto target = device.createRenderTarget(8, 8);
    device.setRenderTarget(target.get());
    device.clear(ClearTarget | ClearZBuffer, 0x00102030u, 1.0f, 0);
    device.setRenderTarget(nullptr);
    device.clear(ClearTarget, 0x00102030u, 1.0f, 0);
    ASSERT_EQ(device.clears.size(), 2u);
    EXPECT_EQ(device.clears[0].argb, 0xFF102030u);
    EXPECT_EQ(device.clears[0].target, target.get());
    EXPECT_EQ(device.clears[1].argb, 0x00102030u);
}

// A grey array keeps the red of what goes up and reads it as grey, alpha 1.
TEST(NullDevice, AGreyArrayReadsTheRedOfItsUploadsAsGrey) {
    NullDevice device;
    auto array = device.createTextureArray(2, 1, 1, 1, TexelKind::Grey);
    ASSERT_NE(array, nullptr);
    const uint8_t pixels[2 * 4] = {200, 1, 2, 3, 40, 50, 60, 70};
    device.updateTextureLayer(*array, 0, 0, pixels);
    // Only the red byte of each uploaded pixel is kept: 200 and 40, each repeated for green and
    // blue, with alpha 255.
    EXPECT_EQ(NullDevice::texturePixels(*array, 0), (std::vector<uint8_t>{200, 200, 200, 255, 40, 40, 40, 255}));
}

// Layers go up one by one, each straight out of a larger picture (rows a
// picture's width apart), and each level of a layer on its own.
TEST(NullDevice, ArrayTexturesFillLayerByLayerAndLevelByLevel) {
    NullDevice device;
    // Zero layers gives no array.
    EXPECT_EQ(device.createTextureArray(4, 2, 0, 0), nullptr);
    auto array = device.createTextureArray(4, 2, 3, 0);
    ASSERT_NE(array, nullptr);
    EXPECT_TRUE(array->isArray());
    EXPECT_EQ(array->layers(), 3);
    // Levels 0 makes the full chain 4x2, 2x1, 1x1.
    EXPECT_EQ(array->levels(), 3);
    EXPECT_EQ(device.texturesAlive(), 1);
    // A picture 12 pixels wide: three cells of 4 x 2 side by side, cell k's
    // pixels all of value 10 * (k + 1) and 10 * (k + 1) + 2 on its right half.
    std::vector<uint8_t> picture(12 * 2 * 4);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 12; ++x)
            for (int c = 0; c < 4; ++c)
                picture[(y * 12 + x) * 4 + c] = static_cast<uint8_t>(10 * (x / 4 + 1) + (x % 4 >= 2 ? 2 : 0));
    // Layer k starts 4 pixels (16 bytes) further along the picture's first row, with a row pitch
    // of 12 pixels.
    for (int layer = 0; layer < 3; ++layer) device.updateTextureLayer(*array, layer, 0, &picture[layer * 16], 12);
    device.updateTextureLayer(*array, 3, 0, picture.data(), 12);  // no such layer: ignored
    device.updateTexture(*array, 0, picture.data());              // not for arrays: ignored
    const uint8_t level1[2 * 4] = {7, 7, 7, 7, 9, 9, 9, 9};       // 2 x 1, rows of the level's own width
    device.updateTextureLayer(*array, 1, 1, level1);
    const std::vector<uint8_t>& top = NullDevice::texturePixels(*array, 0);
    // The top level holds the 3 layers one after the other, 32 bytes each. Byte 0 of a layer is
    // its left half's value and byte 31 is its right half's, 2 higher.
    ASSERT_EQ(top.size(), 3u * 4 * 2 * 4);
    for (int layer = 0; layer < 3; ++layer) {
        EXPECT_EQ(top[layer * 32], 10 * (layer + 1)) << layer;
        EXPECT_EQ(top[layer * 32 + 31], 10 * (layer + 1) + 2) << layer;
    }
    const std::vector<uint8_t>& half = NullDevice::texturePixels(*array, 1);
    // Level 1 is 2x1 per layer, so layer 1 takes bytes 8..15 of 24.
    ASSERT_EQ(half.size(), 3u * 2 * 4);
    EXPECT_EQ(std::vector<uint8_t>(half.begin() + 8, half.begin() + 16), std::vector<uint8_t>(level1, level1 + 8));
    EXPECT_EQ(half[0], 0) << "the other layers' levels untouched";
    // Level 2 is 1x1: 4 bytes for each of the 3 layers.
    EXPECT_EQ(NullDevice::texturePixels(*array, 2).size(), 3u * 4);
    array.reset();
    EXPECT_EQ(device.texturesAlive(), 0);
}

TEST(NullDevice, ResourcesMayOutliveTheirDevice) {
    auto device = std::make_unique<NullDevice>();
    auto texture = device->createTexture(2, 2, 1);
    device.reset();
    // The device is gone first here, and releasing the texture afterwards must not crash.
    texture.reset();  // must not touch the device that went first
    SUCCEED();
}
