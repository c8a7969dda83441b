// "Scripts": parchment tiles framed like printer's blocks, each bearing one
// letter or numeral of a writing system: Latin, numerals, Greek, Cyrillic,
// Hebrew, Arabic, Georgian and Armenian, each script in its own ink. No two
// faces are turned or mirrored copies of each other.
#include "paint/Tiles.h"

namespace paint {

TilesetArt scriptsTileset() {
    TilesetArt art;
    art.name = "scripts";
    art.style.material = Material::Parchment;
    art.style.light = hex(0xF6EBCF);
    art.style.dark = hex(0xDCC595);
    art.style.rim = hex(0x3B2A18);
    art.style.frame = true;
    art.style.seed = 37;
    struct Script {
        const char32_t* letters;
        const Font* font;
        Rgba ink;
    };
    const Script scripts[] = {
        {U"FGJKQR&\u00DF", &serifBoldFont(), hex(0x1E1A18)},                                                 // Latin
        {U"234578", &serifBoldFont(), hex(0x9A1C22)},                                                        // numerals
        {U"\u0394\u03B3\u03BE\u039E\u03A0\u03A3\u03A6\u03A8\u03A9\u03BB", &serifBoldFont(), hex(0x1C3474)},  // Greek
        {U"\u0411\u0416\u0428\u042E\u0414\u0427\u042D\u0409", &serifBoldFont(), hex(0x8A2434)},              // Cyrillic
        {U"\u05D0\u05D2\u05DC\u05DE\u05E7\u05E6\u05E9\u05D8", &sansBoldFont(), hex(0x1F5E35)},               // Hebrew
        {U"\u0639\u062D\u0633\u0635\u0637\u0643\u0642\u064A", &sansBoldFont(), hex(0x0D5C66)},               // Arabic
        {U"\u10D0\u10D5\u10D6\u10D7\u10DA\u10DF\u10E8\u10EF", &serifBoldFont(), hex(0x5A2C82)},              // Georgian
        {U"\u053A\u053D\u053E\u0541\u0543\u0542\u0556\u0554", &serifBoldFont(), hex(0x7A4418)},              // Armenian
    };
    for (const Script& s : scripts)
        for (const char32_t* c = s.letters; *c; ++c) {
            char32_t letter = *c;
            const Font* font = s.font;
            Rgba ink = s.ink;
            art.faces.push_back([letter, font, ink](Face& f) { f.ink(f.glyph(*font, letter, 0.84f, 0.74f), ink); });
        }
    return art;
}

}  // namespace paint
