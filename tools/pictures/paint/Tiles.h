// Tile faces: a body of ivory, jade or parchment with a rounded bevel and a dark
// rim where neighbouring cubes meet, and symbols inlaid into it as coloured,
// engraved inks. A tileset's art is a list of 64 face painters.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "paint/Glyphs.h"
#include "paint/Image.h"
#include "paint/Shape.h"

namespace paint {

enum class Material { Ivory, Jade, Parchment };

struct TileStyle {
    Material material = Material::Ivory;
    Rgba light = hex(0xF8F1DE), dark = hex(0xE2D3AE);  // body colour, top left to bottom right
    Rgba rim = hex(0x3A3024);                          // the groove around the face
    float bevel = 0.085f;                              // width of the rounded edge, fraction of the size
    float corner = 0.07f;                              // corner radius, fraction of the size
    bool frame = false;                                // an engraved frame line inside the bevel
    float relief = 1.0f;                               // strength of the engraving of the symbols
    uint32_t seed = 1;
};

Image paintBody(int size, const TileStyle& style);

// The symbol of one face, built from inks. Symbol space runs from -1 to +1 on
// both axes (y down) over the middle of the face, inside the bevel.
class Face {
public:
    Face(int size, float symbolArea = 0.72f);

    int size() const { return size_; }
    float unit() const { return unit_; }
    Mask shape(const Sdf& s) const;
    // A glyph fitted into the box of half-size (hw, hh) around the centre, in symbol space.
    Mask glyph(const Font& font, char32_t cp, float hw, float hh, V2 centre = {0, 0}) const;

    // A line of text fitted into the box of half-size (hw, hh) around the centre.
    Mask text(const Font& font, const std::u32string& text, float hw, float hh, V2 centre = {0, 0},
              float tracking = 0) const;

    void ink(const Mask& m, Rgba color);
    void ink(const Sdf& s, Rgba color) { ink(shape(s), color); }
    // An ink whose colour changes from `top` to `bottom` down the face.
    void inkGradient(const Mask& m, Rgba top, Rgba bottom);

    struct Ink {
        Mask mask;
        Rgba top, bottom;
    };
    const std::vector<Ink>& inks() const { return inks_; }

private:
    int size_;
    float unit_;
    std::vector<Ink> inks_;
};

using FaceArt = std::function<void(Face&)>;

struct TilesetArt {
    std::string name;  // file names: tilesets/<name>.yml, .jpg, _thumb.tga
    TileStyle style;
    std::vector<FaceArt> faces;
};

// Paints the body and inlays the face's inks.
Image paintFace(const TilesetArt& art, int index, int size);
Image paintTile(const TileStyle& style, const Face& face);

// The shipped tilesets; each has exactly 64 faces.
TilesetArt buddyTileset();
TilesetArt celestialTileset();
TilesetArt scriptsTileset();

// Shared fonts, opened once.
const Font& sansFont();
const Font& sansBoldFont();
const Font& serifBoldFont();
const Font& serifCondensedBoldFont();

}  // namespace paint
