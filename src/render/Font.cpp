/*
 * Keeps a registry of fonts, loads a font's widths and glyph quads from a metrics stream, and
 * finds fonts by name. Each XFont adds itself to the registry when constructed and removes itself
 * when destroyed. findFont creates and owns a new empty font when no match exists, while
 * lookupFont never creates one. After reading, loading replaces every non-finite metric with 0.
 */
#include "render/Font.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "shell/Log.h"
#include "shell/Streams.h"

namespace {

// Every XFont in order of construction, and the fonts findFont created. Never
// destroyed, so fonts living in other static objects can still unregister at exit.
struct FontRegistry {
    std::vector<XFont*> fonts;
    std::vector<std::unique_ptr<XFont>> owned;
};

FontRegistry& registry() {
    // Allocated with new and never deleted, so the registry outlives static XFont objects whose
    // destructors run at exit.
    static FontRegistry* fonts = new FontRegistry;
    return *fonts;
}

// Damaged metrics must not turn layout arithmetic into NaN or infinity.
void clearNonFinite(float& value) {
    if (!std::isfinite(value)) value = 0.0f;
}

}  // namespace

XFont::XFont(std::string name) : name_(std::move(name)) { registry().fonts.push_back(this); }

XFont::~XFont() {
    auto& fonts = registry().fonts;
    // Erase-remove drops every entry equal to this; a font not in the list leaves it unchanged.
    fonts.erase(std::remove(fonts.begin(), fonts.end(), this), fonts.end());
}

bool XFont::loadMetrics(InStream& in) {
    in.read(widths, kWidthsBytes);
    in.read(glyphs, kGlyphsBytes);
    // Cleaning runs over all 256 widths and glyphs after both reads, so a short read's leftover
    // contents are checked too.
    for (float& w : widths) clearNonFinite(w);
    for (auto& glyph : glyphs)
        for (FontVertex& v : glyph) {
            clearNonFinite(v.x);
            clearNonFinite(v.y);
            clearNonFinite(v.z);
            clearNonFinite(v.u);
            clearNonFinite(v.v);
        }
    return in.good();
}

bool XFont::load(const std::string& metricsFile, const std::string& textureFile_) {
    InFStream in(metricsFile);
    // A negative length means the file did not open; returning here leaves widths, glyphs and
    // textureFile as they were.
    if (in.length() < 0) {
        gLog().printf("Could not open font file %s", metricsFile.c_str());
        return false;
    }
    bool whole = loadMetrics(in);
    if (!whole) gLog().printf("Font file %s is damaged: %d of %d bytes", metricsFile.c_str(), in.length(), kFileBytes);
    // The texture file is recorded even for a damaged metrics file.
    textureFile = textureFile_;
    texture.setFileName(textureFile_);
    return whole;
}

float XFont::textWidth(std::string_view text) const {
    float width = 0.0f;
    for (char c : text) {
        // A '\0' ends the sum: for "ab\0c" only 'a' and 'b' are added.
        if (c == '\0') break;
        width += charWidth(c);
    }
    return width;
}

XFont* findFont(const std::string& name) {
    FontRegistry& r = registry();
    // Search runs in construction order, so with two fonts of one name the earlier one wins.
    for (XFont* font : r.fonts)
        if (font->name() == name) return font;
    // The new font's constructor has already pushed it onto fonts, so later calls find it there.
    r.owned.push_back(std::make_unique<XFont>(name));
    return r.owned.back().get();
}

XFont* lookupFont(const std::string& name) {
    for (XFont* font : registry().fonts)
        if (font->name() == name) return font;
    return nullptr;
}

XFont* defaultFont() { return findFont("default"); }

int fontCount() { return static_cast<int>(registry().fonts.size()); }
