// Writes the shipped layouts into the game folder's "layouts" folder: each a heap of cube tiles on the
// cell grid (a tile is 2 cells on every side; neighbours may sit half a tile
// apart), stored in the layout file format, version 2. Y is up and the player
// first looks at the heap from the -Z side. Every tile lies inside the layout
// editor's cube of 20 cells (its lowest corner 0 to 18 on each axis), so the
// editor opens every shipped layout whole.
//
// Usage: make_layouts GAME_FOLDER [--preview PREVIEW_FOLDER]
// With --preview, an isometric picture of every layout is written as PNG too.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "board/LayoutFile.h"
#include "paint/Files.h"
#include "paint/Iso.h"

namespace {

struct Cell {
    int x, y, z;
    bool operator<(const Cell& o) const { return std::tie(x, y, z) < std::tie(o.x, o.y, o.z); }
};

// A heap under construction; a tile that would overlap another is refused.
class Heap {
public:
    bool add(int x, int y, int z) {
        for (int c = 0; c < 8; ++c)
            if (cells_.count({x + (c & 1), y + ((c >> 1) & 1), z + (c >> 2)})) return false;
        for (int c = 0; c < 8; ++c) cells_.insert({x + (c & 1), y + ((c >> 1) & 1), z + (c >> 2)});
        tiles_.push_back({x, y, z});
        return true;
    }
    // A rectangle of w x d tiles at height y, its corner at (x, z).
    void floor(int x, int y, int z, int w, int d) {
        for (int j = 0; j < d; ++j)
            for (int i = 0; i < w; ++i) add(x + 2 * i, y, z + 2 * j);
    }
    const std::vector<Cell>& tiles() const { return tiles_; }

private:
    std::set<Cell> cells_;
    std::vector<Cell> tiles_;
};

struct Layout {
    std::string file;
    std::string description;
    Heap heap;
};

// ---- the layouts

// A stepped pyramid of three broad terraces, crowned with three smaller
// layers set half a tile in, with a tower at each corner and two gate stones.
// The base fills cells 2..17; the towers stand diagonally off its corners and
// the gate stones before the middle of its front and back.
Layout pyramid() {
    Layout l{
        "default.qlw", "A stepped pyramid crowned with layers set half a tile in, watched by four corner towers.", {}};
    const int terraces[] = {8, 6, 4};
    for (int level = 0; level < 3; ++level) {
        int side = terraces[level];
        l.heap.floor(10 - side, 2 * level, 10 - side, side, side);
    }
    // The crown sits half a tile in from the top terrace (cells 6..13).
    l.heap.floor(7, 6, 7, 3, 3);
    l.heap.floor(8, 8, 8, 2, 2);
    l.heap.add(9, 10, 9);
    for (int x : {0, 18})
        for (int z : {0, 18})
            for (int storey = 0; storey < 3; ++storey) l.heap.add(x, 2 * storey, z);
    l.heap.add(9, 0, 0);
    l.heap.add(9, 0, 18);
    return l;
}

// A small cube of tiles to learn the rules on.
Layout cubelet() {
    Layout l{"cubelet.qlw", "A small block of 36 tiles: a gentle first game.", {}};
    for (int y = 0; y < 4; ++y) l.heap.floor(0, 2 * y, 0, 3, 3);
    return l;
}

// A tower of square storeys, each turned half a tile against the one below.
Layout tower() {
    Layout l{"tower.qlw", "A slender tower whose storeys wind upwards half a tile at a time.", {}};
    static const int kShift[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int storey = 0; storey < 10; ++storey)
        l.heap.floor(kShift[storey % 4][0], 2 * storey, kShift[storey % 4][1], 2, 2);
    return l;
}

// Two square pyramids base to base, their layers half a tile in from each
// other and hung a cell apart, so that light falls between them. Seven layers
// fill the cube's height; the broad middle layer is open at its centre, an
// even count for the tiles.
Layout diamond() {
    Layout l{"diamond.qlw", "Two pyramids base to base, their layers floating a little apart like a lantern.", {}};
    const int sides[] = {2, 3, 4, 5, 4, 3, 2};
    int y = 0;
    for (int side : sides) {
        for (int j = 0; j < side; ++j)
            for (int i = 0; i < side; ++i)
                if (!(side == 5 && i == 2 && j == 2)) l.heap.add(5 - side + 2 * i, y, 5 - side + 2 * j);
        y += 3;
    }
    return l;
}

// The twelve edges of a cube, and a small cube hanging in its middle.
Layout cage() {
    Layout l{"cage.qlw", "The frame of a great cube with a small one caught inside.", {}};
    const int n = 8;  // tiles along an edge
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            for (int k = 0; k < n; ++k) {
                int outer = (i == 0 || i == n - 1) + (j == 0 || j == n - 1) + (k == 0 || k == n - 1);
                if (outer >= 2) l.heap.add(2 * i, 2 * j, 2 * k);
            }
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j)
            for (int k = 0; k < 2; ++k) l.heap.add(6 + 2 * i, 6 + 2 * j, 6 + 2 * k);
    return l;
}

