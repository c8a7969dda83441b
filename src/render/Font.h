// Bitmap fonts: 256 glyphs, one per byte value, each a quad in glyph units with
// an advance width, read from a metrics file; the glyph images lie in one
// texture. Fonts are created by name and found by name through the font registry.
#pragma once

#include <string>
#include <string_view>

#include "render/Texture.h"

class InStream;

// One corner of a glyph quad, in glyph units; the four corners of a glyph are
// drawn as a triangle fan.
struct FontVertex {
    float x, y, z, u, v;
};

class XFont {
public:
    // Size of a metrics file: 256 float widths, then 256 glyphs of 4 vertices.
    static constexpr int kWidthsBytes = 256 * 4;
    static constexpr int kGlyphsBytes = 256 * 4 * 5 * 4;
    static constexpr int kFileBytes = kWidthsBytes + kGlyphsBytes;  // 21504

    // An empty font (all widths 0) of that name, added to the font registry;
    // the destructor removes it again.
    explicit XFont(std::string name);
    ~XFont();
    XFont(const XFont&) = delete;
    XFont& operator=(const XFont&) = delete;

    // Reads the metrics file and records the texture file. A file that does not
    // open changes nothing and is logged. A short file fills what it holds
    // (the rest keeps its previous contents) and is logged. True when all
    // 21504 bytes were read.
    bool load(const std::string& metricsFile, const std::string& textureFile);
    // The metrics part of load, from any stream: never reads past its data.
    bool loadMetrics(InStream& in);

    // Advance width of the byte value of ch, in glyph units (unscaled).
    float charWidth(char ch) const { return widths[static_cast<unsigned char>(ch)]; }
    // Sum of charWidth over the bytes of the text up to its end or a '\0' (unscaled).
    float textWidth(std::string_view text) const;

    const std::string& name() const { return name_; }

    float widths[256] = {};
    FontVertex glyphs[256][4] = {};
    // The glyph image's file name, as the locale declared it.
    std::string textureFile;
    // The glyph image, loaded by load() and with the device like every texture.
    XTexture texture;

private:
    std::string name_;
};

// The first registered font of exactly that name (case-sensitive); when there is
// none, a new empty font of that name is created, registered and returned. Fonts
// created here live until the program ends.
XFont* findFont(const std::string& name);

// The first registered font of exactly that name, or null; nothing is created
// (for readers of outside documents, which must not grow the registry).
XFont* lookupFont(const std::string& name);

// The font named "default": findFont("default"), so a locale may declare it, and
// the same object on every call.
XFont* defaultFont();

// Number of registered fonts (for tests and diagnostics).
int fontCount();
