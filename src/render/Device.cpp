/*
 * Holds the window's GPU device and turns higher-level requests into render and texture-stage
 * states. open creates the device and registers it with DeviceService, and release undoes both.
 * Each frame runs beginFrame, then begin2D or begin3D and the state presets, then endFrame, which
 * also takes any pending screenshot. Stencil shadows need shadowVolumeFront, then
 * shadowVolumeBack, then shadowResolve, in that order. Render-to-texture is a begin/end pair that
 * saves and restores one target. A module-wide texture scale from 1 to 4 is chosen from the
 * reported texture memory.
 */
#include "render/Device.h"

#include <algorithm>
#include <cmath>

#include "platform/Image.h"
#include "platform/Platform.h"
#include "render/Resource.h"
#include "render/Texture.h"
#include "shell/Log.h"

using namespace gpu;

namespace {

// Kept within 1..4 by setTextureScale.
unsigned gTextureScale = 1;

const Color kLightDiffuse{1.0f, 0.95f, 0.7f, 1.0f};
const Color kLightAmbient{0.4f, 0.35f, 0.6f, 1.0f};

}  // namespace

XDevice* gDevice() { return DeviceService::get(); }

unsigned textureScale() { return gTextureScale; }

void setTextureScale(unsigned scale) { gTextureScale = std::clamp(scale, 1u, 4u); }

// Divides 16, or 8 without multitexturing, by the memory in MB, where 0 counts as 1, and clamps
// the result to 1..4. With multitexturing, 2 MB gives 8 and then 4, 6 MB gives 2, and 256 MB gives
// 0 and then 1.
unsigned textureScaleFor(bool multiTexture, uint32_t textureMemoryMB) {
    unsigned scale = (multiTexture ? 16u : 8u) / std::max<uint32_t>(textureMemoryMB, 1u);
    if (scale < 2) return 1;
    if (scale > 4) return 4;
    return scale;
}

// Channels are clamped and truncated, and alpha is always forced to 0xFF. Colour(0.5, 0.5, 0.5)
// gives 0xFF7F7F7F.
uint32_t opaqueArgb(const Color& c) {
    auto channel = [](float v) { return static_cast<uint32_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f); };
    return 0xFF000000u | channel(c.r) << 16 | channel(c.g) << 8 | channel(c.b);
}

XDevice::XDevice(Window& window) : window_(window) {
    // The shared material starts as opaque black everywhere, power 0.
    sharedMaterial_.diffuse = sharedMaterial_.ambient = sharedMaterial_.specular = sharedMaterial_.emissive =
        kOpaqueBlack;
}

XDevice::~XDevice() { release(); }

// Text state and capability flags are reset before anything can fail. If the requested mode fails
// while windowed, settings are switched to full screen and tried once more. If that also fails,
// settings.fallBackToFirstMode is called, the GPU device is dropped and false is returned.
bool XDevice::open(DeviceSettings& settings, bool fullScreen, int adapterModeIndex) {
    textColor = kOpaqueWhite;
    textScale = 16.0f;
    hasStencil = false;
    multiTexture = false;

    std::string error;
    gpu_ = window_.createDevice(error);
    if (!gpu_) {
        gLog().printf("OpenGL context: %s", error.c_str());
        gLog().print("Could not create D3D object.");
        return false;
    }
    DeviceInfo info = gpu_->info();
    gLog().printf("D3D object created.\nDriver %s\nDescription %s\nVersion %s", info.vendor.c_str(),
                  info.renderer.c_str(), info.version.c_str());
    gLog().printf("Video mode = %s", settings.modeText().c_str());
    gLog().printf("Fullscreen = %d", fullScreen ? 1 : 0);

    if (!createDevice(settings, fullScreen, adapterModeIndex)) {
        bool created = false;
        if (!fullScreen) {
            settings.setFullscreen(true);
            gLog().printf("Video mode = %s", settings.modeText().c_str());
            gLog().printf("Fullscreen = %d", 1);
            created = createDevice(settings, true, adapterModeIndex);
        }
        if (!created) {
            settings.fallBackToFirstMode();
            gLog().print("Could not create D3D device.");
            gpu_.reset();
            return false;
        }
    }

    // Two texture stages with add, subtract and disable are what the shader
    // emulates; the device only has to bind two textures at once.
    multiTexture = info.maxSimultaneousTextures >= 2;
    gLog().printf("Caps MaxSimultaneousTextures = %d", info.maxSimultaneousTextures);
    // OpenGL does not report video memory in general; a driver that keeps
    // quiet is taken to have plenty.
    textureMemoryMB = info.textureMemoryMB > 0 ? static_cast<uint32_t>(info.textureMemoryMB) : 256u;
    gLog().printf("AvailableTextureMemory = %d", static_cast<int>(textureMemoryMB));
    gLog().printf("Max texture size = %d", info.maxTextureSize);

    // Registered before the first clears. open finishes by presenting one black frame.
    DeviceService::set(this);
    if (hasStencil) gpu_->clear(ClearStencil, 0xFF000000u, 1.0f, 0);
    setTextureScale(textureScaleFor(multiTexture, textureMemoryMB));
    gLog().printf("Textures scale = %d", static_cast<int>(textureScale()));

    gpu_->beginScene();
    gpu_->clear(ClearTarget, 0xFF000000u, 1.0f, 0);
    gpu_->endScene();
    gpu_->present();
    return true;
}

