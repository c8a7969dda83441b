// The cube heap's rules: the tiles of a layout on an occupancy grid, the deal,
// the rules of play (takeable tiles, matching, taking, undo, the available pairs
// and the bounded solver), hint and automatic play. What moves and what is seen
// (the fly-in, flights, sparkles, the spark, the lightning, the view) is the
// BoardScene's, which follows the board through BoardListener; a board without
// a scene plays the same games. Nothing here needs a display or a sound card:
// effects and sounds leave through BoardHooks, and the random generator is the
// owner's.
//
// Sections of the implementation:
//   Board.cpp         model, layout files, editor operations, open faces
//   Board_deal.cpp    the deal and the fly-in preparation
//   Board_rules.cpp   free-space tests, match, pairs, solver, click, take, undo
//   Board_play.cpp    hint, automatic play, landing tiles of the fly-in
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "board/BoardGrid.h"
#include "board/BoardHooks.h"
#include "board/LeaveCache.h"
#include "board/PairCache.h"
#include "board/TilePair.h"
#include "core/Math.h"

class Random;

// Face directions, indexed as stored data expects: 0 +Z, 1 +X, 2 -X, 3 +Y, 4 -Y, 5 -Z.
enum FaceDirection { kFacePosZ = 0, kFacePosX = 1, kFaceNegX = 2, kFacePosY = 3, kFaceNegY = 4, kFaceNegZ = 5 };
constexpr int kFaceCount = 6;

// The six symbols of a tile, by face direction.
using FaceSet = std::array<int32_t, kFaceCount>;

// The unit vector of each face direction, as integers and as floats.
extern const int kFaceStep[kFaceCount][3];
Vec3 faceVector(int face);

// One tile of the heap, held by value in file order.
struct BoardTile {
    int32_t x = 0, y = 0, z = 0;  // grid cell of the lowest corner
    Vec3 position;                // the tile's place in the heap: (x, y, z)
    int32_t face[kFaceCount] = {};
    bool open[kFaceCount] = {};
    bool removed = false;  // not on the board: taken, waiting to arrive, or lifted by the solver
    float flyDelay = 0;    // seconds from the deal until it lands in the fly-in
};

// Advances a periodic timer; returns the whole periods that passed (0 unless
// the accumulator exceeded the period), keeping the remainder.
int advanceClock(float& clock, float dt, float period);

// The analysis verdicts.
enum Verdict { kVerdictLost = 0, kVerdictWinnable = 1, kVerdictUnknown = 2 };

class Board {
public:
    // The board draws from the owner's generator and reports effects to the
    // owner's hooks (null: no effects).
    explicit Board(Random& random, BoardHooks* hooks = nullptr);

    // ---- model and layout files

    // Loads a layout. editGridSize 0: game mode, the heap is normalised to its
    // bounding box; otherwise the editor's cube of that many cells, coordinates
    // as stored. False when the file could not be read or held no layout. A
    // layout loaded only in part (a short file, or tiles the editor's cube cannot
    // hold) loads what it can, returns true and says so in loadError; the
    // editor's dropped tiles are counted in droppedTiles.
    bool loadLayout(const std::string& path, int editGridSize);
    // Loads a layout from bytes already in memory (same rules as loadLayout).
    bool loadLayoutData(const uint8_t* data, size_t size, int editGridSize, const std::string& name = "");
    // Writes the layout (version 2), replacing the file only once every byte is
    // written. False, with a line in the log and any earlier file untouched, when
    // the author or the description is too long for the format or the file could
    // not be written.
    bool saveLayout(const std::string& path) const;

    // 0: the block at (x, y, z) is partly filled or held by several tiles,
    // 1: all eight cells are empty, 2: exactly one tile sits there.
    int blockState(int x, int y, int z) const;
    // The editor's click: adds a tile on an empty block (returns 2), deletes the
    // tile sitting exactly there (returns 1), otherwise nothing (returns 0).
    int toggleTile(int x, int y, int z);
    // Moves the heap by whole cells, clamped so that it stays inside the grid.
    void shiftLayout(int dx, int dy, int dz);
    void clearLayout();

    const std::string& author() const { return author_; }
    const std::string& description() const { return description_; }
    void setAuthor(const std::string& text) { author_ = text; }
    void setDescription(const std::string& text) { description_ = text; }
    int tileCount() const { return static_cast<int>(tiles_.size()); }
    int tilesLeft() const { return tilesLeft_; }
    // Tiles that are on the board now (not removed).
    int tilesOnBoard() const { return onBoard_; }
    // A hash of which tiles are on the board.
    uint64_t positionKey() const { return positionHash_; }
    // Empty when the last load found the file sound; otherwise what was wrong
    // with it (the same text went to the log).
    const std::string& loadError() const { return loadError_; }
    // Tiles of the last editor-mode load that lay outside the cube or on top of
    // another tile and were left out.
    int droppedTiles() const { return droppedTiles_; }
    const int* gridSize() const { return gridSize_; }
    const Vec3& centre() const { return centre_; }
    float radius() const { return radius_; }
    const std::vector<BoardTile>& tiles() const { return tiles_; }
    const BoardTile& tile(int index) const { return tiles_[index]; }
    // Gives a tile its six symbols directly (tests and tools; the game deals).
    void setTileFaces(int t, const int32_t (&faces)[kFaceCount]);

