// What lies on the game's table: the board and the scene that shows it, the
// effects the board sets off through its hooks, the current tileset's faces
// and the heap's drawing. The game's screens and flow work on it.
#pragma once

#include "app/HeapView.h"
#include "board/Board.h"
#include "board/BoardScene.h"
#include "game/effects/BoardEffects.h"
#include "game/effects/GameEffects.h"

class UILayout;
class XDevice;

class GameTable {
public:
    // The board and its scene draw from the process-wide generator.
    GameTable();

    Board& board() { return board_; }
    BoardScene& scene() { return scene_; }
    GameEffects& effects() { return effects_; }
    HeapView& heap() { return heap_; }
    const TileFaces& faces() const { return faces_; }

    // Loads the configuration's layout; one that cannot be read leaves a line in the log.
    void loadLayout();
    // Builds the faces of the configuration's tileset.
    void loadFaces();
    // The tileset chosen on the new-game screen becomes the current one.
    void takeOverTileset(UILayout* newGame);
    // The heap's rendering switches and the lightning from the configuration.
    void takeSwitches();
    // Shows the heap turned by rotation at zoom bounding radii; the listener follows.
    void setView(const Mat4& rotation, float zoom);
    // The tile under a pointer ray from the eye (camera space) becomes the hovered one.
    void pick(const Vec3& ray);

    // The frame on the board: the effects, the scene under them and the sound listener.
    void updateOnBoard(float step);
    // The heap and the effects in front of it, in the 3D space begun.
    void drawOnBoard(XDevice& device);

private:
    // Effects come first: the board's hooks reach them from the first deal on.
    GameEffects effects_;
    BoardEffects hooks_;
    Board board_;
    BoardScene scene_;
    HeapView heap_;
    TileFaces faces_;
};
