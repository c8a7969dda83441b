// "Buddy", the default tileset: ivory tiles with pictograms in the spirit of
// the classic game: coins, bamboo, Roman numerals, winds, dragons, flowers,
// seasons, card suits and eighteen small drawings, all painted from shapes.
#include <cmath>

#include "paint/Tiles.h"

namespace paint {

namespace {

// The shared palette. Most faces take their inks from these, apart from a few one-off hex colours.
const Rgba kCrimson = hex(0xB01E2A), kGreen = hex(0x1C7A42), kBlue = hex(0x1E4C9A), kInk = hex(0x211C1A);
const Rgba kGold = hex(0xC8860E), kPink = hex(0xCC3F74), kOrange = hex(0xDD6A16), kPurple = hex(0x6B3896);
const Rgba kTeal = hex(0x0F7A86), kBrown = hex(0x7A4620), kSlate = hex(0x3D5A80), kLeaf = hex(0x3C9A3A);

using namespace sdf;

// A coin: a thick ring around a disc with a small hole.
void coin(Face& f, V2 c, float r, Rgba color) {
    // The ring at 0.8r with half-width 0.2r spans 0.6r to r. The 0.42r disc leaves a clear band up
    // to 0.6r, and the 0.14r hole is cut out of the disc.
    f.ink(unite({ring(c, r * 0.8f, r * 0.2f), subtract(circle(c, r * 0.42f), circle(c, r * 0.14f))}), color);
}

void coins(Face& f, const std::vector<V2>& at, float r, const std::vector<Rgba>& colors) {
    // Colours repeat cyclically by index, so a single-colour list colours every coin. colors must
    // not be empty.
    for (size_t i = 0; i < at.size(); ++i) coin(f, at[i], r, colors[i % colors.size()]);
}

// A bamboo stick: a slim stem with bulging joints at both ends and in the
// middle, and a pale stripe down one side that makes it look round.
void stick(Face& f, V2 c, float half, float w, Rgba color) {
    // Joints are rounded boxes wider than the stem (1.3w) with a small half-height of 0.28w.
    auto joint = [&](float y) { return box({c.x, y}, {w * 1.3f, w * 0.28f}, w * 0.22f); };
    // The end joints are inset by their own half-height, so they sit flush with the ends of the
    // stem.
    Sdf body =
        unite({box(c, {w, half}, w * 0.6f), joint(c.y - half + w * 0.28f), joint(c.y + half - w * 0.28f), joint(c.y)});
    // Two thin bars at plus and minus 0.42w from the centre cut through the whole body, just
    // beyond the middle joint's half-height of 0.28w.
    f.ink(subtract(body, unite({box({c.x, c.y - w * 0.42f}, {w * 2, w * 0.07f}),
                                box({c.x, c.y + w * 0.42f}, {w * 2, w * 0.07f})})),
          color);
    // The highlight is a second ink, left of centre on each half of the stem, mixed 45% toward
    // white. It is painted after the body, so it lies on top.
    f.ink(unite({box({c.x - w * 0.4f, c.y - half * 0.5f}, {w * 0.16f, half * 0.34f}, w * 0.12f),
                 box({c.x - w * 0.4f, c.y + half * 0.5f}, {w * 0.16f, half * 0.34f}, w * 0.12f)}),
          mix(color, hex(0xFFFFFF), 0.45f));
}

void sticks(Face& f, const std::vector<V2>& at, float half, float w, const std::vector<Rgba>& colors) {
    for (size_t i = 0; i < at.size(); ++i) stick(f, at[i], half, w, colors[i % colors.size()]);
}

// The numeral's box is nudged up by 0.06 so the text, which spans about -0.62 to 0.5, clears the
// crimson bars at -0.86 and 0.76.
void numeral(Face& f, const char32_t* text) {
    f.ink(f.text(serifCondensedBoldFont(), text, 0.86f, 0.56f, {0, -0.06f}, 0.04f), kBlue);
    f.ink(unite({box({0, -0.86f}, {0.78f, 0.055f}, 0.03f), box({0, 0.76f}, {0.78f, 0.055f}, 0.03f)}), kCrimson);
}

// The letter fits a 0.56 half-box inside a ring of radius 0.92.
void wind(Face& f, char32_t letter) {
    f.ink(f.glyph(serifBoldFont(), letter, 0.56f, 0.56f), kInk);
    f.ink(ring({0, 0}, 0.92f, 0.06f), kCrimson);
    // Four dots on the ring at 45, 135, 225 and 315 degrees fall between the letter's axes.
    for (int i = 0; i < 4; ++i) f.ink(circle(polar(0.92f, kPi / 4 + i * kPi / 2), 0.11f), kCrimson);
}

// A pointed petal: the lens where two circles overlap, along the angle.
Sdf petal(V2 base, float angle, float len, float width) {
    // The circle radius comes from the chord: a lens of length len and half-thickness width needs
    // r = (len^2/4 + width^2)/(2 width). For example, len 0.8 and width 0.16 give r = 0.58.
    float r = (len * len / 4 + width * width) / (2 * width);
    V2 dir = polar(1, angle), side = polar(1, angle + kPi / 2);
    V2 mid = base + dir * (len / 2);
    // Each centre sits r - width to one side of the midpoint, so each circle reaches width past
    // the axis. The two circles cross exactly at base and at base + len along the angle.
    return intersect(circle(mid + side * (r - width), r), circle(mid - side * (r - width), r));
}

Sdf heart(V2 c, float s, bool down = true) {
    // k = -1 mirrors the heart vertically. With y running down, down = true puts the tip below the
    // lobes and false puts it above them.
    float k = down ? 1.0f : -1.0f;
    return unite({circle({c.x - 0.3f * s, c.y - 0.25f * s * k}, 0.36f * s),
                  circle({c.x + 0.3f * s, c.y - 0.25f * s * k}, 0.36f * s),
                  polygon({{c.x - 0.64f * s, c.y - 0.12f * s * k},
                           {c.x + 0.64f * s, c.y - 0.12f * s * k},
                           {c.x, c.y + 0.78f * s * k}})});
}

}  // namespace

// Faces are pushed in a fixed order, and paintFace uses that position as the index: 9 coins, 9
// bamboo, 9 numerals, 4 winds, 3 dragons, 4 flowers, 4 seasons, 4 card suits and 18 drawings, 64
// in all.
TilesetArt buddyTileset() {
    TilesetArt art;
    art.name = "buddy";
    art.style.material = Material::Ivory;
    // A fixed seed keeps the ivory grain identical on every run.
    art.style.seed = 11;
    auto& F = art.faces;

    // Coins 1-9.
    F.push_back([](Face& f) {
        coin(f, {0, 0}, 0.62f, kBlue);
        // Eight dots on radius 0.82 at 45 degree steps, green for even i and crimson for odd i,
        // around a larger centre coin.
        for (int i = 0; i < 8; ++i) f.ink(circle(polar(0.82f, i * kPi / 4), 0.1f), i % 2 ? kCrimson : kGreen);
    });
    F.push_back([](Face& f) { coins(f, {{0, -0.5f}, {0, 0.5f}}, 0.42f, {kGreen, kBlue}); });
    F.push_back([](Face& f) {
        coins(f, {{-0.58f, -0.58f}, {0, 0}, {0.58f, 0.58f}}, 0.34f, {kBlue, kCrimson, kGreen});
    });
    F.push_back([](Face& f) {
        coins(f, {{-0.46f, -0.46f}, {0.46f, -0.46f}, {-0.46f, 0.46f}, {0.46f, 0.46f}}, 0.38f,
              {kBlue, kGreen, kGreen, kBlue});
    });
    F.push_back([](Face& f) {
        coins(f, {{-0.58f, -0.58f}, {0.58f, -0.58f}, {0, 0}, {-0.58f, 0.58f}, {0.58f, 0.58f}}, 0.32f,
              {kBlue, kGreen, kCrimson, kGreen, kBlue});
    });
    F.push_back([](Face& f) {
        // Colours pair with positions by index: the top row is green and the other four are
        // crimson.
        coins(f, {{-0.42f, -0.64f}, {0.42f, -0.64f}, {-0.42f, 0}, {0.42f, 0}, {-0.42f, 0.64f}, {0.42f, 0.64f}}, 0.3f,
              {kGreen, kGreen, kCrimson, kCrimson, kCrimson, kCrimson});
    });
    F.push_back([](Face& f) {
        coins(f,
              {{-0.62f, -0.74f},
               {0, -0.52f},
               {0.62f, -0.3f},
               {-0.4f, 0.26f},
               {0.4f, 0.26f},
               {-0.4f, 0.76f},
               {0.4f, 0.76f}},
              0.24f, {kGreen, kGreen, kGreen, kCrimson, kCrimson, kCrimson, kCrimson});
    });
    F.push_back([](Face& f) {
        std::vector<V2> at;
        for (float y : {-0.75f, -0.25f, 0.25f, 0.75f})
            for (float x : {-0.42f, 0.42f}) at.push_back({x, y});
        // A single colour covers all eight coins through the cyclic colour lookup.
        coins(f, at, 0.24f, {kBlue});
    });
    F.push_back([](Face& f) {
        std::vector<V2> at;
        for (float y : {-0.64f, 0.0f, 0.64f})
            for (float x : {-0.64f, 0.0f, 0.64f}) at.push_back({x, y});
        // One colour per position, row by row: blue on top, crimson in the middle, green at the
        // bottom.
        coins(f, at, 0.29f, {kBlue, kBlue, kBlue, kCrimson, kCrimson, kCrimson, kGreen, kGreen, kGreen});
    });

    // Bamboo 1-9.
    F.push_back([](Face& f) {
        // This bamboo face is a sprig of three leaves around a thin stalk with three rings, rather
        // than a stick.
        f.ink(unite({petal({0.05f, -0.1f}, -0.5f, 0.8f, 0.16f), petal({-0.05f, 0.3f}, kPi + 0.45f, 0.75f, 0.15f),
                     petal({0.05f, 0.55f}, -0.2f, 0.6f, 0.13f)}),
              kLeaf);
        f.ink(unite({box({0, 0}, {0.11f, 0.92f}, 0.08f), box({0, -0.45f}, {0.15f, 0.04f}),
                     box({0, 0.1f}, {0.15f, 0.04f}), box({0, 0.6f}, {0.15f, 0.04f})}),
              kGreen);
    });
    F.push_back([](Face& f) { sticks(f, {{0, -0.5f}, {0, 0.5f}}, 0.42f, 0.13f, {kGreen}); });
    // Three sticks: one above and two below.
    F.push_back([](Face& f) { sticks(f, {{0, -0.5f}, {-0.32f, 0.5f}, {0.32f, 0.5f}}, 0.42f, 0.12f, {kGreen}); });
    F.push_back([](Face& f) {
        sticks(f, {{-0.36f, -0.5f}, {0.36f, -0.5f}, {-0.36f, 0.5f}, {0.36f, 0.5f}}, 0.42f, 0.12f,
               {kGreen, kBlue, kBlue, kGreen});
    });
    F.push_back([](Face& f) {
        sticks(f, {{-0.56f, -0.5f}, {0.56f, -0.5f}, {0, 0}, {-0.56f, 0.5f}, {0.56f, 0.5f}}, 0.42f, 0.11f,
               {kGreen, kGreen, kCrimson, kGreen, kGreen});
    });
    F.push_back([](Face& f) {
        sticks(f, {{-0.56f, -0.5f}, {0, -0.5f}, {0.56f, -0.5f}, {-0.56f, 0.5f}, {0, 0.5f}, {0.56f, 0.5f}}, 0.42f, 0.11f,
               {kGreen, kGreen, kGreen, kBlue, kBlue, kBlue});
    });
    F.push_back([](Face& f) {
        // Shorter sticks, with half 0.27, let three rows fit. Only the top stick is crimson.
        sticks(f, {{0, -0.68f}, {-0.56f, 0.0f}, {0, 0.0f}, {0.56f, 0.0f}, {-0.56f, 0.68f}, {0, 0.68f}, {0.56f, 0.68f}},
               0.27f, 0.11f, {kCrimson, kGreen, kGreen, kGreen, kGreen, kGreen, kGreen});
    });
    F.push_back([](Face& f) {
        std::vector<V2> at;
        for (float y : {-0.5f, 0.5f})
            for (float x : {-0.69f, -0.23f, 0.23f, 0.69f}) at.push_back({x, y});
        // Four colours cycle over the four columns, so both rows read green, crimson, crimson,
        // green.
        sticks(f, at, 0.42f, 0.095f, {kGreen, kCrimson, kCrimson, kGreen});
    });
    F.push_back([](Face& f) {
        std::vector<V2> at;
        for (float y : {-0.68f, 0.0f, 0.68f})
            for (float x : {-0.56f, 0.0f, 0.56f}) at.push_back({x, y});
        // Three colours cycle with the three columns, so each column keeps one colour.
        sticks(f, at, 0.27f, 0.11f, {kGreen, kCrimson, kBlue});
    });

    // Roman numerals I-IX.
    for (const char32_t* n : {U"I", U"II", U"III", U"IIII", U"V", U"VI", U"VII", U"VIII", U"IX"})
        F.push_back([n](Face& f) { numeral(f, n); });

    // Winds.
    for (char32_t w : {U'E', U'S', U'W', U'N'}) F.push_back([w](Face& f) { wind(f, w); });

    // Dragons: flame, clover, frame.
    F.push_back([](Face& f) {
        // The flame outline joins three curves end to start. Each curve repeats the previous
        // curve's last point, and the last point matches the first. The resulting zero-length
        // edges are handled by the 1e-12 floor in polygon.
        std::vector<V2> outer = bezier({0, 0.9f}, {-0.95f, 0.85f}, {-0.7f, -0.2f}, {-0.15f, -0.95f});
        auto right = bezier({-0.15f, -0.95f}, {0.05f, -0.4f}, {0.45f, -0.55f}, {0.42f, -0.75f});
        auto back = bezier({0.42f, -0.75f}, {1.0f, -0.1f}, {0.85f, 0.85f}, {0, 0.9f});
        outer.insert(outer.end(), right.begin(), right.end());
        outer.insert(outer.end(), back.begin(), back.end());
        f.ink(polygon(outer), kCrimson);
        // The inner flame is a smaller closed outline of two curves, painted over the outer flame
        // in orange.
        std::vector<V2> inner = bezier({0, 0.78f}, {-0.5f, 0.75f}, {-0.4f, 0.1f}, {0.0f, -0.3f});
        auto innerBack = bezier({0.0f, -0.3f}, {0.2f, 0.1f}, {0.55f, 0.4f}, {0, 0.78f});
        inner.insert(inner.end(), innerBack.begin(), innerBack.end());
        f.ink(polygon(inner), kOrange);
    });
    F.push_back([](Face& f) {
        std::vector<Sdf> leaves;
        for (int i = 0; i < 4; ++i) {
            float a = kPi / 4 + i * kPi / 2;
            V2 c = polar(0.42f, a);
            leaves.push_back(turned(heart({0, 0}, 0.62f), {0, 0}, 0));
            // Each leaf is an upward heart turned by a - pi/2, so its tip points back toward the
            // centre. It is then moved out to radius 0.42 at 45, 135, 225 or 315 degrees.
            leaves.back() = moved(turned(heart({0, 0}, 0.6f, false), {0, 0}, a - kPi / 2), c);
        }
        f.ink(unite(leaves), kGreen);
        // The stalk runs from near the centre down to the lower right.
        f.ink(segment({0.1f, 0.1f}, {0.75f, 0.9f}, 0.06f), kGreen);
    });
    F.push_back([](Face& f) {
        // Two outlined rounded boxes form a double frame; outline turns each filled box into a
        // band of the given half-width along its border.
        f.ink(unite({outline(box({0, 0}, {0.72f, 0.88f}, 0.05f), 0.07f),
                     outline(box({0, 0}, {0.44f, 0.6f}, 0.03f), 0.05f)}),
              kBlue);
        // Four short tabs sit at the midpoints of the sides, between the two frame lines.
        f.ink(unite({box({0, -0.74f}, {0.12f, 0.06f}), box({0, 0.74f}, {0.12f, 0.06f}),
                     box({-0.58f, 0}, {0.06f, 0.12f}), box({0.58f, 0}, {0.06f, 0.12f})}),
              kBlue);
    });

    // Flowers: plum, orchid, chrysanthemum, lotus.
    F.push_back([](Face& f) {
        std::vector<Sdf> petals;
        // Five overlapping discs at 72 degree steps start straight up.
        for (int i = 0; i < 5; ++i) petals.push_back(circle(polar(0.5f, -kPi / 2 + i * 2 * kPi / 5), 0.38f));
        // A 0.3 disc is cut from the middle of the petals, making room for the gold centre of 0.22
        // and the dots around it.
        f.ink(subtract(unite(petals), circle({0, 0}, 0.3f)), kPink);
        f.ink(circle({0, 0}, 0.22f), kGold);
        // The dots are offset by 36 degrees, so each one sits between two petals.
        for (int i = 0; i < 5; ++i) f.ink(circle(polar(0.3f, -kPi / 2 + kPi / 5 + i * 2 * kPi / 5), 0.05f), kGold);
    });
    F.push_back([](Face& f) {
        // Three large petals share one base: one points straight up and the others point about 2.1
        // rad to either side of up.
        f.ink(unite({petal({0, 0.1f}, -kPi / 2, 0.95f, 0.2f), petal({0, 0.1f}, -kPi / 2 + 2.1f, 0.85f, 0.2f),
                     petal({0, 0.1f}, -kPi / 2 - 2.1f, 0.85f, 0.2f)}),
              kPurple);
        // Two narrower petals fill the gaps at plus and minus 1.0 rad from up.
        f.ink(unite({petal({0, 0.1f}, -kPi / 2 + 1.0f, 0.55f, 0.13f), petal({0, 0.1f}, -kPi / 2 - 1.0f, 0.55f, 0.13f)}),
              kPink);
        f.ink(circle({0, 0.1f}, 0.12f), kGold);
    });
    F.push_back([](Face& f) {
        std::vector<Sdf> outer, inner;
        for (int i = 0; i < 18; ++i) outer.push_back(petal({0, 0}, i * 2 * kPi / 18, 0.95f, 0.09f));
        // Eighteen long gold petals at 20 degree steps lie under twelve shorter orange ones at 30
        // degree steps, offset by 0.2 rad.
        for (int i = 0; i < 12; ++i) inner.push_back(petal({0, 0}, 0.2f + i * 2 * kPi / 12, 0.58f, 0.1f));
        f.ink(unite(outer), kGold);
        f.ink(unite(inner), kOrange);
        f.ink(circle({0, 0}, 0.16f), kCrimson);
    });
    F.push_back([](Face& f) {
        V2 base = {0, 0.55f};
        // The two side petals of the lotus are painted first, and the upright ones over them.
        f.ink(unite({petal(base, -kPi / 2 - 0.75f, 0.95f, 0.24f), petal(base, -kPi / 2 + 0.75f, 0.95f, 0.24f)}), kPink);
        f.ink(unite({petal(base, -kPi / 2, 1.25f, 0.3f), petal(base, -kPi / 2 - 1.35f, 0.8f, 0.16f),
                     petal(base, -kPi / 2 + 1.35f, 0.8f, 0.16f)}),
              hex(0xE0668E));
        // A one-part unite simply wraps the water line.
        f.ink(unite({box({0, 0.8f}, {0.7f, 0.05f}, 0.04f)}), kTeal);
    });

    // Seasons: sun, snowflake, leaf, sprout.
    F.push_back([](Face& f) {
        std::vector<Sdf> rays;
        for (int i = 0; i < 12; ++i) {
            float a = i * kPi / 6;
            // Twelve triangular rays at 30 degree steps, each 0.32 rad wide at radius 0.55 and
            // pointed at 0.95. The crimson disc of 0.46 covers their bases.
            rays.push_back(polygon({polar(0.55f, a - 0.16f), polar(0.95f, a), polar(0.55f, a + 0.16f)}));
        }
        f.ink(unite(rays), kOrange);
        f.ink(circle({0, 0}, 0.46f), kCrimson);
    });
    F.push_back([](Face& f) {
        std::vector<Sdf> arms;
        for (int i = 0; i < 6; ++i) {
            float a = -kPi / 2 + i * kPi / 3;
            // Each arm has a main spoke out to 0.92 and two side branches starting from its point
            // at radius 0.55.
            V2 tip = polar(0.92f, a), mid = polar(0.55f, a);
            arms.push_back(segment({0, 0}, tip, 0.07f));
            arms.push_back(segment(mid, mid + polar(0.28f, a - 0.8f), 0.055f));
            // The side branches are angled 0.8 rad to either side of the arm.
            arms.push_back(segment(mid, mid + polar(0.28f, a + 0.8f), 0.055f));
        }
        // A hexagon at the hub covers the point where the spokes meet.
        arms.push_back(regular({0, 0}, 6, 0.2f, -kPi / 2));
        f.ink(unite(arms), kBlue);
    });
    F.push_back([](Face& f) {
        // One long petal from (-0.62, 0.62) toward the upper right forms the leaf.
        Sdf leaf = petal({-0.62f, 0.62f}, -kPi / 4, 1.65f, 0.5f);
        std::vector<Sdf> veins = {segment({-0.55f, 0.55f}, {0.5f, -0.5f}, 0.035f)};
        for (float t : {-0.25f, 0.05f, 0.35f}) {
            // Points along the midrib, which lies on the line y = -x.
            V2 p = {t, -t};
            veins.push_back(segment(p, p + polar(0.32f, -kPi / 4 - 0.9f), 0.03f));
            veins.push_back(segment(p, p + polar(0.32f, -kPi / 4 + 0.9f), 0.03f));
        }
        // The midrib and side veins are cut out of the leaf.
        f.ink(subtract(leaf, unite(veins)), kOrange);
        // The stalk continues the leaf's axis down to the lower left.
        f.ink(segment({-0.62f, 0.62f}, {-0.88f, 0.88f}, 0.05f), kBrown);
    });
    F.push_back([](Face& f) {
        f.ink(
            unite({petal({0, 0.05f}, -kPi / 2 - 0.7f, 0.8f, 0.24f), petal({0, -0.15f}, -kPi / 2 + 0.75f, 0.7f, 0.22f)}),
            kLeaf);
        // The arc of radius 0.6 runs from (0.6, 0.65) round to near the origin, where the two
        // leaves meet.
        f.ink(arc({0.6f, 0.05f}, 0.6f, kPi * 0.5f, kPi * 1.02f, 0.055f), kGreen);
        // A brown bar along the bottom serves as the soil.
        f.ink(box({0, 0.74f}, {0.78f, 0.08f}, 0.05f), kBrown);
    });

    // Card suits.
    F.push_back([](Face& f) {
        // An upward heart plus a narrow triangle for the stalk.
        f.ink(unite({heart({0, 0.05f}, 0.95f, false), polygon({{0, 0.2f}, {0.3f, 0.9f}, {-0.3f, 0.9f}})}), kInk);
    });
    F.push_back([](Face& f) { f.ink(heart({0, -0.05f}, 1.0f), kCrimson); });
    F.push_back([](Face& f) { f.ink(polygon({{0, -0.95f}, {0.66f, 0}, {0, 0.95f}, {-0.66f, 0}}), kCrimson); });
    F.push_back([](Face& f) {
        // Three discs, a small box joining them, and a triangle for the stalk.
        f.ink(unite({circle({0, -0.45f}, 0.33f), circle({-0.42f, 0.1f}, 0.33f), circle({0.42f, 0.1f}, 0.33f),
                     box({0, 0}, {0.16f, 0.2f}), polygon({{0, 0.05f}, {0.32f, 0.9f}, {-0.32f, 0.9f}})}),
              kInk);
    });

    // Drawings.
    F.push_back([](Face& f) { f.ink(subtract(circle({0, 0}, 0.82f), circle({0.38f, -0.22f}, 0.68f)), kGold); });
    // The default angle of -pi/2 puts the first point straight up.
    F.push_back([](Face& f) { f.ink(star({0, 0.05f}, 5, 0.95f, 0.4f), kGold); });
    F.push_back([](Face& f) {  // fish
        Sdf body = ellipse({-0.12f, 0}, {0.64f, 0.38f});
        Sdf tail = polygon({{0.38f, 0}, {0.95f, -0.45f}, {0.82f, 0}, {0.95f, 0.45f}});
        // Body, tail and fin are united first, then the eye and a gill arc are subtracted so the
        // tile shows through them.
        f.ink(subtract(unite({body, tail, polygon({{-0.2f, -0.3f}, {0.15f, -0.55f}, {0.2f, -0.25f}})}),
                       unite({circle({-0.46f, -0.08f}, 0.08f), arc({-0.75f, 0}, 0.4f, -0.7f, 0.7f, 0.035f)})),
              kTeal);
    });
    F.push_back([](Face& f) {  // bird
        Sdf body = unite({ellipse({0.08f, 0.15f}, {0.5f, 0.38f}, -0.2f), circle({-0.38f, -0.3f}, 0.28f),
                          polygon({{0.4f, 0.05f}, {0.95f, -0.35f}, {0.92f, 0.0f}, {0.5f, 0.45f}})});
        // The eye is cut out of the body. Beak, wing and legs are separate inks painted over it in
        // that order.
        f.ink(subtract(body, circle({-0.45f, -0.36f}, 0.06f)), kBrown);
        f.ink(polygon({{-0.6f, -0.36f}, {-0.92f, -0.24f}, {-0.6f, -0.18f}}), kGold);
        f.ink(ellipse({0.18f, 0.08f}, {0.3f, 0.16f}, -0.5f), kCrimson);
        f.ink(unite({segment({-0.05f, 0.5f}, {-0.12f, 0.85f}, 0.04f), segment({0.2f, 0.5f}, {0.18f, 0.85f}, 0.04f)}),
              kGold);
    });
    F.push_back([](Face& f) {  // butterfly
        // The upper wings are rotated 0.55 rad in opposite senses, so the pair mirrors across the
        // centre line.
        f.ink(unite({ellipse({-0.44f, -0.3f}, {0.44f, 0.32f}, 0.55f), ellipse({0.44f, -0.3f}, {0.44f, 0.32f}, -0.55f)}),
              kPurple);
        // The lower wings are mirrored the same way, and their pink ink is painted after the
        // purple ones.
        f.ink(unite({ellipse({-0.34f, 0.38f}, {0.32f, 0.24f}, -0.5f), ellipse({0.34f, 0.38f}, {0.32f, 0.24f}, 0.5f)}),
              kPink);
        // A slim body and two short arcs as antennae, painted last over both pairs of wings.
        f.ink(unite({box({0, 0.05f}, {0.07f, 0.6f}, 0.06f), arc({-0.35f, -0.6f}, 0.35f, -0.4f, 0.1f, 0.03f),
                     arc({0.35f, -0.6f}, 0.35f, kPi - 0.1f, kPi + 0.4f, 0.03f)}),
              kInk);
    });
    F.push_back([](Face& f) {  // lantern
        // A narrower outlined ellipse and a vertical bar are subtracted from the lantern body, so
        // it shows as rib segments.
        f.ink(subtract(ellipse({0, 0.05f}, {0.58f, 0.62f}),
                       unite({outline(ellipse({0, 0.05f}, {0.28f, 0.62f}), 0.03f), box({0, 0.05f}, {0.02f, 0.62f})})),
              kCrimson);
        // Caps at the top and bottom and a hanging string.
        f.ink(unite({box({0, -0.6f}, {0.3f, 0.08f}, 0.03f), box({0, 0.7f}, {0.3f, 0.08f}, 0.03f),
                     segment({0, -0.95f}, {0, -0.6f}, 0.03f)}),
              kGold);
        // The tassel below the bottom cap.
        f.ink(unite({segment({0, 0.75f}, {0, 0.97f}, 0.05f), segment({-0.1f, 0.8f}, {-0.14f, 0.97f}, 0.03f),
                     segment({0.1f, 0.8f}, {0.14f, 0.97f}, 0.03f)}),
              kOrange);
    });
    F.push_back([](Face& f) {  // folding fan
        V2 c = {0, 0.6f};
        // An annulus between radii 0.45 and 1.35 is clipped by a wedge from the centre out to
        // radius 2, spanning 1.05 rad on either side of straight up.
        Sdf sector = intersect(
            subtract(circle(c, 1.35f), circle(c, 0.45f)),
            polygon({c, c + polar(2, -kPi / 2 - 1.05f), c + polar(2, -kPi / 2), c + polar(2, -kPi / 2 + 1.05f)}));
        std::vector<Sdf> folds;
        // Seven fold lines divide the 2.1 rad span into eight equal panels.
        for (int i = 1; i < 8; ++i) folds.push_back(segment(c, c + polar(2, -kPi / 2 - 1.05f + i * 2.1f / 8), 0.025f));
        f.ink(subtract(sector, unite(folds)), kTeal);
        // The pivot and the two guard ribs along the fan's edges.
        f.ink(unite({circle(c, 0.12f), segment(c, c + polar(0.5f, -kPi / 2 - 1.05f), 0.04f),
                     segment(c, c + polar(0.5f, -kPi / 2 + 1.05f), 0.04f)}),
              kBrown);
    });
    F.push_back([](Face& f) {  // bell
        std::vector<V2> side = bezier({-0.12f, -0.7f}, {-0.55f, -0.68f}, {-0.5f, 0.2f}, {-0.82f, 0.52f});
        std::vector<V2> other = bezier({0.82f, 0.52f}, {0.5f, 0.2f}, {0.55f, -0.68f}, {0.12f, -0.7f});
        side.push_back({-0.82f, 0.62f});
        side.push_back({0.82f, 0.62f});
        // The outline runs down the left flank, across the rim at y 0.62, and back up the right
        // flank, which is listed bottom to top so the polygon closes at the crown.
        side.insert(side.end(), other.begin(), other.end());
        // The hanging loop is united with the bell so both take the same ink.
        f.ink(unite({polygon(side), ring({0, -0.8f}, 0.13f, 0.05f)}), kGold);
        f.ink(circle({0, 0.78f}, 0.15f), kBrown);
    });
    F.push_back([](Face& f) {  // key
        // A bow ring, a shaft and two teeth hanging below the shaft.
        f.ink(unite({ring({-0.52f, 0}, 0.3f, 0.11f), box({0.22f, 0}, {0.5f, 0.08f}), box({0.5f, 0.2f}, {0.06f, 0.2f}),
                     box({0.68f, 0.16f}, {0.06f, 0.16f})}),
              kGold);
        // A crimson dot fills the hole of the bow.
        f.ink(circle({-0.52f, 0}, 0.1f), kCrimson);
    });
    F.push_back([](Face& f) {  // crown
        // A seven-point outline with three peaks, plus a band along its base.
        f.ink(unite({polygon({{-0.8f, 0.45f},
                              {-0.88f, -0.45f},
                              {-0.42f, 0.0f},
                              {0, -0.62f},
                              {0.42f, 0.0f},
                              {0.88f, -0.45f},
                              {0.8f, 0.45f}}),
                     box({0, 0.6f}, {0.8f, 0.1f}, 0.03f)}),
              kGold);
        // Jewels sit on the three peaks.
        f.ink(unite({circle({-0.88f, -0.52f}, 0.1f), circle({0, -0.7f}, 0.11f), circle({0.88f, -0.52f}, 0.1f)}),
              kCrimson);
        f.ink(unite({circle({-0.4f, 0.3f}, 0.07f), circle({0, 0.3f}, 0.08f), circle({0.4f, 0.3f}, 0.07f)}), kBlue);
    });
    F.push_back([](Face& f) {  // anchor
        // A top ring, a shank, a crossbar, a lower arc and two triangular flukes at the ends of
        // the arc.
        f.ink(unite({ring({0, -0.72f}, 0.16f, 0.06f), box({0, 0.05f}, {0.07f, 0.65f}),
                     box({0, -0.38f}, {0.42f, 0.06f}, 0.03f), arc({0, 0.05f}, 0.68f, 0.35f, kPi - 0.35f, 0.07f),
                     polygon({{0.52f, 0.05f}, {0.85f, 0.12f}, {0.68f, 0.38f}}),
                     polygon({{-0.52f, 0.05f}, {-0.85f, 0.12f}, {-0.68f, 0.38f}})}),
              kSlate);
    });
    F.push_back([](Face& f) {  // umbrella
        // Only the top part of the disc is kept, by a box reaching down to y 0.05.
        Sdf canopy = intersect(circle({0, 0.05f}, 0.9f), box({0, -0.5f}, {1.0f, 0.55f}));
        // Three discs cut scallops into the lower edge of the canopy.
        canopy = subtract(canopy,
                          unite({circle({-0.6f, 0.08f}, 0.3f), circle({0, 0.08f}, 0.3f), circle({0.6f, 0.08f}, 0.3f)}));
        f.ink(canopy, kCrimson);
        // The pole ends in a hook of radius 0.18. With y running down, the arc from 0 to pi passes
        // through the lower half, from the pole's foot at (0, 0.6) to (-0.36, 0.6).
        f.ink(unite({segment({0, -0.85f}, {0, 0.6f}, 0.05f), arc({-0.18f, 0.6f}, 0.18f, 0, kPi, 0.05f)}), kBrown);
    });
    F.push_back([](Face& f) {  // mountains
        Sdf peaks = unite({polygon({{-0.95f, 0.7f}, {-0.2f, -0.75f}, {0.55f, 0.7f}}),
                           polygon({{-0.1f, 0.7f}, {0.45f, -0.25f}, {0.98f, 0.7f}})});
        Sdf snow = polygon(
            {{-0.2f, -0.75f}, {-0.44f, -0.28f}, {-0.3f, -0.36f}, {-0.2f, -0.24f}, {-0.08f, -0.36f}, {0.04f, -0.28f}});
        // The jagged snow cap is cut out of the first peak, so the tile shows through as snow.
        f.ink(subtract(peaks, snow), kSlate);
        // A teal bar along the bottom serves as the ground.
        f.ink(box({0, 0.78f}, {0.95f, 0.06f}), kTeal);
    });
    F.push_back([](Face& f) {  // rainbow
        V2 c = {0, 0.5f};
        // The box ends at y 0.5, the rings' centre line, so only the upper halves of the rings are
        // kept.
        Sdf top = box({0, -0.4f}, {1.2f, 0.9f});
        f.ink(intersect(ring(c, 0.9f, 0.11f), top), kCrimson);
        f.ink(intersect(ring(c, 0.64f, 0.11f), top), kGold);
        f.ink(intersect(ring(c, 0.38f, 0.11f), top), kBlue);
    });
    F.push_back([](Face& f) {  // cloud
        // Three overlapping discs on a rounded box with a flat bottom.
        f.ink(unite({circle({-0.45f, 0.12f}, 0.32f), circle({-0.02f, -0.14f}, 0.45f), circle({0.45f, 0.06f}, 0.36f),
                     box({0, 0.3f}, {0.62f, 0.14f}, 0.12f)}),
              kSlate);
        // Three slanted strokes below the cloud serve as rain.
        f.ink(unite({segment({-0.5f, 0.62f}, {-0.62f, 0.88f}, 0.05f), segment({0, 0.62f}, {-0.12f, 0.88f}, 0.05f),
                     segment({0.5f, 0.62f}, {0.38f, 0.88f}, 0.05f)}),
              kBlue);
    });
    F.push_back([](Face& f) {  // pine
        // Three overlapping triangles, each wider than the one above it.
        f.ink(unite({polygon({{0, -0.95f}, {0.42f, -0.4f}, {-0.42f, -0.4f}}),
                     polygon({{0, -0.6f}, {0.6f, 0.05f}, {-0.6f, 0.05f}}),
                     polygon({{0, -0.2f}, {0.8f, 0.55f}, {-0.8f, 0.55f}})}),
              kGreen);
        f.ink(box({0, 0.74f}, {0.12f, 0.2f}), kBrown);
    });
    F.push_back([](Face& f) {  // mushroom
        // The box ends at the ellipse's centre line, so only the top half of the ellipse forms the
        // cap.
        Sdf cap = intersect(ellipse({0, 0.05f}, {0.85f, 0.72f}), box({0, -0.4f}, {1, 0.45f}));
        // Three spots are cut out of the cap.
        f.ink(subtract(cap, unite({circle({-0.4f, -0.2f}, 0.12f), circle({0.1f, -0.45f}, 0.1f),
                                   circle({0.45f, -0.12f}, 0.11f)})),
              kCrimson);
        f.ink(box({0, 0.45f}, {0.22f, 0.4f}, 0.12f), kBrown);
    });
    F.push_back([](Face& f) {  // coin with a square hole
        // The square hole is cut from the inner disc, and four small dots are then cut through the
        // whole coin.
        f.ink(subtract(unite({ring({0, 0}, 0.82f, 0.1f), subtract(circle({0, 0}, 0.6f), box({0, 0}, {0.3f, 0.3f}))}),
                       unite({circle({0, -0.46f}, 0.06f), circle({0, 0.46f}, 0.06f), circle({-0.46f, 0}, 0.06f),
                              circle({0.46f, 0}, 0.06f)})),
              kGold);
    });
    // The returned art holds the 64 painters in push order.
    return art;
}

}  // namespace paint
