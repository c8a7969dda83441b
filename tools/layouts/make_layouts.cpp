// Writes the shipped layouts into a folder: each a heap of cube tiles on the
// cell grid (a tile is 2 cells on every side; neighbours may sit half a tile
// apart), stored in the layout file format, version 2.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace {

struct Cell {
    int x, y, z;
    bool operator<(const Cell& o) const { return std::tie(x, y, z) < std::tie(o.x, o.y, o.z); }
};

// A heap under construction; refuses tiles that would overlap.
class Heap {
public:
    bool add(int x, int y, int z) {
        for (int c = 0; c < 8; ++c)
            if (cells_.count({x + (c & 1), y + ((c >> 1) & 1), z + (c >> 2)})) return false;
        for (int c = 0; c < 8; ++c) cells_.insert({x + (c & 1), y + ((c >> 1) & 1), z + (c >> 2)});
        tiles_.push_back({x, y, z});
        return true;
    }
    const std::vector<Cell>& tiles() const { return tiles_; }

private:
    std::set<Cell> cells_;
    std::vector<Cell> tiles_;
};

struct Layout {
    std::string file;
    std::string author;
    std::string description;
    Heap heap;
};

void put16(std::string& out, uint16_t v) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>(v >> 8);
}
void put32(std::string& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

bool write(const std::string& folder, const Layout& layout) {
    std::string out = "QXLW";
    put32(out, 2);
    put16(out, static_cast<uint16_t>(layout.author.size()));
    out += layout.author;
    put16(out, static_cast<uint16_t>(layout.description.size()));
    out += layout.description;
    put32(out, static_cast<uint32_t>(layout.heap.tiles().size()));
    for (const Cell& t : layout.heap.tiles()) {
        put32(out, static_cast<uint32_t>(t.x));
        put32(out, static_cast<uint32_t>(t.y));
        put32(out, static_cast<uint32_t>(t.z));
    }
    std::string path = folder + "/" + layout.file;
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(out.data(), 1, out.size(), f) == out.size();
    ok = std::fclose(f) == 0 && ok;
    if (layout.heap.tiles().size() % 2 != 0) {
        std::fprintf(stderr, "make_layouts: %s has an odd tile count\n", layout.file.c_str());
        return false;
    }
    return ok;
}

// A stepped pyramid: square layers of side base, base-1, ... each half a tile in
// from the one below (z is up).
void pyramid(Heap& heap, int base, int x0, int y0, int z0) {
    for (int level = 0; level < base; ++level) {
        int side = base - level;
        for (int j = 0; j < side; ++j)
            for (int i = 0; i < side; ++i) heap.add(x0 + level + 2 * i, y0 + level + 2 * j, z0 + 2 * level);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_layouts FOLDER\n");
        return 2;
    }
    std::vector<Layout> layouts;

    {
        Layout l{"default.qlw", "Tessara", "A stepped pyramid on a ring of pillars.", {}};
        pyramid(l.heap, 7, 0, 0, 0);  // 140 tiles
        // four corner pillars under the base, half a tile out
        l.heap.add(-1, -1, -2);
        l.heap.add(13, -1, -2);
        l.heap.add(-1, 13, -2);
        l.heap.add(13, 13, -2);
        layouts.push_back(std::move(l));
    }

    bool ok = true;
    for (const Layout& layout : layouts) ok = write(argv[1], layout) && ok;
    return ok ? 0 : 1;
}