// Three bars crossing at right angles, their shared block at cells 8..11.
Layout star() {
    Layout l{"star.qlw", "Three bars crossing at right angles, a star with six points.", {}};
    const int half = 5;  // tiles from the centre block to each tip
    auto bar = [&](int axis) {
        for (int t = -half; t < half; ++t)
            for (int a = 0; a < 2; ++a)
                for (int b = 0; b < 2; ++b) {
                    int c[3];
                    c[axis] = 2 * t + 2 * half;
                    c[(axis + 1) % 3] = 2 * a + 2 * half - 2;
                    c[(axis + 2) % 3] = 2 * b + 2 * half - 2;
                    l.heap.add(c[0], c[1], c[2]);
                }
    };
    for (int axis = 0; axis < 3; ++axis) bar(axis);
    return l;
}

// Two towers joined by an arch.
Layout bridge() {
    Layout l{"bridge.qlw", "Two towers and the arch between them.", {}};
    for (int storey = 0; storey < 9; ++storey) {
        l.heap.floor(0, 2 * storey, 0, 2, 3);
        l.heap.floor(16, 2 * storey, 0, 2, 3);
    }
    // The arch: rising half a tile per column from below the tower tops inward.
    for (int i = 0; i < 6; ++i) {
        int rise = std::min(i, 5 - i);
        for (int k = 0; k < 3; ++k) {
            l.heap.add(4 + 2 * i, 14 + rise, 2 * k);
            l.heap.add(4 + 2 * i, 16 + rise, 2 * k);
        }
    }
    return l;
}

// A ring of trilithons, two standing stones under a lintel each, around an
// altar; the ring's centre is cell 10 on X and Z.
Layout henge() {
    Layout l{"henge.qlw", "A ring of trilithons, two standing stones under a lintel, around an altar.", {}};
    const double radius = 9.0;
    const int middle = 10;
    // Six around the ring leave a passage of two tiles between neighbours.
    for (int s = 0; s < 6; ++s) {
        const double a = 2 * M_PI * s / 6;
        const int cx = middle + static_cast<int>(std::lround(radius * std::cos(a)));
        const int cz = middle + static_cast<int>(std::lround(radius * std::sin(a)));
        // The stones stand side by side, a tile apart.
        const bool alongZ = std::fabs(std::cos(a)) > 0.75;
        auto at = [&](int along, int y) {
            if (alongZ)
                l.heap.add(cx - 1, y, cz + along);
            else
                l.heap.add(cx + along, y, cz - 1);
        };
        for (int y = 0; y < 4; ++y) {
            at(-3, 2 * y);
            at(1, 2 * y);
        }
        for (int along : {-3, -1, 1}) at(along, 8);
    }
    l.heap.floor(middle - 3, 0, middle - 2, 3, 2);
    l.heap.floor(middle - 2, 2, middle - 2, 2, 2);
    l.heap.add(middle - 1, 4, middle - 1);
    l.heap.add(middle - 1, 6, middle - 1);
    return l;
}

// A wall of bricks, each course set half a tile along, two tiles thick.
Layout bricks() {
    Layout l{"bricks.qlw", "A garden wall laid in courses, each half a tile along from the last.", {}};
    for (int course = 0; course < 10; ++course) {
        int shift = course % 2;
        int length = 10 - shift;
        l.heap.floor(shift, 2 * course, 0, length, 2);
    }
    return l;
}

// Four walls, four corner towers and a keep.
Layout fortress() {
    Layout l{"fortress.qlw", "A walled fortress: corner towers, a gate and a keep. The largest heap.", {}};
    const int span = 10;  // tiles along a wall, corner to corner
    const int far = 2 * (span - 1);
    // corner towers, 2 x 2 tiles, 6 storeys
    for (int cx : {0, far - 2})
        for (int cz : {0, far - 2})
            for (int storey = 0; storey < 6; ++storey) l.heap.floor(cx, 2 * storey, cz, 2, 2);
    // walls, 3 storeys high, between the towers, with a gate in the front wall
    for (int storey = 0; storey < 3; ++storey)
        for (int i = 2; i < span - 2; ++i) {
            bool gate = storey < 2 && (i == 4 || i == 5);
            if (!gate) l.heap.add(2 * i, 2 * storey, 0);
            l.heap.add(2 * i, 2 * storey, far);
            l.heap.add(0, 2 * storey, 2 * i);
            l.heap.add(far, 2 * storey, 2 * i);
        }
    // battlements: every other stone on the wall tops, half a tile in
    for (int i = 2; i < span - 2; i += 2) {
        l.heap.add(2 * i, 6, 0);
        l.heap.add(2 * i, 6, far);
        l.heap.add(0, 6, 2 * i);
        l.heap.add(far, 6, 2 * i);
    }
    // the keep: a stepped block in the courtyard
    for (int storey = 0; storey < 4; ++storey) {
        int side = 4 - storey / 2;
        int corner = 6 + (4 - side);
        l.heap.floor(corner, 2 * storey, corner, side, side);
    }
    return l;
}

