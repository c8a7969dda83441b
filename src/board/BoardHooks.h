// What the board asks of its owner: sounds, burst effects and the lightning
// bolt. The game implements these with its sound sets and effects; headless
// code passes nothing and the board uses NullBoardHooks. And what the board
// tells whoever shows it (its scene) as its play goes on: BoardListener.
#pragma once

#include "core/Math.h"

// The board's sounds, each one sound set of the game ("sound\<name>.ogg").
enum class BoardSound { Fly, Lighting, Hint, Select, Tin, Tout };

class BoardHooks {
public:
    virtual ~BoardHooks() = default;

    // Plays a sound at a world position (nullptr: not positioned).
    virtual void playSound(BoardSound sound, const Vec3* where) = 0;
    // True while some source of the sound is still playing.
    virtual bool soundPlaying(BoardSound sound) = 0;

    // A fly sound that follows a flying tile: started with a position and a
    // velocity, moved with the tile, stopped when the tile vanishes. Returns a
    // handle, or -1 when no source could be had.
    virtual int startFlySound(const Vec3& where, const Vec3& velocity) = 0;
    virtual void moveFlySound(int handle, const Vec3& where) = 0;
    virtual void stopFlySound(int handle) = 0;

    // Bursts at a world position: a tile lands, a taken tile vanishes, a tile is
    // cleared off the board.
    virtual void arrivalBurst(const Vec3& where) = 0;
    virtual void vanishBurst(const Vec3& where) = 0;
    virtual void clearBurst(const Vec3& where) = 0;

    // The lightning bolt between two tiles, shown this frame; and its reset
    // when the lightning is re-armed.
    virtual void boltEffect(const Vec3& from, const Vec3& to) = 0;
    virtual void resetBolt() = 0;
};

// Hooks that do nothing: for tools, tests and the solver's own use.
class NullBoardHooks : public BoardHooks {
public:
    void playSound(BoardSound, const Vec3*) override {}
    bool soundPlaying(BoardSound) override { return false; }
    int startFlySound(const Vec3&, const Vec3&) override { return -1; }
    void moveFlySound(int, const Vec3&) override {}
    void stopFlySound(int) override {}
    void arrivalBurst(const Vec3&) override {}
    void vanishBurst(const Vec3&) override {}
    void clearBurst(const Vec3&) override {}
    void boltEffect(const Vec3&, const Vec3&) override {}
    void resetBolt() override {}
};

// What happens on a board that the one showing it follows, told as it happens.
// A board has at most one listener (its scene), which registers itself.
class BoardListener {
public:
    virtual ~BoardListener() = default;

    // A new deal: the spark starts from two draws the deal made.
    virtual void dealt(int sparkStartDraw, int sparkAxisDraw) = 0;
    // A taken tile starts to fly along a face direction for timeLeft seconds.
    virtual void flightStarted(int tile, int direction, float timeLeft) = 0;
    // The board analyses its position (an idle lightning re-arms here, drawing
    // from the generator before the analysis does).
    virtual void analysing() = 0;
    // The play on the tiles starts afresh (a load, an edit, a deal, a clear):
    // flights end and the tile under the pointer is forgotten.
    virtual void playReset() = 0;
    // A click selected this tile.
    virtual void tileSelected(int tile) = 0;
    // Tiles were placed, lifted, added or moved.
    virtual void heapChanged() = 0;
};
