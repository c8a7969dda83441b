// Any bytes as a layout file, decoded alone and loaded in game mode and in the
// editor's grid: the reader never crashes, never reads out of bounds and
// allocates no more than the data calls for; a loaded layout can be dealt and
// analysed, and pairs taken while the deal flies in leave the count of tiles
// true.
#include <cstddef>
#include <cstdint>

#include "board/Board.h"
#include "board/BoardScene.h"
#include "board/LayoutFile.h"
#include "core/Random.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The decoder reads no tile the bytes do not hold, and fails only on none.
    DecodedLayout layout;
    if (decodeLayout(data, size, layout) != (size > 0)) __builtin_trap();
    if (layout.tiles.size() > size / 12) __builtin_trap();

    Random random;
    Board board(random);
    BoardScene scene(board, random);
    for (int editGridSize : {0, 20}) {
        board.loadLayoutData(data, size, editGridSize, "fuzz");
        if (board.tileCount() > 0 && board.tileCount() <= 64 && board.deal(1, 1, 6, 8)) {
            scene.update(0.2f);  // part of the fly-in
            board.autoMove();
            for (int t = 0; t < 4 && t < board.tileCount(); ++t) board.click(t);
            board.placeAllTiles();
            if (board.tilesOnBoard() != board.tilesLeft()) __builtin_trap();
            board.autoMove();
            board.undo();
        }
        if (editGridSize) {
            board.toggleTile(0, 0, 0);
            board.shiftLayout(3, -2, 1);
        }
    }
    return 0;
}
