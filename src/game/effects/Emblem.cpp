#include "game/effects/Emblem.h"

#include <algorithm>
#include <cmath>

#include "game/effects/ParticleSystem.h"
#include "render/Device.h"

namespace {

constexpr float kRadians = 0.017453292f;
// The mesh file's units to the scene's.
constexpr float kMeshScale = 0.0048f;
const Vec3 kPlace{0.0f, 0.35f, 1.25f};
// The glow's image: the emblem rendered once more, small, or a prepared blur.
// The glow is a blur, so a small target shows no detail less; its redraws cost
// a quarter of those of a target twice as wide.
constexpr int kTargetSize = 128;
// The summed glow covers a little more than the screen, so that the blur has
// glow to draw from at the screen's edges.
constexpr float kGlowReach = 1.125f;
// The blur's taps along each axis, in 256ths of the glow targets' width (the
// glow's reach on the screen does not depend on the targets' size).
constexpr float kBlurTaps[] = {-3.0f, -1.5f, 0.0f, 1.5f, 3.0f};
constexpr float kBlurUnits = 256.0f;
constexpr int kBlurTapCount = static_cast<int>(sizeof kBlurTaps / sizeof kBlurTaps[0]);
// Each copy shows the upper rows of the emblem's image, down to this v.
constexpr float kCopyRows = 0.33f;
constexpr float kFieldOfView = 50.0f;

gpu::Material goldMaterial() {
    gpu::Material gold;
    gold.diffuse = {1.0f, 0.7f, 0.0f, 1.0f};
    gold.ambient = {0.5f, 0.25f, 0.0f, 1.0f};
    gold.specular = kOpaqueBlack;
    gold.emissive = kOpaqueBlack;
    return gold;
}

}  // namespace

void Emblem::Swing::update(float step) {
    angle += direction * speed * step;
    if (angle > limit)
        direction = -1;
    else if (angle < -limit)
        direction = 1;
}

Emblem::Emblem() : target_(kTargetSize), glowTarget_(kTargetSize), blurTarget_(kTargetSize) {
    mesh_.loadCms("mesh\\tessara.cms");
    mesh_.scale(kMeshScale);
    blur_.setFileName("textures\\blur_fake.jpg");
}

void Emblem::update(float step) {
    swingX_.update(step);
    swingY_.update(step);
}

int Emblem::glowCopies() const {
    if (target_.texture()) return kTargetCopies;
    if (blur_.texture()) return kPictureCopies;
    return 0;
}

int Emblem::glowGeometry(int n, float swingXDegrees, float swingYDegrees, GlowVertex* out) {
    if (n <= 0) return 0;
    const float ax = (1.0f + std::cos(swingXDegrees * kRadians)) / static_cast<float>(n);
    const float by = (1.0f + std::cos(swingYDegrees * kRadians)) / static_cast<float>(n);
    int k = 0;
    for (int i = 0; i < n; ++i) {
        const float halfWidth = 1.0f + static_cast<float>(i) * ax;
        const float height = 1.0f + static_cast<float>(i) * by;
        const float top = 0.7f + 0.3f * height, bottom = top - 0.66f * height;
        const float w = static_cast<float>(n - i) / static_cast<float>(n);
        const uint32_t diffuse = diffuseColor(Color(0.15f * w, 0.075f * w, 0.0f, w));
        quad(-halfWidth, bottom, halfWidth, top, 0.0f, 0.0f, 1.0f, kCopyRows, diffuse, &out[k]);
        k += 6;
    }
    return k / 3;
}

Mat4 Emblem::world() const {
    return Mat4::rotationX(swingX_.angle * kRadians) * Mat4::rotationY(swingY_.angle * kRadians) *
           Mat4::translation(kPlace);
}

