// What moves and what is seen of a board: the fly-in of a deal, the flights of
// taken tiles with their trails, the sparkles on the selected, hovered and
// hinted tiles, the spark that wanders over the heap, the idle lightning, the
// view of the heap (each tile's transform and the faces it turns to the
// viewer) and the tile under the pointer. It follows the board as its
// listener. Headless like the rules: sounds and bursts leave through the
// board's hooks; the drawing sits above this.
#pragma once

#include <cstdint>
#include <vector>

#include "board/Board.h"
#include "board/RenderSwitches.h"

// A ring of the newest few particle positions of one emitter.
template <int N>
struct ParticleRing {
    Vec3 position[N];
    int insert = 0;  // where the next particle goes
    int count = 0;   // how many of the newest are alive

    void emit(const Vec3& p) {
        position[insert] = p;
        insert = (insert + 1) % N;
        if (count < N) ++count;
    }
    void fade() {
        if (count > 0) --count;
    }
    void clear() { insert = count = 0; }
    // The newest particle (only meaningful when count > 0).
    Vec3& newest() { return position[(insert + N - 1) % N]; }
    // The i-th newest particle, i < count.
    const Vec3& nth(int i) const { return position[(insert + 2 * N - 1 - i) % N]; }
};

// A tile flying off the heap after its pair was taken.
struct Flight {
    float timeLeft = 0;
    Vec3 direction;
    int tile = -1;
    ParticleRing<10> trail;
    int sound = -1;  // handle from BoardHooks::startFlySound, or -1
};

// How one tile is seen.
struct TileView {
    Mat4 world;     // translation to position, then the board's world
    Vec3 position;  // where the tile is now: its place in the heap, or on its flight
    bool facing[kFaceCount] = {};
    bool visibleFree = false;  // some face is open and turned to the viewer
    float eyeDistance = 0;
};

class BoardScene : public BoardListener {
public:
    // Shows board until destroyed (its listener meanwhile); draws the
    // lightning's first wait from random.
    BoardScene(Board& board, Random& random);
    ~BoardScene() override;
    BoardScene(const BoardScene&) = delete;
    BoardScene& operator=(const BoardScene&) = delete;

    Board& board() { return board_; }
    const Board& board() const { return board_; }

    // ---- the frame: the fly-in, or the lightning, flights, particles, the spark
    // and automatic play, in that order.
    void update(float dt);

    // The player's switches; with the lightning off no bolt is shown, and one
    // on screen is taken away at once.
    void setSwitches(const RenderSwitches& switches);
    const RenderSwitches& switches() const { return switches_; }

    // ---- view

    // rotation: the arcball's matrix; zoom: distance in bounding radii. Also
    // refreshes every tile's facing flags.
    void setView(const Mat4& rotation, float zoom);
    const Mat4& world() const { return world_; }
    const Mat4& worldInverse() const { return worldInverse_; }
    // The tile a pointer ray given in world (camera) space points at (-1: none),
    // kept as the hover: the nearest face hit decides, so a tile that cannot be
    // taken, or the selected one, hides whatever lies behind it.
    int pick(const Vec3& origin, const Vec3& direction);
    // The tile under the pointer (-1: none). Dropped when the tile is selected,
    // taken, covered (an undo or a landing) or the play starts afresh.
    int hover() const { return hover_; }
    // Sets the hover without a ray (tests and tools).
    void setHover(int tile) { hover_ = tile; }
    const TileView& view(int t) const { return views_[t]; }
    // Refreshes the facing flags of one tile (flying tiles, before drawing).
    void refreshFacing(int t);

    // ---- effects state

    const std::vector<Flight>& flights() const { return flights_; }
    float lightningClock() const { return lightningClock_; }
    float lightningLength() const { return lightningLength_; }
    int lightningIndex() const { return lightningIndex_; }
    const int* sparkCell() const { return sparkCell_; }
    const int* sparkDirection() const { return sparkDirection_; }
    const ParticleRing<5>& selectedSparkle() const { return selectedRing_; }
    const ParticleRing<5>& hoverSparkle() const { return hoverRing_; }
    const ParticleRing<5>& hintSparkle(int i) const { return hintRing_[i]; }
    const ParticleRing<5>& sparkSparkle() const { return sparkRing_; }
    // The strength of the glow on the hinted pair's open faces, 0 to 1: it
    // pulses while the hint is on, starting bright, and is 0 with the hint off.
    float hintGlow() const;
    // The hinted pair's tiles, or false with the hint off.
    bool hintedPair(TilePair& pair) const;

    // ---- what the board tells its scene, as it happens (BoardListener)

    // The sparkles start empty as well.
    void dealt(int sparkStartDraw, int sparkAxisDraw) override;
    void flightStarted(int tile, int direction, float timeLeft) override;
    // An idle lightning re-arms.
    void analysing() override;
    // Every flight ends at once, its sound stopped; the hover is forgotten.
    void playReset() override;
    void tileSelected(int tile) override;
    // Views follow the heap; a hovered tile that can no longer be taken is dropped.
    void heapChanged() override;

private:
    bool lightningIdle() const { return lightningClock_ >= 0; }
    void rearmLightning();
    void dropFlights();
    void updateFlyIn(float dt);
    void updateLightning(float dt);
    void updateFlights(float dt);
    void updateParticles(float dt);
    void updateSpark(float dt);
    void restartSpark(int startDraw, int axisDraw);
    bool boltPossible(int a, int b) const;
    bool segmentHitsTile(const Vec3& from, const Vec3& to, int t) const;
    void refreshAllFacing();
    // Views for every tile of the board, each on its place in the heap unless flying.
    void syncViews();

    Board& board_;
    Random& random_;
    std::vector<TileView> views_;
    // Per tile: seconds until it lands in the current fly-in.
    std::vector<float> flyDelay_;

    float landClock_ = 0;
    float particleClock_ = 0;
    float sparkClock_ = 0;
    float hintClock_ = 0;  // seconds the hint has shown its pair
    int hintShown_ = -1;   // the count of hints at the one the clock runs for
    float lightningClock_ = 0;
    float lightningLength_ = 0;
    int lightningIndex_ = 0;
    int sparkCell_[3] = {0, 0, 0};
    int sparkDirection_[3] = {1, 0, 0};
    std::vector<Flight> flights_;
    ParticleRing<5> selectedRing_, hoverRing_, hintRing_[2], sparkRing_;
    int hover_ = -1;
    RenderSwitches switches_;

    Mat4 world_;
    Mat4 worldInverse_;
};
