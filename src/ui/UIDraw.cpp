// Screen drawing for the controls, on the display device in its 2D mode: text
// through the device's font drawing, pictures as textured quads coloured
// through the shared material, as the device's text is.
#include "ui/UIDraw.h"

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

}  // namespace uidraw