float Emblem::imageBottom(float aspect) const {
    const Mat4 toScreen = world() * Mat4::perspectiveFovLH(kFieldOfView * kRadians, aspect, 0.1f, 500.0f);
    float lowest = 1.0f;
    for (const VertexPN& v : mesh_.vertices()) {
        const Vec3 p{v.x, v.y, v.z};
        // A corner at or behind the eye has no place on the screen: take the whole image.
        if (p.x * toScreen.m[0][3] + p.y * toScreen.m[1][3] + p.z * toScreen.m[2][3] + toScreen.m[3][3] <= 0)
            return 1.0f;
        lowest = std::min(lowest, toScreen.transformPoint(p).y);
    }
    return std::clamp(0.5f * (1.0f - lowest), 0.0f, 1.0f);
}

void Emblem::drawMesh() {
    XDevice* device = gDevice();
    device->setMaterial(goldMaterial());
    device->setWorldMatrix(world());
    mesh_.drawAll();
}

void Emblem::quad(float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1, uint32_t diffuse,
                  GlowVertex* out) {
    const GlowVertex corner[4] = {{x0, y1, 1.0f, diffuse, u0, v0},
                                  {x1, y1, 1.0f, diffuse, u1, v0},
                                  {x0, y0, 1.0f, diffuse, u0, v1},
                                  {x1, y0, 1.0f, diffuse, u1, v1}};
    int k = 0;
    for (int c : {0, 1, 2, 1, 3, 2}) out[k++] = corner[c];
}

void Emblem::blurInto(XTextureTarget& into, const XTextureTarget& from, bool across) {
    XDevice* device = gDevice();
    gpu::Device& gpu = device->gpu();
    device->beginRenderToTexture(into);
    gpu.clear(gpu::ClearTarget, 0xFF000000u, 1.0f, 0);
    device->bindTexture(&from, 0);
    // Each tap is the whole picture, shifted and at an equal share of its light.
    const uint32_t share = diffuseColor(Color(1.0f / kBlurTapCount, 1.0f / kBlurTapCount, 1.0f / kBlurTapCount, 1));
    GlowVertex taps[kBlurTapCount * 6];
    for (int i = 0; i < kBlurTapCount; ++i) {
        const float shift = kBlurTaps[i] * 2.0f / kBlurUnits;
        const float dx = across ? shift : 0.0f, dy = across ? 0.0f : shift;
        quad(-1 + dx, -1 + dy, 1 + dx, 1 + dy, 0, 0, 1, 1, share, &taps[i * 6]);
    }
    gpu.drawPrimitiveUP(gpu::Primitive::TriangleList, kBlurTapCount * 2, taps, sizeof(GlowVertex));
    device->endRenderToTexture();
}

bool Emblem::glowDue(float aspect) const {
    const GlowState& last = glowState_;
    return !last.drawn || last.aspect != aspect ||
           last.targetLoads != target_.loads + glowTarget_.loads + blurTarget_.loads ||
           std::fabs(swingX_.angle - last.swingX) >= kGlowRedrawDegrees ||
           std::fabs(swingY_.angle - last.swingY) >= kGlowRedrawDegrees;
}

void Emblem::redrawGlow(const XTextureBase& image, int copies, float aspect) {
    XDevice* device = gDevice();
    gpu::Device& gpu = device->gpu();
    const int triangles = glowGeometry(copies, swingX_.angle, swingY_.angle, glow_);
    // The lowest row of the screen a copy lights: the image is black below the
    // emblem's lowest point (and two texels more, where filtering reaches).
    const float lit = std::min(1.0f, (imageBottom(aspect) + 2.0f / kTargetSize) / kCopyRows);
    float lowest = 1.0f;
    for (int i = 0; i < copies; ++i) {
        const float top = glow_[6 * i].y, bottom = glow_[6 * i + 2].y;
        lowest = std::min(lowest, top - lit * (top - bottom));
    }
    // Added up in the glow target, which reaches a little past the screen.
    for (GlowVertex& v : glow_) {
        v.x /= kGlowReach;
        v.y /= kGlowReach;
    }
    device->beginRenderToTexture(glowTarget_);
    gpu.clear(gpu::ClearTarget, 0xFF000000u, 1.0f, 0);
    device->bindTexture(&image, 0);
    gpu.drawPrimitiveUP(gpu::Primitive::TriangleList, static_cast<uint32_t>(triangles), glow_, sizeof(GlowVertex));
    device->endRenderToTexture();
    // Blurred across, then down: the copies' stepped edges melt into one glow.
    blurInto(blurTarget_, glowTarget_, true);
    blurInto(glowTarget_, blurTarget_, false);
    glowState_.lowest = lowest;
    ++glowRedraws_;
}