// Fails without a device, and in full screen when the mode has no positive size. Windowed, the
// back buffer follows the window's actual client size rather than the mode's. Stencil is used only
// when both the mode and the context have it.
bool XDevice::createDevice(DeviceSettings& settings, bool fullScreen, int adapterModeIndex) {
    if (!gpu_) return false;
    DeviceMode mode = settings.mode(fullScreen, adapterModeIndex);
    if (fullScreen && (mode.width <= 0 || mode.height <= 0)) return false;
    if (!window_.setDisplayMode(fullScreen, mode.width, mode.height, mode.refreshRate)) return false;
    fullScreen_ = fullScreen;
    hasStencil = mode.hasStencil && gpu_->info().stencilBits > 0;
    int width = mode.width, height = mode.height;
    if (!fullScreen) window_.clientSize(width, height);
    gpu_->resizeBackBuffer(width, height);
    return true;
}

// Resources are unloaded while the GPU device still exists. The service is cleared only if it
// still points at this device.
void XDevice::release() {
    gResources().unloadAll();
    if (gpu_) {
        gpu_.reset();
        gLog().print("D3D Released.");
    }
    if (DeviceService::get() == this) DeviceService::set(nullptr);
}

bool XDevice::checkDevice() {
    // The platform's graphics context is never lost while the program runs, so
    // a device that exists is ready and there is nothing to reset.
    return gpu_ != nullptr;
}

// Nothing to do in full screen or without a device. A client area under 1 pixel gives false and
// keeps the old back buffer.
bool XDevice::resizeToWindow() {
    if (fullScreen_ || !gpu_) return true;
    int width = 0, height = 0;
    window_.clientSize(width, height);
    if (width < 1 || height < 1) return false;
    gpu_->resizeBackBuffer(width, height);
    return true;
}

void XDevice::frameLight() {
    // Normalised only once, on first use.
    static const Vec3 direction = normalize(Vec3(-0.3f, -0.7f, 1.0f));
    Light light;
    light.diffuse = kLightDiffuse;
    light.specular = kOpaqueWhite;
    light.ambient = kLightAmbient;
    light.position = Vec3(300, 1000, -1000);
    light.direction = direction;
    gpu_->setLight(light);
}

// Resets all three transforms to identity and sets stage 0 to texture times current colour, with
// linear filtering and no mipmaps on both stages. ZFunc is left at Always until begin3D sets Less.
void XDevice::beginFrame() {
    if (!gpu_) return;
    frameLight();
    gpu_->setTransform(TransformKind::Projection, Mat4());
    gpu_->setTransform(TransformKind::View, Mat4());
    gpu_->setTransform(TransformKind::World, Mat4());
    gpu_->setRenderState(RS::CullMode, CullNone);
    gpu_->setRenderState(RS::Lighting, 1);
    gpu_->setRenderState(RS::ZFunc, CmpAlways);
    gpu_->setRenderState(RS::ZEnable, 1);
    gpu_->setRenderState(RS::ZWriteEnable, 1);
    gpu_->setTextureStageState(0, TSS::ColorArg1, ArgTexture);
    gpu_->setTextureStageState(0, TSS::ColorArg2, ArgCurrent);
    gpu_->setTextureStageState(0, TSS::AlphaArg1, ArgTexture);
    gpu_->setTextureStageState(0, TSS::AlphaArg2, ArgCurrent);
    gpu_->setTextureStageState(0, TSS::AlphaOp, OpModulate);
    gpu_->setTextureStageState(0, TSS::ColorOp, OpModulate);
    gpu_->beginScene();
    for (int stage = 0; stage < 2; ++stage) {
        gpu_->setTextureStageState(stage, TSS::MagFilter, FilterLinear);
        gpu_->setTextureStageState(stage, TSS::MinFilter, FilterLinear);
        gpu_->setTextureStageState(stage, TSS::MipFilter, FilterNone);
    }
    textColor = kOpaqueWhite;
}