    // ---- deal

    // Deals the loaded layout for a game number with a tileset of faceImages
    // faces. Refuses (false, a log line, nothing changed) a layout with an odd or
    // zero tile count or a tileset without faces.
    bool deal(uint32_t gameNumber, int pairsPerKind, int swapGroup, int faceImages);
    // Ends the fly-in at once: every tile still waiting lands (right after a deal,
    // every tile). The pair list and the verdict stay those of the deal unless a
    // pair was taken or undone during the fly-in; then the position is analysed.
    void placeAllTiles();
    bool flyInFinished() const { return flyInFinished_; }
    // Tiles of the deal that have not landed yet.
    int tilesWaiting() const { return waitingCount_; }
    bool waiting(int t) const { return t < static_cast<int>(waiting_.size()) && waiting_[t]; }
    // The fly-in as the scene plays it: a waiting tile lands (several may land
    // in one frame, then landingsDone once), and the fly-in ends in the first
    // frame that finds no tile waiting.
    void landTile(int t);
    void landingsDone();
    void finishFlyIn();

    // ---- rules

    // Tile t can slide out along face direction d with a free side across it.
    bool canLeave(int t, int d) const;
    bool takeable(int t) const;
    // The match test: one draw, then the first face from a random start on
    // which both tiles show the same symbol and can leave. -1 when they do not match.
    int match(int a, int b);
    // Rebuilds the pair list and runs the bounded solver.
    void analyse();
    // A mouse click on a tile (-1: empty space): selects it, takes it with the
    // selected tile when they match, or deselects. A tile that cannot be taken,
    // or the selected one, counts as empty space.
    void click(int tile);
    // Takes a matching pair off (a new take: nothing undone can be redone after it).
    void takePair(int a, int b, int direction);
    // Puts the last pair taken back; it can be redone.
    void undo();
    // Takes the last undone pair again, with its flight and sounds; refused
    // during the fly-in. Counts no hint. False when there is nothing to redo.
    bool redo();
    void clearBoard(bool withEffects);

    const std::vector<TilePair>& pairs() const { return pairs_; }
    const std::vector<TilePair>& undoHistory() const { return undoHistory_; }
    // Every pair taken off in this game, in order, undone ones left out; unlike
    // the undo history a shuffle does not forget it.
    const std::vector<TilePair>& takenPairs() const { return taken_; }
    // The pairs undone that can be taken again, the next one last.
    const std::vector<TilePair>& redoHistory() const { return redoHistory_; }
    int verdict() const { return verdict_; }
    bool won() const { return won_; }
    int selected() const { return selected_; }
    int hintsUsed() const { return hintsUsed_; }
    int solverStepLimit() const { return solverStepLimit_; }
    void setSolverStepLimit(int steps) { solverStepLimit_ = steps; }

    // ---- hint and automatic play

    // force false toggles the hint; force true shows it or moves to the next pair.
    void hint(bool force);
    bool toggleAutoPlay();
    bool hintOn() const { return hintOn_; }
    int hintIndex() const { return hintIndex_; }
    bool autoplayOn() const { return autoplayOn_; }
    // One automatic move, as automatic play makes it: takes the last pair of the
    // list. Returns the pair and its direction, or direction -1 when none was made.
    int autoMove(TilePair* taken = nullptr);

    // Automatic play's clock (once per frame after the fly-in, by the scene).
    void updateAutoplay(float dt);

    // ---- following a known winning line

    // Switches the hint on at this pair (the next pair of a known line) and
    // counts it; false, and nothing changes, when the pair is not in the list.
    bool hintAt(TilePair pair);
    // The pair automatic play takes next while it is in the list; a pair of -1
    // (the default) leaves automatic play to the last pair of the list.
    void setAutoplayPair(TilePair pair) { autoplayPair_ = pair; }
    // Gives the tiles new symbols (a shuffle): tiles on the board whose symbols
    // change sparkle, the hint sound plays, a hint is counted, the undo history
    // is forgotten (its tiles no longer exist as they were) and the new
    // position is analysed. faces holds every tile's six symbols.
    void reassignFaces(const std::vector<FaceSet>& faces);

    // ---- a kept game

    // Puts a kept game back on a board just dealt with its layout, with every
    // tile landed: the tiles get the given symbols, then the pairs are taken off
    // in order, each as the rules allow (both on the board, free, matching),
    // without flights or sounds. The last `undoable` pairs can be undone; the
    // hint count becomes hintsUsed. False with why at the first thing that does
    // not fit; the board then holds no game to play and must be dealt again.
    bool restorePlay(const std::vector<FaceSet>& faces, const std::vector<TilePair>& taken, int undoable, int hintsUsed,
                     std::string& why);

