#include <gtest/gtest.h>

#include "platform/Gpu.h"

using namespace gpu;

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

TEST(GpuFormats, StridesAndVertexCounts) {
    EXPECT_EQ(fvfStride(FvfXyz | FvfNormal | FvfTex1), 32u);
    EXPECT_EQ(fvfStride(FvfXyz | FvfNormal | FvfDiffuse | FvfTex1), 36u);
    EXPECT_EQ(fvfStride(FvfXyz | FvfTex2), 28u);
    EXPECT_EQ(fvfStride(FvfXyz), 12u);
    EXPECT_EQ(verticesFor(Primitive::TriangleList, 4), 12u);
    EXPECT_EQ(verticesFor(Primitive::TriangleStrip, 2), 4u);
    EXPECT_EQ(verticesFor(Primitive::TriangleFan, 2), 4u);
    EXPECT_EQ(verticesFor(Primitive::LineStrip, 3), 4u);
    EXPECT_EQ(verticesFor(Primitive::LineList, 3), 6u);
    EXPECT_EQ(verticesFor(Primitive::TriangleList, 0), 0u);
}

TEST(NullDevice, DrawsPastTheBuffersAreRefused) {
    NullDevice device;
    auto vb = device.createVertexBuffer(12 * 3);
    auto ib = device.createIndexBuffer(3);
    const uint16_t bad[3] = {0, 1, 3};
    device.updateIndexBuffer(*ib, bad, 3);
    device.setStreamSource(vb.get(), 12);
    device.setIndices(ib.get());
    device.drawPrimitive(Primitive::TriangleList, 0, 1);
    device.drawPrimitive(Primitive::TriangleList, 1, 1);
    device.drawIndexedPrimitive(Primitive::TriangleList, 0, 3, 0, 1);
    EXPECT_EQ(device.draws.size(), 1u);
    EXPECT_EQ(device.rejectedDraws, 2);
    EXPECT_EQ(device.createVertexBuffer(0), nullptr);
}

TEST(NullDevice, ADestroyedResourceIsNoLongerBound) {
    NullDevice device;
    auto texture = device.createTexture(4, 4, 0);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->levels(), 3);
    device.setTexture(1, texture.get());
    auto target = device.createRenderTarget(8, 8);
    device.setRenderTarget(target.get());
    EXPECT_EQ(device.texturesAlive(), 2);
    texture.reset();
    target.reset();
    EXPECT_EQ(device.texture(1), nullptr);
    EXPECT_EQ(device.renderTarget(), nullptr);
    EXPECT_EQ(device.texturesAlive(), 0);
}

TEST(NullDevice, ResourcesMayOutliveTheirDevice) {
    auto device = std::make_unique<NullDevice>();
    auto texture = device->createTexture(2, 2, 1);
    device.reset();
    texture.reset();  // must not touch the device that went first
    SUCCEED();
}
