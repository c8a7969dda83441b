// The board model: tiles on the occupancy grid, layout files, open faces and
// the editor's grid operations.
#include "board/Board.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "board/LayoutFile.h"
#include "core/Random.h"
#include "shell/Log.h"
#include "shell/Streams.h"

// The step to the neighbouring cell across each face direction k; faceVector gives the same step
// as floats.
const int kFaceStep[kFaceCount][3] = {{0, 0, 1}, {1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, -1}};

Vec3 faceVector(int face) {
    return {static_cast<float>(kFaceStep[face][0]), static_cast<float>(kFaceStep[face][1]),
            static_cast<float>(kFaceStep[face][2])};
}

namespace {

// A layout's grid may hold at most this many cells beyond a fixed allowance per
// tile; sparser heaps are refused rather than allocated.
constexpr int64_t kCellAllowance = 65536;
// With these two, a layout of 100 tiles may span up to 65536 + 4096 * 100 = 475136 grid cells
// before fitHeapToBox refuses it.
constexpr int64_t kCellsPerTile = 4096;

}  // namespace

// Without hooks the board points at its own nullHooks_, so hooks_ is never null.
Board::Board(Random& random, BoardHooks* hooks) : random_(random), hooks_(hooks ? hooks : &nullHooks_) {}

// ---- placing and lifting

void Board::placeTile(int t) {
    BoardTile& tile = tiles_[t];
    // The removed flag guards the count and the position bits, so placing a tile already on the
    // board changes neither.
    grid_.fill(t, tile.x, tile.y, tile.z);
    leaveCache_.touched(t);
    if (tile.removed) {
        ++onBoard_;
        flipPosition(t);
    }
    tile.removed = false;
    tile.position = {static_cast<float>(tile.x), static_cast<float>(tile.y), static_cast<float>(tile.z)};
}

void Board::liftTile(int t) {
    BoardTile& tile = tiles_[t];
    // Mirror of placeTile: onBoard_ and the position hash change only when the tile was on the
    // board.
    grid_.clear(tile.x, tile.y, tile.z);
    leaveCache_.touched(t);
    if (!tile.removed) {
        --onBoard_;
        flipPosition(t);
    }
    tile.removed = true;
}

void Board::resetGrid() {
    grid_.reset(gridSize_[0], gridSize_[1], gridSize_[2]);
    leaveCache_.invalidateAll();
    // Every tile starts lifted, so the placeTile calls that follow count each tile and flip its
    // bit once.
    for (BoardTile& tile : tiles_) tile.removed = true;
    onBoard_ = 0;
    resetPosition();
}

void Board::resetPosition() {
    // One fixed random key per tile (splitmix64 of its index), so that the hash
    // of a position is the XOR of the keys of the tiles on the board.
    const size_t n = tiles_.size();
    tileKeys_.resize(n);
    // The keys depend only on the tile index, so the same set of tiles on the board gives the same
    // hash in whatever order they were placed.
    for (size_t t = 0; t < n; ++t) {
        uint64_t z = (t + 1) * 0x9E3779B97F4A7C15ull;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        tileKeys_[t] = z ^ (z >> 31);
    }
    // One bit per tile in 64-bit words: 100 tiles take 2 words.
    positionBits_.assign((n + 63) / 64, 0);
    positionHash_ = 0;
    for (size_t t = 0; t < n; ++t)
        if (!tiles_[t].removed) flipPosition(static_cast<int>(t));
}

// The pair cache is sized by the word count of positionBits_, so it must be reset after resetGrid
// has resized those bits.
void Board::forgetPairs() { pairCache_.reset(static_cast<int>(positionBits_.size())); }

void Board::rebuildLeaveCache() {
    std::vector<int32_t> positions;
    positions.reserve(tiles_.size() * 3);
    // symbolLimit_ ends one above the largest face value of any tile, and is at least 1.
    symbolLimit_ = 1;
    for (const BoardTile& tile : tiles_) {
        // Three coordinates per tile, flattened in tile order.
        positions.insert(positions.end(), {tile.x, tile.y, tile.z});
        for (int k = 0; k < kFaceCount; ++k) symbolLimit_ = std::max(symbolLimit_, tile.face[k] + 1);
    }
    leaveCache_.build(positions, gridSize_);
}

