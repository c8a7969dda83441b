// "Celestial": pale jade tiles with crisp geometric and celestial symbols: the
// zodiac and the planets from DejaVu, stars, moons and sky pictures, and
// geometric figures, each group in its own ink.
#include <cmath>

#include "paint/Tiles.h"

namespace paint {

namespace {

// These inks sit in an anonymous namespace at file scope, so the capture-less face lambdas below
// can use them by name, and several faces combine two of them.
const Rgba kNavy = hex(0x1B2C66), kCrimson = hex(0x8E1B2A), kBronze = hex(0x8A560A), kInk = hex(0x1A1A22);
const Rgba kTeal = hex(0x0C4A52), kViolet = hex(0x4A2A7A);

using namespace sdf;

}  // namespace

// Returns the "celestial" TilesetArt: it sets the style fields, then appends 64 face lambdas to
// art.faces (12 zodiac, 10 sun and planets, 6 stars, 3 moons, 8 sky pictures, 25 figures). Nothing
// is drawn here; each lambda inks shapes only when it is later called with a Face. The order of
// the push_back calls fixes each face's index.
TilesetArt celestialTileset() {
    TilesetArt art;
    art.name = "celestial";
    art.style.material = Material::Jade;
    art.style.light = hex(0xD7EBD6);
    art.style.dark = hex(0x9CC4A4);
    art.style.rim = hex(0x20352A);
    art.style.frame = true;
    art.style.seed = 23;
    // F is a reference to art.faces, so every push_back below lands in the art that is returned.
    auto& F = art.faces;

    // The zodiac.
    for (char32_t c = 0x2648; c <= 0x2653; ++c)
        F.push_back([c](Face& f) { f.ink(f.glyph(sansBoldFont(), c, 0.8f, 0.8f), kNavy); });
    // The sun, the moon and the planets.
    for (char32_t c :
         {U'\u2609', U'\u263D', U'\u263F', U'\u2640', U'\u2642', U'\u2643', U'\u2644', U'\u2645', U'\u2646', U'\u2647'})
        F.push_back([c](Face& f) { f.ink(f.glyph(sansBoldFont(), c, 0.78f, 0.82f), kCrimson); });

    // Stars.
    F.push_back([](Face& f) { f.ink(star({0, 0}, 4, 0.95f, 0.24f), kBronze); });
    F.push_back([](Face& f) { f.ink(star({0, 0.06f}, 5, 0.95f, 0.4f), kBronze); });
    F.push_back([](Face& f) { f.ink(star({0, 0}, 6, 0.92f, 0.5f), kBronze); });
    // Subtracting a 0.16 circle punches a hole through the middle of the eight-point star.
    F.push_back([](Face& f) { f.ink(subtract(star({0, 0}, 8, 0.95f, 0.45f), circle({0, 0}, 0.16f)), kBronze); });
    F.push_back([](Face& f) {  // pentagram
        std::vector<V2> p;
        // Angles start at -π/2 and step by 4π/5 (144°), so each vertex skips one corner of a
        // regular pentagon: 0°, 144°, 288°, 72° and 216° from the top. The closed polyline
        // therefore draws the star, and the 0.9 ring passes through all five tips.
        for (int i = 0; i < 5; ++i) p.push_back(polar(0.9f, -kPi / 2 + i * 4 * kPi / 5));
        f.ink(unite({polyline(p, 0.07f, true), ring({0, 0}, 0.9f, 0.05f)}), kBronze);
    });
    F.push_back([](Face& f) {  // hexagram of two outlined triangles
        std::vector<V2> up, down;
        // Both triangles use radius 0.92, but one starts at -π/2 and the other at π/2, so they are
        // turned 180° apart and interleave. The comma operator keeps both push_backs in a single
        // loop statement.
        for (int i = 0; i < 3; ++i)
            up.push_back(polar(0.92f, -kPi / 2 + i * 2 * kPi / 3)),
                down.push_back(polar(0.92f, kPi / 2 + i * 2 * kPi / 3));
        f.ink(unite({polyline(up, 0.075f, true), polyline(down, 0.075f, true)}), kBronze);
    });

    // Moons.
    F.push_back([](Face& f) {
        // The four smaller discs are cut out of the 0.85 disc, leaving crater holes in the moon.
        f.ink(subtract(circle({0, 0}, 0.85f), unite({circle({-0.3f, -0.25f}, 0.2f), circle({0.3f, 0.2f}, 0.14f),
                                                     circle({-0.1f, 0.45f}, 0.1f), circle({0.35f, -0.42f}, 0.08f)})),
              kViolet);
    });
    F.push_back([](Face& f) {
        // Intersecting with the off-centre box keeps only one half of the disc. The ring inked
        // next traces the full circle, so the missing half still shows its edge.
        f.ink(intersect(circle({0, 0}, 0.85f), box({0.5f, 0}, {0.5f, 1})), kViolet);
        f.ink(ring({0, 0}, 0.85f, 0.035f), kViolet);
    });
    F.push_back([](Face& f) {  // eclipse
        std::vector<Sdf> rays;
        for (int i = 0; i < 16; ++i) {
            float a = i * kPi / 8;
            // There are 16 rays, a = i·π/8 (22.5° apart). Each ray is a triangle with its base at
            // radius 0.6, ±0.1 rad wide, and tips alternating between 0.97 (even i) and 0.8 (odd
            // i). For example, i=1 puts a short tip at 22.5°.
            rays.push_back(polygon({polar(0.6f, a - 0.1f), polar(i % 2 ? 0.8f : 0.97f, a), polar(0.6f, a + 0.1f)}));
        }
        f.ink(unite({unite(rays), ring({0, 0}, 0.62f, 0.05f)}), kBronze);
        // The 0.5 disc lies inside the corona ring at 0.62, so a band of tile shows between the
        // dark disc and the bronze rays.
        f.ink(circle({0, 0}, 0.5f), kInk);
    });

    // Sky pictures.
    F.push_back([](Face& f) {  // ringed planet
        // The ring is a band made from the outer ellipse minus the inner one, both tilted by
        // -0.35.
        Sdf ringShape = subtract(ellipse({0, 0}, {0.98f, 0.3f}, -0.35f), ellipse({0, 0}, {0.78f, 0.18f}, -0.35f));
        Sdf frontHalf = box({0, 0.5f}, {1.2f, 0.5f}, 0, -0.35f);
        // The planet minus the ring grown by 0.06 leaves a gap where the ring passes. The ring is
        // kept where it lies inside frontHalf, or outside the 0.56 circle. The rest of the ring,
        // behind the ball, is left out, so it reads as hidden.
        f.ink(unite({subtract(circle({0, 0}, 0.5f), grow(ringShape, 0.06f)), intersect(ringShape, frontHalf),
                     subtract(ringShape, circle({0, 0}, 0.56f))}),
              kTeal);
    });
    F.push_back([](Face& f) {  // comet
        f.ink(circle({0.45f, -0.45f}, 0.3f), kTeal);
        f.ink(unite({segment({0.25f, -0.2f}, {-0.85f, 0.8f}, 0.07f), segment({0.15f, -0.42f}, {-0.85f, 0.35f}, 0.05f),
                     segment({0.45f, -0.1f}, {-0.4f, 0.9f}, 0.05f)}),
              kTeal);
    });
    F.push_back([](Face& f) {  // telescope
        f.ink(
            unite({box({-0.05f, -0.2f}, {0.62f, 0.15f}, 0.03f, -0.5f),
                   box({0.52f, -0.5f}, {0.12f, 0.22f}, 0.03f, -0.5f), box({-0.62f, 0.1f}, {0.1f, 0.1f}, 0.02f, -0.5f)}),
            kTeal);
        // Three legs all start at the origin and spread to x = -0.5, 0 and 0.5 at y 0.9, forming
        // the tripod under the tube.
        f.ink(unite({segment({0, 0}, {-0.5f, 0.9f}, 0.05f), segment({0, 0}, {0, 0.9f}, 0.05f),
                     segment({0, 0}, {0.5f, 0.9f}, 0.05f)}),
              kInk);
    });
    F.push_back([](Face& f) {  // atom
        // One ellipse is repeated at rotations 0, π/3 and -π/3, so the three orbits sit 60° apart.
        f.ink(unite({outline(ellipse({0, 0}, {0.92f, 0.32f}, 0), 0.05f),
                     outline(ellipse({0, 0}, {0.92f, 0.32f}, kPi / 3), 0.05f),
                     outline(ellipse({0, 0}, {0.92f, 0.32f}, -kPi / 3), 0.05f)}),
              kTeal);
        f.ink(circle({0, 0}, 0.16f), kCrimson);
    });
    F.push_back([](Face& f) {  // constellation
        std::vector<V2> p = {{-0.85f, -0.55f}, {-0.4f, -0.35f}, {-0.05f, -0.15f}, {0.3f, 0.05f},
                             {0.35f, 0.6f},    {0.85f, 0.7f},   {0.88f, 0.12f}};
        // The polyline links the seven points in order. The extra segment from p[3] to p[6] closes
        // a loop through p[4] and p[5]. Each point then gets a small four-point star.
        std::vector<Sdf> parts = {polyline(p, 0.03f), segment(p[3], p[6], 0.03f)};
        for (V2 q : p) parts.push_back(star(q, 4, 0.16f, 0.05f, 0));
        f.ink(unite(parts), kTeal);
    });
    F.push_back([](Face& f) {  // rocket
        std::vector<V2> hull = bezier({0, -0.95f}, {0.45f, -0.55f}, {0.3f, 0.2f}, {0.22f, 0.5f});
        auto other = bezier({-0.22f, 0.5f}, {-0.3f, 0.2f}, {-0.45f, -0.55f}, {0, -0.95f});
        // The right curve runs from the nose to (0.22, 0.5) and the left curve from (-0.22, 0.5)
        // back to the nose. Appended in this order, they trace one closed outline for polygon.
        hull.insert(hull.end(), other.begin(), other.end());
        f.ink(subtract(unite({polygon(hull), polygon({{0.2f, 0.05f}, {0.55f, 0.55f}, {0.55f, 0.75f}, {0.2f, 0.5f}}),
                              polygon({{-0.2f, 0.05f}, {-0.55f, 0.55f}, {-0.55f, 0.75f}, {-0.2f, 0.5f}})}),
                       circle({0, -0.3f}, 0.12f)),
              kTeal);
        f.ink(polygon({{-0.15f, 0.55f}, {0.15f, 0.55f}, {0, 0.95f}}), kCrimson);
    });
    F.push_back([](Face& f) {  // sun with rays
        std::vector<Sdf> rays;
        for (int i = 0; i < 8; ++i)
            rays.push_back(segment(polar(0.55f, i * kPi / 4), polar(0.92f, i * kPi / 4), 0.07f));
        f.ink(unite({unite(rays), circle({0, 0}, 0.38f)}), kBronze);
    });
    F.push_back([](Face& f) {  // globe
        f.ink(unite({ring({0, 0}, 0.85f, 0.06f), outline(ellipse({0, 0}, {0.42f, 0.85f}), 0.045f),
                     box({0, 0}, {0.85f, 0.045f}), box({0, 0}, {0.045f, 0.85f}),
                     intersect(outline(ellipse({0, -0.85f}, {1.2f, 0.55f}), 0.045f), circle({0, 0}, 0.85f)),
                     intersect(outline(ellipse({0, 0.85f}, {1.2f, 0.55f}), 0.045f), circle({0, 0}, 0.85f))}),
              kTeal);
    });

    // Geometric figures.
    F.push_back([](Face& f) { f.ink(ring({0, 0}, 0.78f, 0.12f), kInk); });
    F.push_back([](Face& f) { f.ink(circle({0, 0}, 0.72f), kInk); });
    F.push_back([](Face& f) { f.ink(regular({0, 0.14f}, 3, 0.95f, -kPi / 2), kNavy); });
    F.push_back([](Face& f) { f.ink(outline(regular({0, 0.14f}, 3, 0.88f, -kPi / 2), 0.07f), kNavy); });
    F.push_back([](Face& f) { f.ink(box({0, 0}, {0.66f, 0.66f}, 0.04f), kCrimson); });
    F.push_back([](Face& f) { f.ink(outline(box({0, 0}, {0.66f, 0.66f}, 0.04f), 0.08f), kCrimson); });
    F.push_back([](Face& f) { f.ink(regular({0, 0.06f}, 5, 0.88f, -kPi / 2), kNavy); });
    F.push_back([](Face& f) { f.ink(regular({0, 0}, 6, 0.88f, 0), kViolet); });
    F.push_back([](Face& f) { f.ink(outline(regular({0, 0}, 8, 0.86f, kPi / 8), 0.08f), kViolet); });
    F.push_back([](Face& f) {
        f.ink(unite({box({0, 0}, {0.85f, 0.18f}, 0.04f), box({0, 0}, {0.18f, 0.85f}, 0.04f)}), kCrimson);
    });
    F.push_back([](Face& f) {
        f.ink(unite({ring({0, 0}, 0.82f, 0.07f), ring({0, 0}, 0.5f, 0.07f), circle({0, 0}, 0.2f)}), kCrimson);
    });
    F.push_back([](Face& f) {  // spiral
        std::vector<V2> pts;
        // There are 81 points with t from 0 to 1. The radius grows linearly from 0.05 to 0.85
        // while the angle makes 2.6 turns. For example, i=40 gives t=0.5, radius 0.45, and 1.3
        // turns.
        for (int i = 0; i <= 80; ++i) {
            float t = i / 80.0f;
            pts.push_back(polar(0.05f + 0.8f * t, t * 2.6f * 2 * kPi));
        }
        f.ink(polyline(pts, 0.065f), kNavy);
    });
    F.push_back([](Face& f) { f.ink(f.glyph(sansBoldFont(), U'\u221E', 0.9f, 0.5f), kNavy); });
    F.push_back([](Face& f) {  // yin and yang
        Sdf disc = circle({0, 0}, 0.85f);
        Sdf dark = unite({subtract(intersect(disc, box({0.5f, 0}, {0.5f, 1})), circle({0, -0.425f}, 0.425f)),
                          circle({0, 0.425f}, 0.425f)});
        f.ink(subtract(dark, circle({0, 0.425f}, 0.12f)), kInk);
        f.ink(ring({0, 0}, 0.85f, 0.04f), kInk);
        f.ink(circle({0, -0.425f}, 0.12f), kInk);
    });
    F.push_back([](Face& f) {  // triquetra
        std::vector<Sdf> loops;
        for (int i = 0; i < 3; ++i) {
            float a = -kPi / 2 + i * 2 * kPi / 3;
            // Each loop is the lens shared by two 0.86 circles whose centres sit at radius 0.5, at
            // a ± π/3. Its outline is taken so the loop is a band rather than a solid shape.
            loops.push_back(outline(
                intersect(circle(polar(0.5f, a + kPi / 3), 0.86f), circle(polar(0.5f, a - kPi / 3), 0.86f)), 0.06f));
        }
        loops.push_back(ring({0, 0}, 0.42f, 0.05f));
        f.ink(unite(loops), kViolet);
    });
    F.push_back([](Face& f) {
        f.ink(unite({polygon({{-0.6f, -0.85f}, {0.6f, -0.85f}, {0, 0}}),
                     polygon({{-0.6f, 0.85f}, {0.6f, 0.85f}, {0, 0}})}),
              kBronze);
    });
    F.push_back([](Face& f) {
        f.ink(outline(regular({0, 0.16f}, 3, 0.95f, -kPi / 2), 0.06f), kNavy);
        f.ink(circle({0, 0.16f}, 0.3f), kCrimson);
    });
    F.push_back([](Face& f) {
        f.ink(ring({0, 0}, 0.86f, 0.06f), kNavy);
        f.ink(regular({0, 0.06f}, 3, 0.62f, -kPi / 2), kCrimson);
    });
    F.push_back([](Face& f) {
        f.ink(ring({0, 0}, 0.86f, 0.06f), kCrimson);
        f.ink(box({0, 0}, {0.42f, 0.42f}), kNavy);
    });
    F.push_back([](Face& f) {  // flower of life
        std::vector<Sdf> rings = {ring({0, 0}, 0.36f, 0.035f)};
        // Six rings of radius 0.36 are centred at 0.36 from the middle, 60° apart, so each passes
        // through the centre. The outer 0.74 ring just encloses their 0.72 reach.
        for (int i = 0; i < 6; ++i) rings.push_back(ring(polar(0.36f, i * kPi / 3), 0.36f, 0.035f));
        rings.push_back(ring({0, 0}, 0.74f, 0.05f));
        f.ink(unite(rings), kViolet);
    });
    F.push_back([](Face& f) {
        f.ink(unite({circle({0, -0.5f}, 0.3f), circle({-0.5f, 0.38f}, 0.3f), circle({0.5f, 0.38f}, 0.3f)}), kInk);
    });
    F.push_back([](Face& f) {  // star and crescent
        // A circle minus a smaller one shifted right leaves the crescent. The star is turned by π
        // and placed in the crescent's opening.
        f.ink(subtract(circle({-0.15f, 0}, 0.8f), circle({0.18f, 0}, 0.66f)), kCrimson);
        f.ink(star({0.45f, 0}, 5, 0.32f, 0.13f, kPi), kCrimson);
    });
    F.push_back([](Face& f) {
        f.ink(unite({outline(box({0, 0}, {0.82f, 0.82f}), 0.06f), outline(box({0, 0}, {0.52f, 0.52f}), 0.06f),
                     box({0, 0}, {0.2f, 0.2f})}),
              kViolet);
    });
    F.push_back([](Face& f) {  // eye
        Sdf lens = intersect(circle({0, 0.9f}, 1.3f), circle({0, -0.9f}, 1.3f));
        // Subtracting the lens grown by -0.09 keeps only a border band of the lens, which makes
        // the eye outline.
        f.ink(subtract(lens, grow(lens, -0.09f)), kNavy);
        f.ink(subtract(circle({0, 0}, 0.34f), circle({0, 0}, 0.12f)), kNavy);
    });
    F.push_back([](Face& f) {  // a ring of dots
        std::vector<Sdf> dots = {circle({0, 0}, 0.22f)};
        // Eight dots of 0.14 sit at 45° steps on radius 0.7 around the central 0.22 dot.
        for (int i = 0; i < 8; ++i) dots.push_back(circle(polar(0.7f, i * kPi / 4), 0.14f));
        f.ink(unite(dots), kTeal);
    });
    return art;
}

}  // namespace paint
