// The application the program runs until the game's screens exist: a dealt
// heap of the configured layout, played with the mouse (left click takes
// tiles, a right-button drag turns the heap, the arrows turn it too), F1
// hint, F2 undo, F5 a new deal, F6 automatic play, F10 or closing the window
// ends it. Everything on screen is the real board, scene, heap drawing and
// effects the game uses.
#pragma once

#include <memory>

#include "app/BoardEffects.h"
#include "app/Framework.h"
#include "app/GameEffects.h"
#include "app/HeapView.h"
#include "board/Arcball.h"
#include "board/Board.h"
#include "board/BoardScene.h"

class XFont;

class HeapApplication : public XFramework {
public:
    explicit HeapApplication(const std::string& programPath);
    ~HeapApplication() override;

    bool loadResources() override;
    void onFrame() override;
    void onResize(int width, int height) override;
    void onMouseMove(int x, int y) override;
    void onMouseDown(int button, int x, int y) override;
    void onMouseUp(int button, int x, int y) override;
    void onKeyDown(int key) override;
    Image loadIcon() override;

    Board& board() { return board_; }
    BoardScene& scene() { return scene_; }
    uint32_t gameNumber() const { return gameNumber_; }

private:
    void newDeal();
    void renewView();
    // Picks the tile under the last pointer position.
    void pickAtPointer();

    GameEffects effects_;
    BoardEffects hooks_;
    Board board_;
    BoardScene scene_;
    HeapView heap_;
    TileFaces faces_;
    Arcball arcball_;
    std::unique_ptr<XFont> menuFont_;
    uint32_t gameNumber_ = 0;
    uint32_t lastFrame_ = 0;
    int pointerX_ = -1, pointerY_ = -1;
    bool celebrated_ = false;
};