// ---- writing

const char* const kAuthor = "Tessara";

// The layout editor's cube: a tile's lowest corner lies in 0..kEditorCells - 2.
constexpr int kEditorCells = 20;

// The first tile that the editor's cube cannot hold, or null.
const Cell* outsideEditor(const Layout& layout) {
    for (const Cell& t : layout.heap.tiles())
        for (int v : {t.x, t.y, t.z})
            if (v < 0 || v > kEditorCells - 2) return &t;
    return nullptr;
}

// Writes the layout file through the game's own writer; false with a reason.
bool writeLayout(const Layout& layout, const std::string& path, std::string& why) {
    std::vector<LayoutCell> cells;
    for (const Cell& t : layout.heap.tiles()) cells.push_back({t.x, t.y, t.z});
    return writeLayoutFile(path, kAuthor, layout.description, cells, &why);
}

// An isometric picture of the heap: ivory cubes with a darker rim.
void preview(const Layout& layout, const std::string& path) {
    using namespace paint;
    auto face = [](Rgba body) {
        Image img(32, 32, body);
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x)
                if (x < 2 || y < 2 || x > 29 || y > 29) img.at(x, y) = scale(body, 0.55f);
        return img;
    };
    const Image top = face(hex(0xF4EBD6)), left = face(hex(0xE4D6B8)), right = face(hex(0xD2C09C));
    int lo[3] = {1 << 30, 1 << 30, 1 << 30}, hi[3] = {-(1 << 30), -(1 << 30), -(1 << 30)};
    for (const Cell& c : layout.heap.tiles()) {
        const int v[3] = {c.x, c.y, c.z};
        for (int a = 0; a < 3; ++a) lo[a] = std::min(lo[a], v[a]), hi[a] = std::max(hi[a], v[a] + 2);
    }
    // Seen from the front (-Z) and the right: preview z runs towards the viewer.
    std::vector<Cell> order = layout.heap.tiles();
    auto key = [&](const Cell& c) { return (c.x - lo[0]) + (c.y - lo[1]) + (hi[2] - 2 - c.z); };
    std::stable_sort(order.begin(), order.end(), [&](const Cell& a, const Cell& b) { return key(a) < key(b); });
    const float extentX = (hi[0] - lo[0]) * 0.5f, extentY = (hi[1] - lo[1]) * 0.5f, extentZ = (hi[2] - lo[2]) * 0.5f;
    const float edge = std::min(28.0f, 420.0f / (extentX + extentZ + extentY));
    const int width = static_cast<int>((extentX + extentZ) * 0.8660254f * edge) + 40;
    const int height = static_cast<int>(((extentX + extentZ) * 0.5f + extentY) * edge) + 40;
    Image img(width, height, hex(0x2A3142));
    IsoView view{{20 + extentZ * 0.8660254f * edge, 20 + extentY * edge}, edge};
    for (const Cell& c : order)
        drawCube(img, view, (c.x - lo[0]) * 0.5f, (c.y - lo[1]) * 0.5f, (hi[2] - 2 - c.z) * 0.5f, top, left, right);
    writePng(path, img, 3);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2 && !(argc == 4 && std::string(argv[2]) == "--preview")) {
        std::fprintf(stderr, "usage: make_layouts GAME_FOLDER [--preview PREVIEW_FOLDER]\n");
        return 2;
    }
    const std::vector<Layout> layouts = {pyramid(), cubelet(), tower(), diamond(), cage(),
                                         star(),    bridge(),  henge(), bricks(),  fortress()};
    bool ok = true;
    for (const Layout& layout : layouts) {
        const size_t count = layout.heap.tiles().size();
        if (count == 0 || count % 2 != 0) {
            std::fprintf(stderr, "make_layouts: %s has %zu tiles, not an even number\n", layout.file.c_str(), count);
            ok = false;
            continue;
        }
        if (const Cell* t = outsideEditor(layout)) {
            std::fprintf(stderr, "make_layouts: %s has a tile at %d %d %d, outside the editor's %d cells\n",
                         layout.file.c_str(), t->x, t->y, t->z, kEditorCells);
            ok = false;
            continue;
        }
        const std::string folder = std::string(argv[1]) + "/layouts";
        std::error_code error;
        std::filesystem::create_directories(folder, error);
        std::string why;
        if (!writeLayout(layout, folder + "/" + layout.file, why)) {
            std::fprintf(stderr, "make_layouts: %s: %s\n", layout.file.c_str(), why.c_str());
            ok = false;
            continue;
        }
        try {
            if (argc == 4) preview(layout, std::string(argv[3]) + "/" + layout.file + ".png");
        } catch (const std::exception& e) {
            std::fprintf(stderr, "make_layouts: %s\n", e.what());
            ok = false;
        }
        std::printf("%-14s %3zu tiles\n", layout.file.c_str(), count);
    }
    return ok ? 0 : 1;
}