    // ---- what the scene needs

    BoardHooks& hooks() { return *hooks_; }
    Random& random() { return random_; }
    const BoardGrid& grid() const { return grid_; }
    // Who follows the board's events (null: nobody); a scene registers itself.
    void setListener(BoardListener* listener) { listener_ = listener; }
    BoardListener* listener() const { return listener_; }
    // Counts every change of the tiles on the board or of their open faces.
    uint64_t heapVersion() const { return heapVersion_; }

private:
    // model
    void resetGrid();
    void placeTile(int t);
    void liftTile(int t);
    void rebuildFromTiles();
    void refreshOpenFaces();
    void refreshAll();
    // Tells the listener that the play on the tiles starts afresh.
    void notifyPlayReset();
    // Forgets the play on the tiles (selection, pairs, history, flights, the
    // fly-in) before the tile list changes.
    void resetPlay();
    // Layout loading: the first error of a load goes to loadError and the log;
    // the heap normalised to its bounding box (false: refused) or fitted into
    // the editor's cube.
    void noteLoadError(const std::string& why);
    bool fitHeapToBox();
    void fitEditorCube(int editGridSize);

    // The position (which tiles are on the board) as bits and a hash of them.
    void resetPosition();
    void flipPosition(int t);
    // Forgets the cached pair lists (the layout or the faces changed).
    void forgetPairs();
    // The directions tile t can leave by, from the leave cache.
    int leaveMaskOf(int t) const;
    // Learns the tiles' positions for the leave cache (after they changed).
    void rebuildLeaveCache();

    // rules
    // Appends the available pairs of the current position to out, from the
    // cache when the position was seen before, and consumes the draws of their
    // match tests.
    void appendPairs(std::vector<TilePair>& out);
    // Builds the pair list of the current position; returns the match tests made.
    uint64_t buildPairs(std::vector<TilePair>& out);
    int matchMasked(int a, int b, int leaveA, int leaveB);
    void runSolver();
    void placeSolution();
    void startFlight(int tile, int direction);
    // Takes a pair off; takePair and redo differ only in what happens to the redo history.
    void takeOff(int a, int b, int direction);

    // No tile is on its way to the heap any more.
    void forgetWaitingTiles() {
        waiting_.clear();
        waitingCount_ = 0;
    }

    Random& random_;
    BoardHooks* hooks_;
    NullBoardHooks nullHooks_;
    BoardListener* listener_ = nullptr;
    uint64_t heapVersion_ = 0;

    std::vector<BoardTile> tiles_;
    int gridSize_[3] = {0, 0, 0};
    BoardGrid grid_;
    Vec3 centre_;
    float radius_ = 2.0f;
    int tilesLeft_ = 0;
    int onBoard_ = 0;
    std::string loadError_;
    std::string loadName_;  // the layout being loaded, for the log
    int droppedTiles_ = 0;
    std::string author_;
    std::string description_;

    int selected_ = -1;
    std::vector<TilePair> pairs_;
    std::vector<TilePair> undoHistory_;
    std::vector<TilePair> redoHistory_;
    std::vector<TilePair> taken_;
    std::vector<TilePair> solution_;
    int verdict_ = kVerdictUnknown;
    bool won_ = false;
    bool solverEnabled_ = true;
    int solverStepLimit_ = 50;
    int hintsUsed_ = 0;

    // the current position and the pair lists of positions seen in this deal
    std::vector<uint64_t> positionBits_;
    uint64_t positionHash_ = 0;
    std::vector<uint64_t> tileKeys_;
    PairCache pairCache_;
    mutable LeaveCache leaveCache_;
    int symbolLimit_ = 1;  // one more than the largest face symbol
    std::vector<TilePair> buildScratch_;

    // solver working storage, kept to avoid allocations per analysis
    std::vector<TilePair> stackPairs_;
    std::vector<int> stackStart_;
    std::vector<int> takeableScratch_;
    std::vector<uint8_t> leaveScratch_;
    std::vector<int> bucketHead_;
    std::vector<uint32_t> bucketStamp_;
    uint32_t bucketGeneration_ = 0;
    std::vector<int> bucketNext_;
    std::vector<uint64_t> candidateScratch_;

    bool hintOn_ = false;
    int hintIndex_ = 0;
    bool autoplayOn_ = false;
    float autoplayClock_ = 0;
    TilePair autoplayPair_;

    bool flyInFinished_ = true;
    // Per tile: still waiting for its first landing in the fly-in. A taken tile
    // is removed too, but never lands again.
    std::vector<uint8_t> waiting_;
    int waitingCount_ = 0;
    // The last analysis saw only the tiles landed so far; the fly-in's end
    // analyses the whole position.
    bool analysisStale_ = false;
};
