// Glyphs of the DejaVu fonts through FreeType: fitted into boxes as masks,
// set as lines of text, or taken as flattened outlines.
#pragma once

#include <string>
#include <vector>

#include "paint/Image.h"
#include "paint/Shape.h"

struct FT_FaceRec_;
struct FT_LibraryRec_;

namespace paint {

// The folder of the DejaVu fonts, fixed by the build.
std::string fontPath(const std::string& fileName);

class Font {
public:
    explicit Font(const std::string& fileName);  // a file of the DejaVu folder; throws when missing
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    FT_FaceRec_* face() const { return face_; }
    FT_LibraryRec_* library() const { return library_; }
    bool has(char32_t cp) const;
    float unitsPerEm() const;
    float ascender() const;            // font units, positive
    float descender() const;           // font units, positive below the baseline
    float advance(char32_t cp) const;  // font units

    // The glyph scaled uniformly to fit the pixel box (x0, y0)-(x1, y1) and centred in it.
    Mask fitted(char32_t cp, int width, int height, float x0, float y0, float x1, float y1) const;
    // The glyph at `pxPerUnit` pixels per font unit with its origin (baseline, pen) at (ox, oy).
    Mask glyph(char32_t cp, int width, int height, float pxPerUnit, float ox, float oy) const;

    // Width in pixels of a line of text at an em size of `em` pixels, kerning included.
    float textWidth(const std::u32string& text, float em, float tracking = 0) const;
    // Draws a line of text into a mask with its baseline starting at (x, y).
    void drawText(Mask& into, const std::u32string& text, float em, float x, float y, float tracking = 0) const;

    // Flattened closed contours of a glyph in font units (y up), as FreeType stores them.
    std::vector<std::vector<V2>> contours(char32_t cp, float tolerance) const;

private:
    unsigned index(char32_t cp) const;
    FT_LibraryRec_* library_ = nullptr;
    FT_FaceRec_* face_ = nullptr;
};

std::u32string utf32(const std::string& utf8);

}  // namespace paint