// All stream, index and texture bindings are dropped at the end of every frame.
void XDevice::endFrame() {
    if (!gpu_) return;
    gpu_->setStreamSource(nullptr, 0);
    gpu_->setIndices(nullptr);
    gpu_->setTexture(0, nullptr);
    gpu_->setTexture(1, nullptr);
    // The font's texture went with the others; the next text binds it again.
    boundFont = nullptr;
    gpu_->endScene();
    // Read after endScene but before present, so the image is this frame's back buffer. The path
    // is cleared either way, so each request gives one attempt. It fails if either the read or the
    // PNG write fails.
    if (!screenshotPath_.empty()) {
        Image image;
        bool ok = gpu_->readBackBuffer(image) && writePng(screenshotPath_, image);
        gLog().printf("Screenshot %s, %s", screenshotPath_.c_str(), ok ? "ok" : "failed");
        screenshotPath_.clear();
    }
    gpu_->present();
}

void XDevice::clear(const Color& rgb) {
    if (gpu_) gpu_->clear(ClearTarget, opaqueArgb(rgb), 1.0f, 0);
}

// Passing top+height as the bottom makes y grow downward: begin2D(0, 640, 0, 480) puts (0, 0) at
// the top-left corner. Depth testing and lighting are off.
void XDevice::begin2D(float left, float width, float top, float height) {
    if (!gpu_) return;
    gpu_->setTransform(TransformKind::Projection,
                       Mat4::orthoOffCenterLH(left, left + width, top + height, top, -1.0f, 1.0f));
    gpu_->setTransform(TransformKind::View, Mat4());
    gpu_->setTransform(TransformKind::World, Mat4());
    gpu_->setRenderState(RS::CullMode, CullNone);
    gpu_->lightEnable(false);
    gpu_->setRenderState(RS::ZEnable, 0);
    gpu_->setRenderState(RS::ZWriteEnable, 0);
    gpu_->setTextureStageState(0, TSS::ColorOp, OpModulate);
    gpu_->setTextureStageState(0, TSS::AlphaOp, OpModulate);
}

// Degrees are converted to radians (pi/180). Counter-clockwise faces are culled, depth uses Less,
// and global ambient is black.
void XDevice::begin3D(float fovDegrees, float aspect, float zNear, float zFar) {
    if (!gpu_) return;
    gpu_->setTransform(TransformKind::Projection,
                       Mat4::perspectiveFovLH(fovDegrees * 0.017453292f, aspect, zNear, zFar));
    gpu_->setTransform(TransformKind::View, Mat4());
    gpu_->setTransform(TransformKind::World, Mat4());
    gpu_->setRenderState(RS::CullMode, CullCCW);
    gpu_->setRenderState(RS::ZFunc, CmpLess);
    gpu_->setRenderState(RS::ZEnable, 1);
    gpu_->setRenderState(RS::ZWriteEnable, 1);
    gpu_->setRenderState(RS::Ambient, 0xFF000000u);
    gpu_->lightEnable(true);
    gpu_->setTextureStageState(0, TSS::ColorOp, OpModulate);
    gpu_->setTextureStageState(0, TSS::AlphaOp, OpModulate);
}

void XDevice::setZWrite(bool on) {
    if (gpu_) gpu_->setRenderState(RS::ZWriteEnable, on ? 1 : 0);
}

void XDevice::enableLight(bool on) {
    if (gpu_) gpu_->lightEnable(on);
}

void XDevice::setMaterial(const gpu::Material& material) {
    if (gpu_) gpu_->setMaterial(material);
}

// Sets the emissive colour and the diffuse alpha only; the other members keep what they held
// before.
void XDevice::setMaterialColor(const Color& color) {
    sharedMaterial_.diffuse.a = color.a;
    sharedMaterial_.emissive = color;
    if (gpu_) gpu_->setMaterial(sharedMaterial_);
}

void XDevice::setMipFilter(bool on) {
    if (!gpu_) return;
    gpu_->setTextureStageState(0, TSS::MipFilter, on ? FilterLinear : FilterNone);
    gpu_->setTextureStageState(1, TSS::MipFilter, on ? FilterLinear : FilterNone);
}