void Board::flipPosition(int t) {
    // Tile 70 flips bit 6 of word 1; a second flip restores both the bits and the hash, since XOR
    // undoes itself.
    positionBits_[static_cast<size_t>(t) >> 6] ^= uint64_t{1} << (t & 63);
    positionHash_ ^= tileKeys_[t];
}

void Board::rebuildFromTiles() {
    // Order matters: resetGrid resizes the position bits that forgetPairs reads, and the leave
    // cache is rebuilt before placeTile reports each tile to it.
    resetGrid();
    forgetPairs();
    rebuildLeaveCache();
    for (int t = 0; t < tileCount(); ++t) placeTile(t);
    tilesLeft_ = tileCount();
    refreshAll();
}

void Board::refreshOpenFaces() {
    for (BoardTile& tile : tiles_) {
        // Bit k of the mask is set when face k is covered; every face whose bit is clear counts as
        // open.
        const int covered = grid_.coveredMask(tile.x, tile.y, tile.z);
        for (int k = 0; k < kFaceCount; ++k) tile.open[k] = !((covered >> k) & 1);
    }
}

void Board::refreshAll() {
    refreshOpenFaces();
    // heapVersion_ changes on every refresh, and the listener, when one is set, is told of it.
    ++heapVersion_;
    if (listener_) listener_->heapChanged();
}

void Board::notifyPlayReset() {
    if (listener_) listener_->playReset();
}

void Board::resetPlay() {
    // The listener hears of the reset before the selection, pairs, histories and solution are
    // dropped.
    notifyPlayReset();
    selected_ = -1;
    pairs_.clear();
    undoHistory_.clear();
    redoHistory_.clear();
    taken_.clear();
    solution_.clear();
    forgetWaitingTiles();
    analysisStale_ = false;
    flyInFinished_ = true;
}

// ---- layout files

bool Board::loadLayout(const std::string& path, int editGridSize) {
    InFStream in(path);
    // A missing or empty file still goes through loadLayoutData with no bytes, so the board is
    // emptied as for a bad file, and the call returns false.
    if (in.remaining() <= 0) {
        loadLayoutData(nullptr, 0, editGridSize, path);
        return false;
    }
    std::vector<uint8_t> bytes(static_cast<size_t>(in.remaining()));
    in.read(bytes.data(), static_cast<int>(bytes.size()));
    // A failed read leaves no bytes, and the decoder then gets empty input.
    if (!in.good()) bytes.clear();
    return loadLayoutData(bytes.data(), bytes.size(), editGridSize, path);
}

bool Board::loadLayoutData(const uint8_t* data, size_t size, int editGridSize, const std::string& name) {
    // Start from nothing.
    gridSize_[0] = gridSize_[1] = gridSize_[2] = 0;
    resetPlay();
    tiles_.clear();
    loadError_.clear();
    droppedTiles_ = 0;
    loadName_ = name;

    DecodedLayout layout;
    const bool loaded = decodeLayout(data, size, layout);
    if (!layout.error.empty()) noteLoadError(layout.error);
    if (layout.hasTexts) {
        author_ = layout.author;
        description_ = layout.description;
    }
    tiles_.reserve(layout.tiles.size());
    for (const LayoutCell& cell : layout.tiles) {
        BoardTile tile;
        tile.x = cell.x;
        tile.y = cell.y;
        tile.z = cell.z;
        tiles_.push_back(tile);
    }

    bool refused = false;
    // In play (editGridSize 0) a decoded heap is moved to the origin and given a grid of its own
    // size; in the editor, or after a failed decode, the tiles must fit a fixed cube.
    if (editGridSize == 0 && loaded)
        refused = !fitHeapToBox();
    else
        fitEditorCube(editGridSize);

    forgetPairs();
    rebuildLeaveCache();
    for (int t = 0; t < tileCount(); ++t) placeTile(t);
    tilesLeft_ = tileCount();
    refreshAll();
    // False both when decoding failed and when the heap was refused, yet the board is rebuilt from
    // whatever tiles remain either way.
    return loaded && !refused;
}

