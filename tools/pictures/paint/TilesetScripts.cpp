#include "paint/Tiles.h"
namespace paint {
TilesetArt scriptsTileset() { TilesetArt a = buddyTileset(); a.name = "scripts"; return a; }
}
