// What the heap benchmarks share: the game folder they read content from, the
// shipped default layout dealt and landed in a scene, and the heap turned a
// little further every frame through the arcball, as a drag would turn it.
#pragma once

#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "board/Arcball.h"
#include "board/Board.h"
#include "board/BoardScene.h"
#include "shell/Random.h"

namespace heapbench {

// The shipped default tileset's picture: 8 x 8 faces, all 64 used.
constexpr int kTilesetColumns = 8, kTilesetRows = 8, kTilesetFaces = 64;
const char* const kTilesetPicture = "tilesets\\buddy.jpg";
const char* const kDefaultLayout = "layouts\\default.qlw";
constexpr float kFieldOfView = 50.0f;
constexpr int kWidth = 1024, kHeight = 768;

// The game folder: TESSARA_BENCH_GAME_DIR when set (a build without content
// can read another build's), else the one of this build. Content paths are
// relative to it, so the program works from there.
inline bool enterGameFolder() {
    const char* chosen = std::getenv("TESSARA_BENCH_GAME_DIR");
    const std::string folder = chosen && *chosen ? chosen : TESSARA_GAME_DIR;
    return chdir(folder.c_str()) == 0;
}

// The distance, in bounding radii, at which the heap fills the field of view.
inline float zoom() { return 1.0f / std::sin(kFieldOfView * 0.5f * 3.14159265f / 180.0f); }

// The default layout on a board with its scene: dealt with a fixed game
// number and every tile landed.
struct Heap {
    Random random;
    Board board{random};
    BoardScene scene{board, random};
    Arcball arcball;
    int frame = 0;

    // False when the layout cannot be read or dealt.
    bool deal(int faceImages) {
        if (!board.loadLayout(kDefaultLayout, 0) || board.tileCount() == 0) return false;
        if (!board.deal(12345, 1, 6, faceImages)) return false;
        board.placeAllTiles();
        arcball.setSize(kWidth, kHeight);
        arcball.beginDrag(kWidth * 0.5f, kHeight * 0.5f);
        turn();
        return true;
    }

    // The next frame's view: the drag moves on along a circle about the
    // window's centre, so every frame has a rotation of its own.
    void turn() {
        const float a = static_cast<float>(frame++) * 0.02f;
        arcball.drag(kWidth * 0.5f + 150.0f * std::cos(a), kHeight * 0.5f + 110.0f * std::sin(a));
        scene.setView(arcball.rotation(), zoom());
    }
};

}  // namespace heapbench
