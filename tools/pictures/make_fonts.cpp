// Bakes the game's bitmap fonts from DejaVu: for each font a glyph atlas
// (TGA, white with coverage in alpha) and a metrics file of 256 advance widths
// and 256 glyph quads, in units of the line height, for the bytes of ISO-8859-1.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "paint/Files.h"
#include "paint/Glyphs.h"

using namespace paint;

namespace {

struct FontSpec {
    const char* name;  // the font's name in the locale and its file names
    const char* file;  // DejaVu file
    int linePixels;    // wanted line height in atlas pixels
    int atlasWidth, atlasHeight;
};

// Line height in pixels is the font's ascender plus descender; one glyph unit is one line.
const FontSpec kFonts[] = {
    {"default", "DejaVuSans.ttf", 28, 512, 256},
    {"bold", "DejaVuSans-Bold.ttf", 28, 512, 256},
    {"menu", "DejaVuSerifCondensed-Bold.ttf", 52, 512, 512},
    {"mono", "DejaVuSansMono.ttf", 28, 512, 256},
};

struct Baked {
    int code = 0;
    int left = 0, top = 0, width = 0, rows = 0;  // bitmap placement, FreeType's convention
    float advance = 0;                           // pixels
    std::vector<uint8_t> pixels;
    int atlasX = 0, atlasY = 0;
};

bool printable(int code) { return (code >= 32 && code <= 126) || code >= 160; }

// Shelf packing, tallest glyphs first; false when the glyphs do not fit.
bool pack(std::vector<Baked>& glyphs, int w, int h, int gap) {
    std::vector<Baked*> order;
    for (Baked& g : glyphs)
        if (g.width > 0 && g.rows > 0) order.push_back(&g);
    std::stable_sort(order.begin(), order.end(), [](const Baked* a, const Baked* b) { return a->rows > b->rows; });
    int x = gap, y = gap, shelf = 0;
    for (Baked* g : order) {
        if (x + g->width + gap > w) {
            x = gap;
            y += shelf + gap;
            shelf = 0;
        }
        if (y + g->rows + gap > h) return false;
        g->atlasX = x;
        g->atlasY = y;
        x += g->width + gap;
        shelf = std::max(shelf, g->rows);
    }
    return true;
}

std::vector<Baked> bake(const Font& font, int linePixels) {
    FT_Face face = font.face();
    float unitsPerLine = font.ascender() + font.descender();
    FT_F26Dot6 em = static_cast<FT_F26Dot6>(std::lround(linePixels * font.unitsPerEm() / unitsPerLine * 64.0));
    FT_Set_Char_Size(face, 0, em, 72, 72);
    std::vector<Baked> glyphs(256);
    for (int code = 0; code < 256; ++code) {
        Baked& g = glyphs[code];
        g.code = code;
        if (!printable(code)) continue;
        char32_t cp = code == 0xA0 ? U' ' : static_cast<char32_t>(code);
        if (FT_Load_Char(face, cp, FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT)) continue;
        FT_GlyphSlot slot = face->glyph;
        g.advance = slot->linearHoriAdvance / 65536.0f;
        g.left = slot->bitmap_left;
        g.top = slot->bitmap_top;
        g.width = static_cast<int>(slot->bitmap.width);
        g.rows = static_cast<int>(slot->bitmap.rows);
        g.pixels.resize(static_cast<size_t>(g.width) * g.rows);
        for (int y = 0; y < g.rows; ++y)
            std::memcpy(&g.pixels[static_cast<size_t>(y) * g.width], slot->bitmap.buffer + y * slot->bitmap.pitch,
                        static_cast<size_t>(g.width));
    }
    return glyphs;
}

void appendFloat(std::vector<uint8_t>& out, float v) {
    uint32_t bits;
    std::memcpy(&bits, &v, 4);
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(bits >> (8 * i)));
}

void makeFont(const FontSpec& style, const std::string& gameDir) {
    Font font(style.file);
    const int gap = 3, margin = 1;  // atlas spacing; quads reach one pixel past the bitmap
    int line = style.linePixels;
    std::vector<Baked> glyphs;
    for (;; --line) {
        glyphs = bake(font, line);
        if (pack(glyphs, style.atlasWidth, style.atlasHeight, gap)) break;
    }
    // The baseline lies this many pixels below the top of the line box.
    float unitsPerLine = font.ascender() + font.descender();
    float baseline = std::round(line * font.ascender() / unitsPerLine);

    Image atlas(style.atlasWidth, style.atlasHeight, rgb(1, 1, 1, 0));
    std::vector<uint8_t> metrics;
    std::vector<float> widths(256, 0.0f), quads(256 * 20, 0.0f);
    for (const Baked& g : glyphs) {
        if (!printable(g.code)) continue;
        widths[g.code] = g.advance / line;
        if (g.width == 0 || g.rows == 0) continue;
        for (int y = 0; y < g.rows; ++y)
            for (int x = 0; x < g.width; ++x) {
                float a = g.pixels[static_cast<size_t>(y) * g.width + x] / 255.0f;
                atlas.at(g.atlasX + x, g.atlasY + y).a = std::pow(a, 0.9f);
            }
        float x0 = (g.left - margin) / float(line), x1 = (g.left + g.width + margin) / float(line);
        float y0 = (baseline - g.top - margin) / line, y1 = (baseline - g.top + g.rows + margin) / line;
        float u0 = (g.atlasX - margin) / float(style.atlasWidth),
              u1 = (g.atlasX + g.width + margin) / float(style.atlasWidth);
        float v0 = (g.atlasY - margin) / float(style.atlasHeight),
              v1 = (g.atlasY + g.rows + margin) / float(style.atlasHeight);
        // A triangle fan: top left, top right, bottom right, bottom left; (x, y, z, u, v) each.
        const float corners[4][5] = {
            {x0, y0, 0, u0, v0}, {x1, y0, 0, u1, v0}, {x1, y1, 0, u1, v1}, {x0, y1, 0, u0, v1}};
        std::memcpy(&quads[static_cast<size_t>(g.code) * 20], corners, sizeof corners);
    }
    for (float w : widths) appendFloat(metrics, w);
    for (float q : quads) appendFloat(metrics, q);
    std::string base = gameDir + "/fonts/" + style.name;
    writeTga(base + ".tga", atlas);
    writeBytes(base + ".dim", metrics);
    std::printf("font %s: %s, line %d px, atlas %dx%d\n", style.name, style.file, line, style.atlasWidth,
                style.atlasHeight);
}

}  // namespace

int main(int argc, char** argv) {
    return paint::runGenerator(argc, argv, [&] {
        for (const FontSpec& style : kFonts) makeFont(style, argv[1]);
    });
}
