// What the heap benchmarks share: the game folder they read content from, the
// shipped default layout dealt and landed in a scene, and the heap turned a
// little further every frame through the arcball, as a drag would turn it;
// the tileset's faces, one frame drawn as the program draws it, and the
// frame-rate programs' command line, measuring and output line.
#pragma once

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/HeapView.h"
#include "app/ScreenSpace.h"
#include "board/Arcball.h"
#include "board/Board.h"
#include "board/BoardScene.h"
#include "core/Random.h"
#include "render/Device.h"

namespace heapbench {

// The shipped default tileset's picture: 8 x 8 faces, all 64 used.
constexpr int kTilesetColumns = 8, kTilesetRows = 8, kTilesetFaces = 64;
const char* const kTilesetPicture = "tilesets\\buddy.jpg";
const char* const kDefaultLayout = "layouts\\default.qlw";
constexpr float kFieldOfView = kViewFieldOfView;
constexpr int kWidth = 1024, kHeight = 768;

// The game folder: TESSARA_BENCH_GAME_DIR when set (a build without content
// can read another build's), else the one of this build. Content paths are
// relative to it, so the program works from there.
inline bool enterGameFolder() {
    const char* chosen = std::getenv("TESSARA_BENCH_GAME_DIR");
    const std::string folder = chosen && *chosen ? chosen : TESSARA_GAME_DIR;
    return chdir(folder.c_str()) == 0;
}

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
        scene.setView(arcball.rotation(), kHeapZoom);
    }
};

// The shipped default tileset's faces; answers how many were cut.
inline int loadTileset(TileFaces& faces) {
    faces.load(kTilesetPicture, kTilesetColumns, kTilesetRows, kTilesetFaces, false);
    return faces.count();
}

// One frame as the program draws the heap: the view turned, the frame begun
// and cleared, the scene's projection, the heap, the frame ended.
inline void drawFrame(XDevice& d, HeapView& view, Heap& heap) {
    heap.turn();
    d.beginFrame();
    d.clear(Color(0.1f, 0.14f, 0.2f, 1.0f));
    d.gpu().clear(gpu::ClearZBuffer | gpu::ClearStencil, 0, 1.0f, 0);
    d.begin3D(kFieldOfView, static_cast<float>(kWidth) / kHeight, 0.1f, 500.0f);
    view.render(d, heap.scene);
    d.endFrame();
}

// A run of the frame-rate programs: the switches, how long it measures and
// where the last frame's picture goes, from the command line.
struct FpsRun {
    RenderSwitches options{true, true, true, true};
    double seconds = 5.0;
    std::string label = "all on";
    std::string screenshot;
    long frames = 0;
    double elapsed = 0;

    // False, with the usage printed, for an argument it does not know.
    bool parse(int argc, char** argv) {
        for (int i = 1; i < argc; ++i) {
            const std::string arg = argv[i];
            if (arg == "--no-shadow")
                options.shadow = false, label = "shadow off";
            else if (arg == "--no-bumpmap")
                options.bumpmap = false, label = "bumpmap off";
            else if (arg == "--no-mipmap")
                options.mipmap = false, label = "mipmap off";
            else if (arg == "--no-autorotate")
                options.autorotate = false, label = "autorotate off";
            else if (arg == "--seconds" && i + 1 < argc)
                seconds = std::atof(argv[++i]);
            else if (arg == "--screenshot" && i + 1 < argc)
                screenshot = argv[++i];
            else {
                std::fprintf(stderr,
                             "usage: %s [--no-shadow] [--no-bumpmap] [--no-mipmap] [--no-autorotate] [--seconds N] "
                             "[--screenshot FILE]\n",
                             argv[0]);
                return false;
            }
        }
        return true;
    }

    // Ten frames to warm up (shaders compiled, buffers grown), after which
    // the faces counted so far are forgotten; then frames for the seconds.
    template <class Frame>
    void measure(Frame&& frame, long& facesDrawn) {
        for (int i = 0; i < 10; ++i) frame();
        facesDrawn = 0;
        frames = 0;
        const auto start = std::chrono::steady_clock::now();
        elapsed = 0;
        while (elapsed < seconds) {
            frame();
            ++frames;
            elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        }
    }

    // The one line of output: who drew, the frames per second and the faces
    // a frame, on which renderer.
    void print(const char* who, long facesDrawn, const char* renderer) const {
        std::printf("%-7s %-14s %ld frames in %.2f s: %.1f fps (%.0f faces a frame, %s)\n", who, label.c_str(), frames,
                    elapsed, frames / elapsed, static_cast<double>(facesDrawn) / std::max(1L, frames), renderer);
    }
};

}  // namespace heapbench