// boundFont is cleared even without a device. A wrapper with no underlying texture leaves the
// stage's current binding unchanged.
void XDevice::bindTexture(const XTextureBase* texture, int stage) {
    boundFont = nullptr;
    if (!gpu_) return;
    if (!texture)
        gpu_->setTexture(stage, nullptr);
    else if (texture->texture())
        gpu_->setTexture(stage, texture->texture());
}

// view_ keeps the matrix even when there is no device.
void XDevice::setViewMatrix(const Mat4& m) {
    view_ = m;
    if (gpu_) gpu_->setTransform(TransformKind::View, m);
}

void XDevice::setWorldMatrix(const Mat4& m) {
    if (gpu_) gpu_->setTransform(TransformKind::World, m);
}

void XDevice::alphaBlend() {
    if (!gpu_) return;
    gpu_->setRenderState(RS::SrcBlend, BlendSrcAlpha);
    gpu_->setRenderState(RS::DestBlend, BlendInvSrcAlpha);
}

// Source is weighted by its alpha, and the destination is kept in full.
void XDevice::alphaAdditive() {
    if (!gpu_) return;
    gpu_->setRenderState(RS::SrcBlend, BlendSrcAlpha);
    gpu_->setRenderState(RS::DestBlend, BlendOne);
}

void XDevice::additive() {
    if (!gpu_) return;
    gpu_->lightEnable(false);
    gpu_->setTextureStageState(0, TSS::ColorOp, OpModulate);
    gpu_->setRenderState(RS::SrcBlend, BlendOne);
    gpu_->setRenderState(RS::DestBlend, BlendOne);
}

void XDevice::opaque() {
    if (!gpu_) return;
    gpu_->setTextureStageState(0, TSS::ColorOp, OpModulate);
    gpu_->setRenderState(RS::SrcBlend, BlendOne);
    gpu_->setRenderState(RS::DestBlend, BlendZero);
}

// Source times destination plus destination times source doubles their product. Stage 1 is
// switched off.
void XDevice::modulate2x() {
    if (!gpu_) return;
    gpu_->setTextureStageState(0, TSS::ColorOp, OpModulate);
    gpu_->setTextureStageState(1, TSS::ColorOp, OpDisable);
    gpu_->setRenderState(RS::SrcBlend, BlendDestColor);
    gpu_->setRenderState(RS::DestBlend, BlendSrcColor);
}

void XDevice::emboss() {
    if (!gpu_) return;
    gpu_->setTextureStageState(0, TSS::ColorOp, OpAdd);
    gpu_->setTextureStageState(1, TSS::ColorOp, OpSubtract);
    gpu_->setTextureStageState(1, TSS::ColorArg1, ArgCurrent);
    gpu_->setTextureStageState(1, TSS::ColorArg2, ArgTexture);
    setMaterialColor(Color(0.5f, 0.5f, 0.5f, 1.0f));
    gpu_->setRenderState(RS::SrcBlend, BlendOne);
    gpu_->setRenderState(RS::DestBlend, BlendZero);
}

void XDevice::zLessEqual() {
    if (gpu_) gpu_->setRenderState(RS::ZFunc, CmpLessEqual);
}

void XDevice::zLess() {
    if (gpu_) gpu_->setRenderState(RS::ZFunc, CmpLess);
}

void XDevice::depthTest(bool on) {
    if (!gpu_) return;
    gpu_->setRenderState(RS::ZEnable, on ? 1 : 0);
    gpu_->setRenderState(RS::ZWriteEnable, on ? 1 : 0);
}

// Clockwise faces are culled and stencil increments where depth passes. With source weighted 0 and
// colour writes off, nothing visible changes. Textures are unbound and boundFont cleared with
// them.
void XDevice::shadowVolumeFront() {
    if (!gpu_) return;
    gpu_->setTextureStageState(0, TSS::ColorOp, OpDisable);
    gpu_->setTextureStageState(1, TSS::ColorOp, OpDisable);
    gpu_->setTexture(0, nullptr);
    gpu_->setTexture(1, nullptr);
    boundFont = nullptr;
    gpu_->setRenderState(RS::ShadeMode, ShadeFlat);
    gpu_->setRenderState(RS::AlphaBlendEnable, 1);
    gpu_->setRenderState(RS::SrcBlend, BlendZero);
    gpu_->setRenderState(RS::DestBlend, BlendOne);
    gpu_->setRenderState(RS::CullMode, CullCW);
    gpu_->setRenderState(RS::StencilFunc, CmpAlways);
    gpu_->setRenderState(RS::StencilRef, 1);
    gpu_->setRenderState(RS::StencilMask, 0xFFFFFFFFu);
    gpu_->setRenderState(RS::StencilWriteMask, 0xFFFFFFFFu);
    gpu_->setRenderState(RS::StencilFail, StencilKeep);
    gpu_->setRenderState(RS::StencilZFail, StencilKeep);
    gpu_->setRenderState(RS::StencilPass, StencilIncr);
    gpu_->setRenderState(RS::StencilEnable, 1);
    gpu_->setRenderState(RS::ColorWriteEnable, 0);
    // The volume only counts in the stencil buffer: it must leave no depth, or
    // its back faces (and everything after it) would be tested against it.
    gpu_->setRenderState(RS::ZWriteEnable, 0);
    gpu_->setVertexFormat(FvfXyz);
}

