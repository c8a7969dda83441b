/*
 * Loads one picture from the backgrounds catalogue, either the configured one or a random draw,
 * and keeps it as a texture. It draws that texture as a single quad over the screen box, with the
 * texture coordinates cropped so that a 4:3 picture fills the window without stretching.
 */
#include "game/GameBackground.h"

#include "app/ScreenSpace.h"
#include "core/Random.h"
#include "markup/Init.h"
#include "render/Device.h"
#include "render/Texture.h"

GameBackground::GameBackground() = default;
GameBackground::~GameBackground() = default;

void GameBackground::load(bool random, Random& generator) {
    const int count = gInit().backgrounds.count();
    // Choice 0 is the list's "random" item, so choice i means catalogue entry i - 1; without
    // random, a choice of 0 gives -1 and no picture.
    int index = gInit().backgroundChoice - 1;
    if (random && count > 0) index = generator.draw() % count;
    if (index < 0 || index >= count) {
        texture_.reset();
        return;
    }
    texture_ = std::make_unique<XTexture>(gInit().backgrounds.path(index));
}

bool GameBackground::loaded() const { return texture_ && texture_->texture(); }

void GameBackground::draw(XDevice& d, const ScreenBox& box) const {
    box.begin2D(d);
    if (!loaded()) return;
    gpu::Device& gpu = d.gpu();
    const float left = box.left(), top = box.top(), right = left + box.width(), bottom = top + box.height();
    // For a 16:9 window, shown is 1.333, so v runs from 0.125 to 0.875 and the top and bottom are
    // cut. For a 5:4 window, shown is 0.9375, so u runs from 0.03125 to 0.96875.
    const float shown = (box.width() / box.height()) / (4.0f / 3.0f);
    float u0 = 0, u1 = 1, v0 = 0, v1 = 1;
    if (shown > 1) {
        v0 = 0.5f - 0.5f / shown;
        v1 = 0.5f + 0.5f / shown;
    } else {
        u0 = 0.5f - 0.5f * shown;
        u1 = 0.5f + 0.5f * shown;
    }
    struct Vertex {
        float x, y, z, u, v;
    } quad[4] = {
        {left, bottom, 1, u0, v1}, {left, top, 1, u0, v0}, {right, bottom, 1, u1, v1}, {right, top, 1, u1, v0}};
    d.opaque();
    d.setZWrite(false);
    d.bindTexture(texture_.get(), 0);
    d.setMaterialColor(kOpaqueWhite);
    // The depth test is off only for this quad and both depth settings are turned back on
    // afterwards, so the 3D scene drawn later is not hidden by it.
    gpu.setRenderState(gpu::RS::ZEnable, 0);
    gpu.setVertexFormat(gpu::FvfXyz | gpu::FvfTex1);
    gpu.drawPrimitiveUP(gpu::Primitive::TriangleStrip, 2, quad, sizeof(Vertex));
    gpu.setRenderState(gpu::RS::ZEnable, 1);
    d.setZWrite(true);
}
