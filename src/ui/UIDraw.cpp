// Screen drawing for the controls, on the display device in its 2D mode: text
// through the device's font drawing, pictures as textured quads coloured
// through the shared material, as the device's text is.
#include "ui/UIDraw.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>

#include "render/Device.h"
#include "render/Texture.h"
#include "ui/UIManager.h"

namespace uidraw {

namespace {

// One vertex of a screen quad: position and texture coordinates.
struct QuadVertex {
    float x, y, z, u, v;
};

// One vertex of a soft panel: position and colour (BGRA, blue lowest).
struct PanelVertex {
    float x, y, z;
    uint32_t diffuse;
};

uint32_t packColour(const Color& c, float alpha) {
    auto byte = [](float v) { return static_cast<uint32_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    return byte(alpha) << 24 | byte(c.r) << 16 | byte(c.g) << 8 | byte(c.b);
}

}  // namespace

XTexture* texture(const std::string& name) {
    // Loaded once for the whole program and re-created with the device like
    // every registered resource.
    static std::map<std::string, std::unique_ptr<XTexture>> cache;
    auto it = cache.find(name);
    if (it == cache.end()) it = cache.emplace(name, std::make_unique<XTexture>(name)).first;
    return it->second.get();
}

void text(XFont* font, float size, float x, float y, std::string_view text, const Color& color, bool additive) {
    XDevice* device = gDevice();
    if (!device || !device->hasGpu() || !font || text.empty()) return;
    const UIManager& m = gUIManager();
    std::string line(text);
    float savedScale = device->textScale;
    device->textScale = size;
    if (additive) {
        // The font's states first, then the additive blend over them.
        device->bindFont(font);
        device->alphaAdditive();
    }
    // The pen runs along the bottom of the line box.
    device->drawText(font, m.drawX + x, m.drawY + y + size, line.c_str(), color);
    if (additive) device->alphaBlend();
    device->textScale = savedScale;
}

void quad(const std::string& name, float x, float y, float width, float height, float u0, float v0, float u1, float v1,
          const Color& color) {
    XDevice* device = gDevice();
    if (!device || !device->hasGpu() || !(width > 0) || !(height > 0)) return;
    // A picture that did not load is left out rather than drawn with whatever
    // texture happens to be bound.
    XTexture* picture = name.empty() ? nullptr : texture(name);
    if (picture && !picture->texture()) return;
    const UIManager& m = gUIManager();
    gpu::Device& gpu = device->gpu();
    device->bindTexture(picture, 0);
    device->alphaBlend();
    gpu.setRenderState(gpu::RS::AlphaBlendEnable, 1);
    gpu.setTextureStageState(0, gpu::TSS::ColorOp, gpu::OpModulate);
    gpu.setVertexFormat(gpu::FvfXyz | gpu::FvfTex1);
    device->setMaterialColor(color);
    float left = m.drawX + x, top = m.drawY + y;
    const QuadVertex fan[4] = {{left, top, 0, u0, v0},
                               {left + width, top, 0, u1, v0},
                               {left + width, top + height, 0, u1, v1},
                               {left, top + height, 0, u0, v1}};
    gpu.drawPrimitiveUP(gpu::Primitive::TriangleFan, 2, fan, sizeof(QuadVertex));
}

void softPanel(float x, float y, float width, float height, float feather, const Color& color) {
    XDevice* device = gDevice();
    if (!device || !device->hasGpu() || !(width > 0) || !(height > 0) || !(feather >= 0)) return;
    const UIManager& m = gUIManager();
    gpu::Device& gpu = device->gpu();
    device->bindTexture(nullptr, 0);
    device->alphaBlend();
    gpu.setRenderState(gpu::RS::AlphaBlendEnable, 1);
    gpu.setTextureStageState(0, gpu::TSS::ColorOp, gpu::OpModulate);
    gpu.setVertexFormat(gpu::FvfXyz | gpu::FvfDiffuse);
    // The colour comes from the material when lit and from the vertices when
    // not; the alpha from the vertices either way.
    device->setMaterialColor(color);
    // A 4 x 4 grid: the inner box at full alpha, the outer ring at none.
    const float left = m.drawX + x, top = m.drawY + y;
    const float xs[4] = {left - feather, left, left + width, left + width + feather};
    const float ys[4] = {top - feather, top, top + height, top + height + feather};
    PanelVertex grid[4][4];
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 4; ++i) {
            const bool inner = i >= 1 && i <= 2 && j >= 1 && j <= 2;
            grid[j][i] = {xs[i], ys[j], 0, packColour(color, inner ? color.a : 0.0f)};
        }
    PanelVertex triangles[9 * 6];
    int n = 0;
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            const PanelVertex& a = grid[j][i];
            const PanelVertex& b = grid[j][i + 1];
            const PanelVertex& c = grid[j + 1][i + 1];
            const PanelVertex& d = grid[j + 1][i];
            // Corner cells are cut along the diagonal through the inner
            // corner, so that the fade is even around it.
            const bool flip = (i == 0) != (j == 0) && i != 1 && j != 1;
            const PanelVertex quad[6] = {a, b, flip ? d : c, flip ? b : a, c, d};
            for (const PanelVertex& v : quad) triangles[n++] = v;
        }
    gpu.drawPrimitiveUP(gpu::Primitive::TriangleList, 18, triangles, sizeof(PanelVertex));
}

}  // namespace uidraw