void Emblem::drawGlow(const XTextureBase& image, int copies, bool redraw, float aspect) {
    XDevice* device = gDevice();
    gpu::Device& gpu = device->gpu();
    // The copies lie in screen coordinates, over everything, adding light.
    const Mat4 projection = gpu.transform(gpu::TransformKind::Projection);
    gpu.setTransform(gpu::TransformKind::Projection, Mat4());
    device->setWorldMatrix(Mat4());
    device->depthTest(false);
    device->additive();
    gpu.setRenderState(gpu::RS::AlphaBlendEnable, 1);
    gpu.setRenderState(gpu::RS::CullMode, gpu::CullNone);
    gpu.setRenderState(gpu::RS::Lighting, 0);
    gpu.setVertexFormat(gpu::FvfXyz | gpu::FvfDiffuse | gpu::FvfTex1);
    const bool blurred = copies == kTargetCopies && glowTarget_.texture() && blurTarget_.texture();
    if (blurred) {
        if (redraw) redrawGlow(image, copies, aspect);
        // The screen's part of it over the whole screen (the rows run top down).
        // Only the rows the blurred copies reach are drawn.
        const float edge = 0.5f * (1.0f - 1.0f / kGlowReach);
        const float bottom =
            std::max(-1.0f, glowState_.lowest -
                                2.0f * kGlowReach * (kBlurTaps[kBlurTapCount - 1] / kBlurUnits + 1.0f / kTargetSize));
        GlowVertex screen[6];
        quad(-1, bottom, 1, 1, edge, edge, 1 - edge, 0.5f * (1.0f - bottom / kGlowReach), 0xFFFFFFFFu, screen);
        device->bindTexture(&glowTarget_, 0);
        gpu.drawPrimitiveUP(gpu::Primitive::TriangleList, 2, screen, sizeof(GlowVertex));
    } else {
        const int triangles = glowGeometry(copies, swingX_.angle, swingY_.angle, glow_);
        device->bindTexture(&image, 0);
        gpu.drawPrimitiveUP(gpu::Primitive::TriangleList, static_cast<uint32_t>(triangles), glow_, sizeof(GlowVertex));
    }
    gpu.setRenderState(gpu::RS::Lighting, 1);
    gpu.setRenderState(gpu::RS::CullMode, gpu::CullCCW);
    device->enableLight(true);
    device->depthTest(true);
    device->opaque();
    gpu.setTransform(gpu::TransformKind::Projection, projection);
}

void Emblem::draw(float aspect) {
    XDevice* device = gDevice();
    if (!device || !device->hasGpu() || !loaded()) return;
    gpu::Device& gpu = device->gpu();
    device->begin3D(kFieldOfView, aspect, 0.1f, 500.0f);
    device->opaque();

    const int copies = glowCopies();
    const XTextureBase* image = copies == kTargetCopies ? static_cast<const XTextureBase*>(&target_) : &blur_;
    const bool redraw = copies == kTargetCopies && glowDue(aspect);
    if (redraw) {
        device->beginRenderToTexture(target_);
        gpu.clear(gpu::ClearTarget, 0xFF000000u, 1.0f, 0);
        drawMesh();
        device->endRenderToTexture();
    }
    if (copies > 0) drawGlow(*image, copies, redraw, aspect);
    if (redraw) {
        glowState_.drawn = true;
        glowState_.swingX = swingX_.angle;
        glowState_.swingY = swingY_.angle;
        glowState_.aspect = aspect;
        glowState_.targetLoads = target_.loads + glowTarget_.loads + blurTarget_.loads;
    }

    drawMesh();
}
