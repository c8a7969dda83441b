#include "paint/Tiles.h"
namespace paint {
TilesetArt celestialTileset() { TilesetArt a = buddyTileset(); a.name = "celestial"; return a; }
}
