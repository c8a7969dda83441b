// Text on the display device: each byte a glyph quad of the font placed at
// the pen, in the colour of the shared material; the quads of one text are
// drawn together as one triangle list.
#include <cstdarg>
#include <cstdio>
#include <vector>

#include "render/Device.h"
#include "render/Font.h"

using namespace gpu;

namespace {

// The vertices of the text being drawn, kept between texts so that drawing
// allocates only when a text is longer than every one before it (all drawing
// happens on the main thread).
std::vector<FontVertex>& runVertices() {
    static std::vector<FontVertex> vertices;
    return vertices;
}

}  // namespace

void XDevice::bindFont(XFont* font) {
    if (font == boundFont || !gpu_) return;
    if (!boundFont) {
        // Something else was bound since the last text: the text states again.
        gpu_->setRenderState(RS::SrcBlend, BlendSrcAlpha);
        gpu_->setRenderState(RS::DestBlend, BlendInvSrcAlpha);
        gpu_->setRenderState(RS::AlphaBlendEnable, 1);
        gpu_->setTextureStageState(0, TSS::ColorOp, OpModulate);
        setMaterialColor(textColor);
        gpu_->setVertexFormat(FvfXyz | FvfTex1);
    }
    if (!font)
        gpu_->setTexture(0, nullptr);
    else if (font->texture.texture())
        gpu_->setTexture(0, font->texture.texture());
    boundFont = font;
}

float XDevice::drawGlyphs(XFont* font, float x, float y, const char* text) {
    if (!font || !text || !gpu_) return 0.0f;
    std::vector<FontVertex>& run = runVertices();
    run.clear();
    float advance = 0.0f;
    for (const char* p = text; *p; ++p) {
        unsigned char byte = static_cast<unsigned char>(*p);
        float w = font->widths[byte] * textScale;
        // An empty glyph (an unprintable code) neither draws nor moves the pen.
        if (w == 0.0f) continue;
        FontVertex quad[4];
        for (int i = 0; i < 4; ++i) {
            const FontVertex& v = font->glyphs[byte][i];
            quad[i] = {v.x * textScale + x + advance, v.y * textScale + y - textScale, v.z, v.u, v.v};
        }
        // The quad's fan of two triangles, with the fan's winding.
        for (int i : {0, 1, 2, 0, 2, 3}) run.push_back(quad[i]);
        advance += w;
    }
    if (!run.empty())
        gpu_->drawPrimitiveUP(Primitive::TriangleList, static_cast<uint32_t>(run.size() / 3), run.data(),
                              sizeof(FontVertex));
    return advance;
}

float XDevice::drawChar(XFont* font, float x, float y, char ch) {
    bindFont(font);
    const char text[2] = {ch, 0};
    drawGlyphs(font, x, y, text);
    return font ? font->charWidth(ch) * textScale : 0.0f;
}

float XDevice::drawText(XFont* font, float x, float y, const char* text) {
    bindFont(font);
    return drawGlyphs(font, x, y, text);
}

float XDevice::drawText(XFont* font, float x, float y, const char* text, const Color& color) {
    if (color != textColor) {
        textColor = color;
        setMaterialColor(color);
    }
    return drawText(font, x, y, text);
}

float XDevice::drawTextF(XFont* font, float x, float y, const char* format, ...) {
    char buffer[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    return drawText(font, x, y, buffer);
}

float XDevice::drawTextF(XFont* font, float x, float y, const Color& color, const char* format, ...) {
    char buffer[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    return drawText(font, x, y, buffer, color);
}
