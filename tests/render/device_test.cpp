/*
 * Checks the display device against the null device: texture scale from video memory, clear-colour
 * packing, opening with its fallback from windowed to full screen, and the render-state presets
 * for frames, 2D and 3D space, blending, shadow volumes and render-to-texture. Each test reads the
 * states and draws that the null device records. The fixture opens a device before every test, so
 * the tests that open their own device reset it first.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "DeviceFixture.h"
#include "render/Texture.h"

using namespace gpu;

namespace {

// Without multitexturing, the same scale is reached at half the memory: 4 MiB gives 2 with it and
// 2 MiB gives 4 without it. The 5 MiB case lands between the 4 and 8 MiB rows and gives 3. Zero
// memory gives the largest scale, 4.
TEST(TextureScale, FollowsTheVideoMemory) {
    struct Case {
        bool multi;
        uint32_t mb;
        unsigned scale;
    } cases[] = {{true, 4, 4},  {true, 8, 2},  {true, 16, 1}, {true, 512, 1}, {false, 8, 1},
                 {false, 4, 2}, {false, 2, 4}, {true, 0, 4},  {true, 5, 3}};
    for (const Case& c : cases) EXPECT_EQ(textureScaleFor(c.multi, c.mb), c.scale) << c.mb << " MiB";
}

TEST(DeviceColours, ClearColourChannelsAreTruncated) {
    // Each channel is multiplied by 255 and truncated, and alpha is forced to FF: 0.5 gives 127.5,
    // kept as 0x7F, and the 0.2 alpha is dropped.
    EXPECT_EQ(opaqueArgb(Color(1.0f, 0.5f, 0.0f, 0.2f)), 0xFFFF7F00u);
    // 0.1, 0.2 and 0.3 give 25.5, 51 and 76.5, truncated to 0x19, 0x33 and 0x4C.
    EXPECT_EQ(opaqueArgb(Color(0.1f, 0.2f, 0.3f)), 0xFF19334Cu);
}

class DeviceOpen : public DeviceTest {};

TEST_F(DeviceOpen, LogsTheDeviceAndShowsOneBlackFrame) {
    for (const char* line : {"D3D object created.", "Driver Tessara", "Description null device", "Version 1.0",
                             "Video mode = 800x600:32", "Fullscreen = 0", "Caps MaxSimultaneousTextures = 8",
                             "AvailableTextureMemory = 256", "Max texture size = 4096", "Textures scale = 1"})
        EXPECT_TRUE(log.has(line)) << line;
    EXPECT_EQ(gDevice(), device.get());
    EXPECT_TRUE(device->multiTexture);
    EXPECT_TRUE(device->hasStencil);
    // Opening presents one frame after two clears: first the stencil alone, then the target to
    // opaque black.
    EXPECT_EQ(gpu().presents, 1);
    ASSERT_EQ(gpu().clears.size(), 2u);
    EXPECT_EQ(gpu().clears[0].flags, static_cast<uint32_t>(ClearStencil));
    EXPECT_EQ(gpu().clears[1].argb, 0xFF000000u);
    // Releasing clears the global device pointer, and the released device then fails its check.
    device->release();
    EXPECT_EQ(gDevice(), nullptr);
    EXPECT_TRUE(log.has("D3D Released."));
    EXPECT_FALSE(device->checkDevice());
}

TEST_F(DeviceOpen, AFailedWindowedDeviceTriesFullScreenThenGivesUp) {
    // Drops the fixture's device, so the global pointer is empty unless the device opened here
    // sets it.
    device.reset();
    platform.refuseFullscreen = true;
    // The window mode has no size: windowed creation is refused by the test settings.
    struct NoWindow : TestSettings {
        DeviceMode mode(bool fullScreen, int i) override {
            return fullScreen ? TestSettings::mode(true, i) : DeviceMode();
        }
    } settings;
    XDevice second(*window);
    platform.lastWindow->setClientSize(0, 0);
    // Windowed creation is refused by the settings and full screen by the platform, so open fails
    // after its fallback and no global device is left.
    EXPECT_FALSE(second.open(settings, true, 0));
    EXPECT_TRUE(settings.fellBack);
    EXPECT_TRUE(log.has("Could not create D3D device."));
    EXPECT_EQ(gDevice(), nullptr);
    platform.refuseFullscreen = false;
    XDevice third(*window);
    // With full screen allowed again, this open succeeds even though the windowed mode still has
    // no size.
    EXPECT_TRUE(third.open(settings, false, 0)) << "a windowed device needs no full-screen mode";
}

TEST_F(DeviceOpen, WithoutAGraphicsContextNothingIsCreated) {
    device.reset();
    // With the platform refusing devices, open stops before anything is created.
    platform.refuseDevices = true;
    XDevice none(*window);
    EXPECT_FALSE(none.open(settings, false, 0));
    EXPECT_TRUE(log.has("Could not create D3D object."));
}

TEST_F(DeviceOpen, FullScreenIsTriedWhenTheWindowedDeviceFails) {
    device.reset();
    platform.refuseFullscreen = false;
    struct WindowRefused : TestSettings {
        DeviceMode mode(bool fullScreen, int i) override {
            DeviceMode m = TestSettings::mode(fullScreen, i);
            if (!fullScreen) m.width = -1;  // a record the display cannot take
            return m;
        }
    } settings;
    struct RefusingWindow : NullWindow {
        using NullWindow::NullWindow;
        // Accepts only modes with a positive width, so the windowed record with width -1 fails and
        // only the full-screen mode gets through.
        bool setDisplayMode(bool fullscreen, int w, int h, int r) override {
            return w > 0 && NullWindow::setDisplayMode(fullscreen, w, h, r);
        }
    };
    RefusingWindow refusing(platform, WindowDesc());
    XDevice d(refusing);
    ASSERT_TRUE(d.open(settings, false, 0));
    EXPECT_TRUE(settings.fullscreenSet);
    EXPECT_TRUE(log.has("Fullscreen = 1"));
    // The back buffer width comes from the settings' full-screen mode, showing that the fallback
    // was used.
    EXPECT_EQ(d.gpu().backBufferWidth(), 1024);
}

class DevicePresets : public DeviceTest {};

TEST_F(DevicePresets, FrameStatesAndTwoDimensionalSpace) {
    device->beginFrame();
    EXPECT_EQ(gpu().renderState(RS::ZFunc), CmpAlways);
    EXPECT_EQ(gpu().renderState(RS::CullMode), CullNone);
    EXPECT_EQ(gpu().textureStageState(0, TSS::AlphaOp), OpModulate);
    EXPECT_EQ(gpu().textureStageState(1, TSS::MinFilter), FilterLinear);
    EXPECT_FLOAT_EQ(gpu().light().diffuse.g, 0.95f);
    // Sets up a projection in pixels over 800 by 600, with y growing downward.
    device->begin2D(0, 800, 0, 600);
    // Pixel (800, 600) is the bottom right corner.
    Mat4 projection;
    std::memcpy(projection.m, gpu().transform(TransformKind::Projection).m, sizeof projection.m);
    Vec3 corner = projection.transformPoint(Vec3(800, 600, 0));
    // The bottom-right pixel lands at clip x 1 and y -1, so screen y is flipped.
    EXPECT_NEAR(corner.x, 1.0f, 1e-5);
    EXPECT_NEAR(corner.y, -1.0f, 1e-5);
    EXPECT_FALSE(gpu().lightEnabled());
    EXPECT_EQ(gpu().renderState(RS::ZEnable), 0u);
    // 3D space turns culling, black ambient light and lighting back on, which 2D turned off.
    device->begin3D(50, 4.0f / 3.0f, 0.1f, 500);
    EXPECT_EQ(gpu().renderState(RS::CullMode), CullCCW);
    EXPECT_EQ(gpu().renderState(RS::Ambient), 0xFF000000u);
    EXPECT_TRUE(gpu().lightEnabled());
    device->clear(Color(0, 0, 1));
    EXPECT_EQ(gpu().clears.back().argb, 0xFF0000FFu);
    // A frame clear touches only the colour target, not depth or stencil.
    EXPECT_EQ(gpu().clears.back().flags, static_cast<uint32_t>(ClearTarget));
    device->endFrame();
    // Ending a frame leaves no texture or vertex stream bound.
    EXPECT_EQ(gpu().texture(0), nullptr);
    EXPECT_EQ(gpu().streamSource(), nullptr);
}

TEST_F(DevicePresets, BlendPresets) {
    struct Case {
        void (XDevice::*preset)();
        uint32_t src, dest;
    } cases[] = {{&XDevice::alphaBlend, BlendSrcAlpha, BlendInvSrcAlpha},
                 {&XDevice::alphaAdditive, BlendSrcAlpha, BlendOne},
                 {&XDevice::additive, BlendOne, BlendOne},
                 {&XDevice::opaque, BlendOne, BlendZero},
                 {&XDevice::modulate2x, BlendDestColor, BlendSrcColor},
                 {&XDevice::emboss, BlendOne, BlendZero}};
    // Each preset is called through its member pointer and must set both blend factors.
    for (const Case& c : cases) {
        (device.get()->*c.preset)();
        EXPECT_EQ(gpu().renderState(RS::SrcBlend), c.src);
        EXPECT_EQ(gpu().renderState(RS::DestBlend), c.dest);
    }
    // These stage and material states are checked after the loop, which ends with emboss.
    EXPECT_EQ(gpu().textureStageState(0, TSS::ColorOp), OpAdd);
    EXPECT_EQ(gpu().textureStageState(1, TSS::ColorOp), OpSubtract);
    EXPECT_EQ(gpu().textureStageState(1, TSS::ColorArg1), ArgCurrent);
    EXPECT_EQ(gpu().textureStageState(1, TSS::ColorArg2), ArgTexture);
    EXPECT_FLOAT_EQ(gpu().material().emissive.r, 0.5f);
    EXPECT_FLOAT_EQ(gpu().material().diffuse.a, 1.0f);
    device->depthTest(false);
    EXPECT_EQ(gpu().renderState(RS::ZWriteEnable), 0u);
    device->zLessEqual();
    EXPECT_EQ(gpu().renderState(RS::ZFunc), CmpLessEqual);
}

TEST_F(DevicePresets, ShadowVolumesAndTheirResolve) {
    device->begin3D(50, 1.0f, 0.1f, 500);
    // Keeps the 3D projection so the test can check that the resolve puts it back.
    Mat4 projection = gpu().transform(TransformKind::Projection);
    // The front faces of a volume increment the stencil without writing colour or depth, culling
    // clockwise faces; the back pass below decrements it.
    device->shadowVolumeFront();
    EXPECT_EQ(gpu().renderState(RS::ColorWriteEnable), 0u);
    EXPECT_EQ(gpu().renderState(RS::StencilPass), StencilIncr);
    EXPECT_EQ(gpu().renderState(RS::CullMode), CullCW);
    EXPECT_EQ(gpu().renderState(RS::ZWriteEnable), 0u) << "the volume leaves no depth";
    EXPECT_EQ(gpu().vertexFormat(), static_cast<uint32_t>(FvfXyz));
    device->shadowVolumeBack();
    EXPECT_EQ(gpu().renderState(RS::StencilPass), StencilDecr);
    gpu().reset();
    // The resolve draws one two-triangle strip with an identity projection. It passes only where
    // depth is greater and multiplies the screen by its colour, since the source factor is zero
    // and the destination factor is the source colour.
    device->shadowResolve();
    ASSERT_EQ(gpu().draws.size(), 1u);
    const DrawRecord& d = gpu().draws[0];
    EXPECT_EQ(d.primitive, Primitive::TriangleStrip);
    EXPECT_EQ(d.count, 2u);
    EXPECT_EQ(d.zFunc, CmpGreater);
    EXPECT_EQ(d.destBlend, BlendSrcColor);
    EXPECT_EQ(d.srcBlend, BlendZero);
    EXPECT_EQ(d.colorOp[0], OpSelectArg2);
    EXPECT_EQ(d.stencilEnable, 1u);
    EXPECT_FLOAT_EQ(d.material.emissive.b, 0.7f);
    EXPECT_TRUE(d.projection == Mat4());
    const float* v = reinterpret_cast<const float*>(d.vertices.data());
    EXPECT_FLOAT_EQ(v[0], -1.0f);
    EXPECT_FLOAT_EQ(v[2], 1.0f);
    EXPECT_FLOAT_EQ(v[10], 1.0f);
    // After the resolve, the projection, depth writes, less-or-equal depth test, Gouraud shading
    // and lighting are back and the stencil is off.
    EXPECT_TRUE(gpu().transform(TransformKind::Projection) == projection);
    EXPECT_EQ(gpu().renderState(RS::StencilEnable), 0u);
    EXPECT_EQ(gpu().renderState(RS::ZFunc), CmpLessEqual);
    EXPECT_EQ(gpu().renderState(RS::ZWriteEnable), 1u) << "depth writes are back after the resolve";
    EXPECT_EQ(gpu().renderState(RS::ShadeMode), ShadeGouraud);
    EXPECT_TRUE(gpu().lightEnabled());
}

TEST_F(DevicePresets, RenderToTextureComesBackToTheScreen) {
    XTextureTarget target(64);
    device->beginRenderToTexture(target);
    EXPECT_EQ(gpu().renderTarget(), target.texture());
    // Drawing into the texture runs without depth testing.
    EXPECT_EQ(gpu().renderState(RS::ZEnable), 0u);
    device->clear(Color(0, 1, 0));
    EXPECT_EQ(gpu().clears.back().target, target.texture());
    device->endRenderToTexture();
    EXPECT_EQ(gpu().renderTarget(), nullptr);
    // The second end finds no remembered screen target and does nothing.
    device->endRenderToTexture();  // nothing remembered: nothing happens
    EXPECT_EQ(gpu().renderTarget(), nullptr);
}

TEST_F(DevicePresets, MaterialColourAndTextureBinding) {
    // The colour goes into the emissive term. Diffuse keeps only the alpha, so the red 0.2 appears
    // as emissive and diffuse red stays 0.
    device->setMaterialColor(Color(0.2f, 0.4f, 0.6f, 0.5f));
    EXPECT_FLOAT_EQ(gpu().material().emissive.g, 0.4f);
    EXPECT_FLOAT_EQ(gpu().material().diffuse.a, 0.5f);
    EXPECT_FLOAT_EQ(gpu().material().diffuse.r, 0.0f);
    device->setMipFilter(true);
    EXPECT_EQ(gpu().textureStageState(1, TSS::MipFilter), FilterLinear);
    XTexture unloaded;
    // A texture never loaded binds nothing to the stage.
    device->bindTexture(&unloaded, 0);
    EXPECT_EQ(gpu().texture(0), nullptr);
}

}  // namespace