void Board::noteLoadError(const std::string& why) {
    // Only the first error of a load is kept and logged; later ones are dropped.
    if (!loadError_.empty()) return;
    loadError_ = why;
    gLog().printf("Layout %s: %s", loadName_.c_str(), why.c_str());
}

bool Board::fitHeapToBox() {
    // The bounding box of the tiles as stored.
    int64_t lo[3] = {0, 0, 0}, hi[3] = {0, 0, 0};
    for (size_t i = 0; i < tiles_.size(); ++i) {
        const int32_t* xyz = &tiles_[i].x;
        for (int a = 0; a < 3; ++a) {
            // The first tile seeds both bounds, since lo and hi start at 0, which may lie outside
            // the heap.
            if (i == 0 || xyz[a] < lo[a]) lo[a] = xyz[a];
            if (i == 0 || xyz[a] > hi[a]) hi[a] = xyz[a];
        }
    }
    // A heap too wide or too sparse for a grid of sensible size is refused.
    bool refused = false;
    int64_t cells = 1;
    for (int a = 0; a < 3 && !tiles_.empty(); ++a) {
        // A tile covers two cells along each axis, hence the +2: tiles from x 3 to x 7 span 6
        // cells.
        int64_t dim = hi[a] - lo[a] + 2;
        if (dim > BoardGrid::kMaxDim) {
            noteLoadError("the heap spans " + std::to_string(dim) + " cells, more than " +
                          std::to_string(BoardGrid::kMaxDim));
            refused = true;
        }
        // Each factor is capped at kMaxDim, so the product stays bounded even for a dimension
        // already refused.
        cells *= std::min<int64_t>(dim, BoardGrid::kMaxDim);
    }
    if (!refused && cells > kCellAllowance + kCellsPerTile * static_cast<int64_t>(tiles_.size())) {
        noteLoadError("the heap is too sparse for its size (" + std::to_string(cells) + " cells)");
        refused = true;
    }
    // A refused heap loads as empty, with the default centre and radius below.
    if (refused) tiles_.clear();
    centre_ = {};
    radius_ = 2.0f;
    if (!tiles_.empty()) {
        for (int a = 0; a < 3; ++a) {
            int64_t extent = hi[a] - lo[a];
            gridSize_[a] = static_cast<int>(extent + 2);
            centre_[a] = static_cast<float>(extent) * 0.5f;
            // Coordinates are shifted so the lowest tile sits at 0 on every axis; the centre is
            // the middle of the shifted box.
            for (BoardTile& tile : tiles_) (&tile.x)[a] = static_cast<int32_t>((&tile.x)[a] - lo[a]);
        }
        float farthest = 0;
        for (const BoardTile& tile : tiles_) {
            Vec3 p(static_cast<float>(tile.x), static_cast<float>(tile.y), static_cast<float>(tile.z));
            farthest = std::max(farthest, length(p - centre_));
        }
        // The radius reaches two units past the tile position farthest from the centre.
        radius_ = farthest + 2.0f;
    }
    resetGrid();
    return !refused;
}

void Board::fitEditorCube(int editGridSize) {
    // The cube has dim cells per side and tiles start at 0 to dim - 2: a 20-cell cube centres at
    // 9, 9, 9.
    int dim = std::clamp(editGridSize, 0, BoardGrid::kMaxDim);
    gridSize_[0] = gridSize_[1] = gridSize_[2] = dim;
    float c = static_cast<float>(dim - 2) * 0.5f;
    centre_ = {c, c, c};
    radius_ = length(centre_) + 2.0f;
    resetGrid();
    if (editGridSize == 0) return;
    // The editor's cube cannot hold a tile outside it or on top of another:
    // such tiles are left out, counted, and named in the load error.
    std::vector<BoardTile> kept;
    std::string firstDropped;
    kept.reserve(tiles_.size());
    for (const BoardTile& tile : tiles_) {
        bool outside =
            tile.x < 0 || tile.y < 0 || tile.z < 0 || tile.x > dim - 2 || tile.y > dim - 2 || tile.z > dim - 2;
        bool overlaps = false;
        for (int c = 0; c < 8 && !outside; ++c)
            overlaps = overlaps || grid_.at(tile.x + (c & 1), tile.y + ((c >> 1) & 1), tile.z + (c >> 2)) >= 0;
        if (outside || overlaps) {
            if (droppedTiles_++ == 0)
                firstDropped = "the first at " + std::to_string(tile.x) + " " + std::to_string(tile.y) + " " +
                               std::to_string(tile.z) + (outside ? " outside the grid" : " on another tile");
            continue;
        }
        kept.push_back(tile);
        kept.back().removed = true;
        // This fill only catches overlaps with later tiles; resetGrid below clears it, and
        // loadLayoutData places the kept tiles afterwards.
        grid_.fill(static_cast<int>(kept.size()) - 1, tile.x, tile.y, tile.z);
    }
    tiles_.swap(kept);
    resetGrid();
    if (droppedTiles_ > 0) noteLoadError(std::to_string(droppedTiles_) + " tiles left out, " + firstDropped);
}

