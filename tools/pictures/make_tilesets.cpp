// Paints the shipped tilesets: for each one the face picture (8 x 8 cells of
// 128 pixels, one face each, JPEG) and a thumbnail (a small heap of its cubes
// in isometric view, TGA with alpha). The tileset documents that name them are
// hand-written in data/tilesets/.
#include <algorithm>
#include <cstdio>
#include <string>

#include "paint/Files.h"
#include "paint/Iso.h"
#include "paint/Tiles.h"

using namespace paint;

namespace {

const int kCell = 128, kGrid = 8;

Image thumbnail(const TilesetArt& art, const std::vector<Image>& faces) {
    const int size = 256, ss = 2;
    Image img(size * ss, size * ss, rgb(0.13f, 0.14f, 0.17f, 0));
    IsoView view{{size * ss * 0.5f, size * ss * 0.52f}, size * ss * 0.235f};
    drawGroundShadow(img, view, -0.1f, -0.1f, 2.1f, 2.1f, 0.45f);
    // A heap of four cubes: three on the ground, one on top; faces picked to show the set's range.
    struct Cube {
        int x, y, z, top, left, right;
    };
    const Cube cubes[] = {
        {0, 0, 0, 9, 27, 40}, {1, 0, 0, 4, 18, 31}, {0, 0, 1, 36, 22, 49}, {1, 0, 1, 1, 13, 56}, {0, 1, 0, 0, 45, 60}};
    (void)art;
    for (const Cube& c : cubes)
        drawCube(img, view, c.x, c.y, c.z, faces[static_cast<size_t>(c.top)], faces[static_cast<size_t>(c.left)],
                 faces[static_cast<size_t>(c.right)]);
    return downsample(img, ss);
}

// Reports the pairs of faces whose symbols look most alike, allowing for the
// quarter turns and mirroring a face can show on a cube.
void reportLikeness(const TilesetArt& art) {
    const int n = 32;
    std::vector<Mask> masks;
    for (int i = 0; i < kGrid * kGrid; ++i) {
        Face face(kCell);
        art.faces[static_cast<size_t>(i)](face);
        Mask all(kCell, kCell);
        for (const Face::Ink& ink : face.inks()) all.unite(ink.mask);
        masks.push_back(downsample(all, kCell / n));
    }
    struct Pair {
        float iou;
        int a, b;
    };
    std::vector<Pair> pairs;
    for (int a = 0; a < kGrid * kGrid; ++a)
        for (int b = a + 1; b < kGrid * kGrid; ++b) {
            float best = 0;
            for (int t = 0; t < 8; ++t) {
                float inter = 0, uni = 0;
                for (int y = 0; y < n; ++y)
                    for (int x = 0; x < n; ++x) {
                        int u = x, v = y;
                        if (t & 1) u = n - 1 - u;
                        if (t & 2) v = n - 1 - v;
                        if (t & 4) std::swap(u, v);
                        float p = masks[a].at(x, y), q = masks[b].at(u, v);
                        inter += std::min(p, q);
                        uni += std::max(p, q);
                    }
                best = std::max(best, uni > 0 ? inter / uni : 1.0f);
            }
            pairs.push_back({best, a, b});
        }
    std::sort(pairs.begin(), pairs.end(), [](const Pair& x, const Pair& y) { return x.iou > y.iou; });
    std::printf("tileset %s, most alike faces:", art.name.c_str());
    for (size_t i = 0; i < 5; ++i) std::printf(" %d/%d %.2f", pairs[i].a, pairs[i].b, pairs[i].iou);
    std::printf("\n");
}

void makeTileset(const TilesetArt& art, const std::string& gameDir) {
    Image sheet(kCell * kGrid, kCell * kGrid);
    std::vector<Image> faces;
    for (int i = 0; i < kGrid * kGrid; ++i) {
        faces.push_back(paintFace(art, i, kCell));
        sheet.blit(faces.back(), (i % kGrid) * kCell, (i / kGrid) * kCell);
    }
    std::string base = gameDir + "/tilesets/" + art.name;
    writeJpg(base + ".jpg", sheet, 95);
    writeTga(base + "_thumb.tga", thumbnail(art, faces));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: %s GAME_FOLDER\n", argv[0]);
        return 2;
    }
    try {
        for (const TilesetArt& art : {buddyTileset(), celestialTileset(), scriptsTileset()}) {
            if (art.faces.size() != kGrid * kGrid) {
                std::fprintf(stderr, "tileset %s has %zu faces, not 64\n", art.name.c_str(), art.faces.size());
                return 1;
            }
            makeTileset(art, argv[1]);
            if (argc > 2) reportLikeness(art);
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
