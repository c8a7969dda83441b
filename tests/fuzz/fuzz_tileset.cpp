// Any bytes as a tileset document: the reader never crashes, and the face grid
// taken from it stays inside its bounds, so no document can ask for more face
// textures than its grid holds.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "game/Catalogues.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TilesetLoader loader;
    loader.parse(std::string_view(reinterpret_cast<const char*>(data), size));
    FaceGrid grid;
    if (faceGrid(loader, "tilesets\\fuzz.yml", "tilesets\\", grid)) {
        const int side = TilesetLoader::kMaxGridSide;
        if (grid.columns < 1 || grid.columns > side || grid.rows < 1 || grid.rows > side) __builtin_trap();
        if (grid.count < 1 || grid.count > grid.columns * grid.rows - (grid.skipFirst ? 1 : 0)) __builtin_trap();
        if (grid.picture != "tilesets\\" + loader.pictureFile()) __builtin_trap();
    }
    return 0;
}