bool Board::saveLayout(const std::string& path) const {
    std::vector<LayoutCell> cells;
    cells.reserve(tiles_.size());
    for (const BoardTile& tile : tiles_) cells.push_back({tile.x, tile.y, tile.z});
    std::string why;
    // A failed write is logged with the writer's reason and reported as false.
    if (writeLayoutFile(path, author_, description_, cells, &why)) return true;
    gLog().printf("Layout %s not saved: %s", path.c_str(), why.c_str());
    return false;
}

// ---- editor operations

int Board::blockState(int x, int y, int z) const {
    // Returns 0 when any of the 2 x 2 x 2 cells is outside the grid or they hold different values,
    // 1 when all are empty, 2 when one tile fills all eight; first at -2 means no cell read yet.
    int first = -2;
    bool empty = true, same = true;
    for (int dz = 0; dz < 2; ++dz)
        for (int dy = 0; dy < 2; ++dy)
            for (int dx = 0; dx < 2; ++dx) {
                if (!grid_.inside(x + dx, y + dy, z + dz)) return 0;
                int t = grid_.at(x + dx, y + dy, z + dz);
                if (t >= 0) empty = false;
                if (first == -2)
                    first = t;
                else if (t != first)
                    same = false;
            }
    if (empty) return 1;
    return same ? 2 : 0;
}

int Board::toggleTile(int x, int y, int z) {
    // Only an empty block gains a tile and only a block filled by one tile loses it; the result is
    // the block's new state (2 filled, 1 empty), or 0 when nothing changed.
    int state = blockState(x, y, z);
    if (state == 1) {
        BoardTile tile;
        tile.x = x;
        tile.y = y;
        tile.z = z;
        tiles_.push_back(tile);
    } else if (state == 2) {
        // The grid holds the tile's index, so that tile is erased, renumbering every tile after
        // it.
        tiles_.erase(tiles_.begin() + grid_.at(x, y, z));
    } else {
        return 0;
    }
    // The tile numbers changed: flights, pairs and history would name other tiles.
    resetPlay();
    rebuildFromTiles();
    return state == 1 ? 2 : 1;
}

void Board::shiftLayout(int dx, int dy, int dz) {
    if (tiles_.empty()) return;
    int offset[3] = {dx, dy, dz};
    bool moved = false;
    for (int a = 0; a < 3; ++a) {
        int lo = (&tiles_[0].x)[a], hi = lo;
        for (const BoardTile& tile : tiles_) {
            lo = std::min(lo, (&tile.x)[a]);
            hi = std::max(hi, (&tile.x)[a]);
        }
        // The shift keeps every tile between 0 and gridSize - 2: with lo 1 and hi 8 in a 12-cell
        // grid, dx may run from -1 to 2. The max keeps the upper bound no lower than the lower
        // one, as std::clamp requires.
        offset[a] = std::clamp(offset[a], -lo, std::max(-lo, gridSize_[a] - hi - 2));
        moved = moved || offset[a] != 0;
    }
    // No rebuild when the heap cannot move on any axis.
    if (!moved) return;
    for (BoardTile& tile : tiles_) {
        tile.x += offset[0];
        tile.y += offset[1];
        tile.z += offset[2];
    }
    rebuildFromTiles();
}

void Board::clearLayout() {
    // Play state is dropped first, since the tile numbers it names go away.
    resetPlay();
    tiles_.clear();
    rebuildFromTiles();
}