// Changes only culling and the stencil operation, so it must follow shadowVolumeFront: back faces
// decrement where front faces incremented.
void XDevice::shadowVolumeBack() {
    if (!gpu_) return;
    gpu_->setRenderState(RS::CullMode, CullCCW);
    gpu_->setRenderState(RS::StencilPass, StencilDecr);
}

// Draws a full-screen quad only where the stencil count is non-zero, and resets those stencil
// values to 0. The blend multiplies the screen by the source colour. The saved projection is
// restored afterwards, along with depth, Gouraud shading, lighting and modulate.
void XDevice::shadowResolve() {
    if (!gpu_) return;
    Mat4 saved = gpu_->transform(TransformKind::Projection);
    gpu_->setTransform(TransformKind::Projection, Mat4());
    gpu_->setTransform(TransformKind::World, Mat4());
    gpu_->setRenderState(RS::StencilRef, 0);
    gpu_->setRenderState(RS::StencilFunc, CmpNotEqual);
    gpu_->setRenderState(RS::StencilZFail, StencilReplace);
    gpu_->setRenderState(RS::StencilPass, StencilReplace);
    gpu_->lightEnable(false);
    gpu_->setRenderState(RS::ZEnable, 1);
    gpu_->setRenderState(RS::ZFunc, CmpGreater);
    gpu_->setRenderState(RS::CullMode, CullNone);
    gpu_->setTextureStageState(0, TSS::ColorOp, OpSelectArg2);
    setMaterialColor(Color(0.6f, 0.6f, 0.7f, 1.0f));
    gpu_->setRenderState(RS::SrcBlend, BlendZero);
    gpu_->setRenderState(RS::DestBlend, BlendSrcColor);
    gpu_->setRenderState(RS::ColorWriteEnable, WriteAll);
    // A quad over the whole screen at the far plane; the view stays as it is
    // (the board draws its shadow with an identity view).
    const float quad[4][3] = {{-1, -1, 1}, {-1, 1, 1}, {1, -1, 1}, {1, 1, 1}};
    gpu_->setVertexFormat(FvfXyz);
    // Four vertices make two triangles in the strip, each vertex 12 bytes, three floats.
    gpu_->drawPrimitiveUP(Primitive::TriangleStrip, 2, quad, 12);
    gpu_->setRenderState(RS::ZFunc, CmpLessEqual);
    gpu_->setRenderState(RS::StencilEnable, 0);
    gpu_->setTransform(TransformKind::Projection, saved);
    gpu_->setRenderState(RS::ShadeMode, ShadeGouraud);
    gpu_->setRenderState(RS::ZEnable, 1);
    gpu_->setRenderState(RS::ZWriteEnable, 1);
    gpu_->lightEnable(true);
    gpu_->setTextureStageState(0, TSS::ColorOp, OpModulate);
}

// Depth is switched off even when the target has no texture. The old target is saved only when one
// is set, and a second begin before end overwrites the saved target.
void XDevice::beginRenderToTexture(XTextureTarget& target) {
    if (!gpu_) return;
    gpu_->setRenderState(RS::ZEnable, 0);
    gpu_->setRenderState(RS::ZWriteEnable, 0);
    if (!target.texture()) return;
    savedTarget_ = gpu_->renderTarget();
    targetSaved_ = true;
    gpu_->setRenderTarget(target.texture());
}

// Does nothing unless a target was saved, so a call without a matching begin is harmless.
void XDevice::endRenderToTexture() {
    if (!gpu_ || !targetSaved_) return;
    gpu_->setRenderTarget(savedTarget_);
    savedTarget_ = nullptr;
    targetSaved_ = false;
}
