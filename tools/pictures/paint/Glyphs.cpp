/*
 * Wraps FreeType for the picture tools. A Font owns one FreeType library and one face, loads
 * glyphs unscaled and unhinted so every measurement is in font units, and scales them itself.
 * Masks come from renderLoaded, which transforms a copy of the outline to pixels, flips it to
 * y-down and max-merges FreeType's grey bitmap into the target, so glyph, fitted and drawText can
 * draw into masks that already hold ink. textWidth and drawText walk text with the same kerning
 * and tracking steps, contours flattens outlines into polylines, and utf32 decodes UTF-8 for these
 * calls.
 */
#include "paint/Glyphs.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <cmath>
#include <stdexcept>

#ifndef TESSARA_DEJAVU_DIR
// The build may define the folder; otherwise this default is used.
#define TESSARA_DEJAVU_DIR "/usr/share/fonts/truetype/dejavu"
#endif

namespace paint {

std::string fontPath(const std::string& fileName) { return std::string(TESSARA_DEJAVU_DIR) + "/" + fileName; }

Font::Font(const std::string& fileName) {
    if (FT_Init_FreeType(&library_)) throw std::runtime_error("FreeType does not start");
    std::string path = fontPath(fileName);
    if (FT_New_Face(library_, path.c_str(), 0, &face_)) {
        // A throwing constructor never runs the destructor, so the library is released here by
        // hand.
        FT_Done_FreeType(library_);
        throw std::runtime_error("cannot open font " + path);
    }
}

Font::~Font() {
    FT_Done_Face(face_);
    FT_Done_FreeType(library_);
}

// FreeType returns glyph index 0 for a code point the face lacks, which has relies on.
unsigned Font::index(char32_t cp) const { return FT_Get_Char_Index(face_, cp); }
bool Font::has(char32_t cp) const { return index(cp) != 0; }
float Font::unitsPerEm() const { return face_->units_per_EM; }
float Font::ascender() const { return face_->ascender; }
// FreeType keeps the descender negative; negating it gives a distance below the baseline.
float Font::descender() const { return -face_->descender; }

float Font::advance(char32_t cp) const {
    // With FT_LOAD_NO_SCALE the advance is in font units; a glyph that cannot be loaded counts as
    // 0 wide.
    if (FT_Load_Glyph(face_, index(cp), FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING)) return 0;
    return static_cast<float>(face_->glyph->metrics.horiAdvance);
}

namespace {

// Renders the loaded unscaled outline with a uniform scale into a mask; the
// glyph origin lands on pixel-space point (ox, oy) with y growing downward.
void renderLoaded(FT_Library library, FT_GlyphSlot slot, Mask& into, float pxPerUnit, float ox, float oy) {
    FT_Outline outline;
    if (FT_Outline_New(library, slot->outline.n_points, slot->outline.n_contours, &outline)) return;
    // A copy is transformed, so the outline in the glyph slot stays in font units.
    FT_Outline_Copy(&slot->outline, &outline);
    // The matrix is 16.16 fixed point, and the extra factor 64 turns font units into the 26.6
    // pixel units FreeType rasterizes in.
    FT_Fixed s = static_cast<FT_Fixed>(std::lround(pxPerUnit * 64.0 * 65536.0));
    FT_Matrix matrix = {s, 0, 0, s};
    FT_Outline_Transform(&outline, &matrix);
    int h = into.height(), w = into.width();
    // The bitmap's first row is its top, at y = h in outline space, so shifting the origin up by h
    // - oy puts it oy rows down from the top edge.
    FT_Outline_Translate(&outline, static_cast<FT_Pos>(std::lround(ox * 64.0)),
                         static_cast<FT_Pos>(std::lround((h - oy) * 64.0)));
    std::vector<unsigned char> buffer(static_cast<size_t>(w) * h, 0);
    FT_Bitmap bitmap{};
    bitmap.rows = static_cast<unsigned>(h);
    bitmap.width = static_cast<unsigned>(w);
    bitmap.pitch = w;
    bitmap.buffer = buffer.data();
    bitmap.num_grays = 256;
    bitmap.pixel_mode = FT_PIXEL_MODE_GRAY;
    // Renders anti-aliased coverage into the grey buffer, 0 to 255 per pixel.
    FT_Outline_Get_Bitmap(library, &outline, &bitmap);
    FT_Outline_Done(library, &outline);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            into.at(x, y) = std::max(into.at(x, y), buffer[static_cast<size_t>(y) * w + x] / 255.0f);
}

}  // namespace

Mask Font::glyph(char32_t cp, int width, int height, float pxPerUnit, float ox, float oy) const {
    Mask m(width, height);
    // A glyph that cannot be loaded yields an empty mask of the requested size.
    if (FT_Load_Glyph(face_, index(cp), FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP)) return m;
    renderLoaded(library_, face_->glyph, m, pxPerUnit, ox, oy);
    return m;
}

Mask Font::fitted(char32_t cp, int width, int height, float x0, float y0, float x1, float y1) const {
    Mask m(width, height);
    if (FT_Load_Glyph(face_, index(cp), FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP)) return m;
    FT_BBox box;
    FT_Outline_Get_CBox(&face_->glyph->outline, &box);
    // At least one unit, so an empty glyph such as a space does not divide by zero.
    float gw = std::max<float>(1, box.xMax - box.xMin), gh = std::max<float>(1, box.yMax - box.yMin);
    // The smaller ratio keeps both sides inside the box. With the box 0..100 on both axes and a
    // glyph box of x 0..1000 and y 0..2000, s = min(0.1, 0.05) = 0.05.
    float s = std::min((x1 - x0) / gw, (y1 - y0) / gh);
    float cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
    float ox = cx - (box.xMin + box.xMax) / 2.0f * s;
    // y is added because pixel rows grow downward. In the example oy = 50 + 1000 * 0.05 = 100, so
    // the glyph's y 0..2000 lands on rows 100 down to 0, centred on 50.
    float oy = cy + (box.yMin + box.yMax) / 2.0f * s;
    renderLoaded(library_, face_->glyph, m, s, ox, oy);
    return m;
}

float Font::textWidth(const std::u32string& text, float em, float tracking) const {
    // scale converts font units to pixels; e.g. em 40 with 2000 units per em gives 0.02.
    float scale = em / unitsPerEm(), x = 0;
    unsigned previous = 0;
    for (char32_t c : text) {
        unsigned g = index(c);
        // previous is 0 before the first glyph, so kerning applies only between neighbours.
        if (previous && FT_HAS_KERNING(face_)) {
            FT_Vector k;
            FT_Get_Kerning(face_, previous, g, FT_KERNING_UNSCALED, &k);
            x += k.x * scale;
        }
        // Tracking follows every glyph. With advances of 1200 and 1300 units at scale 0.02 and
        // tracking 2, x = 24 + 2 + 26 + 2 = 54.
        x += advance(c) * scale + tracking;
        previous = g;
    }
    // The trailing tracking is taken off (54 becomes 52), so tracking lies only between glyphs.
    return x - (text.empty() ? 0 : tracking);
}

void Font::drawText(Mask& into, const std::u32string& text, float em, float x, float y, float tracking) const {
    float scale = em / unitsPerEm();
    unsigned previous = 0;
    for (char32_t c : text) {
        unsigned g = index(c);
        if (previous && FT_HAS_KERNING(face_)) {
            FT_Vector k;
            FT_Get_Kerning(face_, previous, g, FT_KERNING_UNSCALED, &k);
            x += k.x * scale;
        }
        // The pen moves only for a glyph that loads, and after it is drawn at the current pen
        // position.
        if (!FT_Load_Glyph(face_, g, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP)) {
            float adv = face_->glyph->metrics.horiAdvance * scale;
            renderLoaded(library_, face_->glyph, into, scale, x, y);
            x += adv + tracking;
        }
        previous = g;
    }
}

namespace {

struct Flattener {
    // Polylines being built, one per contour; pen is the current point that the next curve segment
    // starts from.
    std::vector<std::vector<V2>>* out;
    float tolerance;
    V2 pen;
};

V2 toV2(const FT_Vector* v) { return {static_cast<float>(v->x), static_cast<float>(v->y)}; }

int moveTo(const FT_Vector* to, void* user) {
    auto* f = static_cast<Flattener*>(user);
    f->out->push_back({toV2(to)});
    f->pen = toV2(to);
    return 0;
}

int lineTo(const FT_Vector* to, void* user) {
    auto* f = static_cast<Flattener*>(user);
    // Appends to the contour most recently opened by moveTo.
    f->out->back().push_back(toV2(to));
    f->pen = toV2(to);
    return 0;
}

int steps(float length, float tolerance) {
    // Grows with the square root of the segment's length over the tolerance, clamped to 2..16; a
    // length of 400 with tolerance 4 gives sqrt(100) = 10 steps.
    return std::clamp(static_cast<int>(std::ceil(std::sqrt(length / tolerance))), 2, 16);
}

int conicTo(const FT_Vector* control, const FT_Vector* to, void* user) {
    auto* f = static_cast<Flattener*>(user);
    V2 p0 = f->pen, p1 = toV2(control), p2 = toV2(to);
    // The length of the control polygon is an upper bound on the curve's length.
    int n = steps(length(p1 - p0) + length(p2 - p1), f->tolerance);
    // Starts at i = 1 because the start point is already in the contour; the last step lands
    // exactly on the end point.
    for (int i = 1; i <= n; ++i) {
        float t = static_cast<float>(i) / n, u = 1 - t;
        f->out->back().push_back(p0 * (u * u) + p1 * (2 * u * t) + p2 * (t * t));
    }
    f->pen = p2;
    return 0;
}

int cubicTo(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user) {
    auto* f = static_cast<Flattener*>(user);
    V2 p0 = f->pen, p1 = toV2(c1), p2 = toV2(c2), p3 = toV2(to);
    int n = steps(length(p1 - p0) + length(p2 - p1) + length(p3 - p2), f->tolerance);
    for (int i = 1; i <= n; ++i) {
        float t = static_cast<float>(i) / n, u = 1 - t;
        f->out->back().push_back(p0 * (u * u * u) + p1 * (3 * u * u * t) + p2 * (3 * u * t * t) + p3 * (t * t * t));
    }
    f->pen = p3;
    return 0;
}

}  // namespace

std::vector<std::vector<V2>> Font::contours(char32_t cp, float tolerance) const {
    std::vector<std::vector<V2>> out;
    if (FT_Load_Glyph(face_, index(cp), FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP)) return out;
    // A shift and delta of 0 leave the points in font units.
    FT_Outline_Funcs funcs{moveTo, lineTo, conicTo, cubicTo, 0, 0};
    Flattener f{&out, tolerance, {}};
    FT_Outline_Decompose(&face_->glyph->outline, &funcs, &f);
    for (auto& c : out)  // drop the closing point that repeats the first
        if (c.size() > 1 && length(c.front() - c.back()) < 1e-3f) c.pop_back();
    return out;
}

std::u32string utf32(const std::string& s) {
    std::u32string out;
    for (size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        char32_t cp;
        int n;
        if (c < 0x80)
            cp = c, n = 1;
        else if ((c >> 5) == 6)
            cp = c & 0x1F, n = 2;
        else if ((c >> 4) == 14)
            cp = c & 0x0F, n = 3;
        else
            cp = c & 0x07, n = 4;
        // For U+00E9, 0xC3 0xA9 gives 0x03, then (0x03 << 6) | 0x29 = 0xE9. The bound stops at a
        // sequence cut short by the end of the string.
        for (int k = 1; k < n && i + k < s.size(); ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        out.push_back(cp);
        i += n;
    }
    return out;
}

}  // namespace paint
