// Any bytes as "unfinished.dat", with the checksum at their end made right so
// that the fields behind it are reached: the reader never crashes or hangs, a
// file it accepts writes back to the same bytes, and putting an accepted game
// on a board of eight tiles (a 2 x 2 x 2 block) only ever refuses or restores it.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "board/Board.h"
#include "core/Random.h"
#include "game/KeptGame.h"

namespace {

// A layout file of the block: the magic, version 2, author and description, then the tiles.
std::vector<uint8_t> blockLayout() {
    std::vector<uint8_t> out = {'Q', 'X', 'L', 'W'};
    auto put32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    put32(2);
    put32(0);  // two empty texts
    put32(8);
    for (uint32_t z = 0; z < 2; ++z)
        for (uint32_t y = 0; y < 2; ++y)
            for (uint32_t x = 0; x < 2; ++x) {
                put32(2 * x);
                put32(2 * y);
                put32(2 * z);
            }
    return out;
}

// The file's checksum: 32-bit FNV-1a of every byte before it.
void setChecksum(std::vector<uint8_t>& bytes) {
    if (bytes.size() < 4) return;
    uint32_t hash = 2166136261u;
    for (size_t i = 0; i + 4 < bytes.size(); ++i) hash = (hash ^ bytes[i]) * 16777619u;
    for (int i = 0; i < 4; ++i) bytes[bytes.size() - 4 + i] = static_cast<uint8_t>(hash >> (8 * i));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> bytes(data, data + size);
    setChecksum(bytes);
    KeptGame game;
    std::string why;
    if (!KeptGame::decode(bytes.data(), bytes.size(), game, why)) {
        if (why.empty()) __builtin_trap();
        return 0;
    }
    if (game.encode() != bytes) __builtin_trap();
    static const std::vector<uint8_t> layout = blockLayout();
    Random random;
    Board board(random);
    if (!board.loadLayoutData(layout.data(), layout.size(), 0, "block")) __builtin_trap();
    if (!board.deal(game.number, 1, 6, game.faceCount)) return 0;
    board.placeAllTiles();
    if (board.restorePlay(game.faces, game.taken, game.undoable, game.hintsUsed, why)) {
        if (board.tilesLeft() != game.tilesLeft() || board.takenPairs() != game.taken) __builtin_trap();
    } else if (why.empty()) {
        __builtin_trap();
    }
    return 0;
}
