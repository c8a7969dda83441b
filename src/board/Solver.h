// The deep solver: the search that decides positions the board's bounded
// search leaves unknown. It finds a winning line (the pairs to take, in order),
// proves that none exists, or spends its budget and says so. It works on its
// own copy of the position (SolverPosition) and its own generator, and never
// touches a Board, so the games the board deals and plays stay exactly as they
// are whether or not the solver runs, and on which thread.
//
// How it searches:
//   - static partners: two tiles can ever be taken together only when they show
//     the same symbol on a face both could leave by with every other tile gone;
//   - forced moves: a tile with one partner left must go with it, so when the
//     two can be taken now they are taken without branching;
//   - proofs of loss: a tile whose partners are all gone, or a group of tiles
//     bound to each other that is odd in number, can never be cleared;
//   - greedy dives that prefer pairs freeing the most tiles, then a depth-first
//     search with a table of positions proven lost.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "board/Board.h"

// One pair of a line: two tiles by index and the face direction they leave by.
struct SolverMove {
    int first = -1;
    int second = -1;
    int direction = -1;
    // The same two tiles, in either order.
    bool sameTiles(int a, int b) const { return (first == a && second == b) || (first == b && second == a); }
};

// A position as the solver sees it: every tile of the layout with its cell and
// its six symbols, and which tiles are on the board.
struct SolverPosition {
    int dims[3] = {0, 0, 0};
    std::vector<int32_t> cells;  // x, y, z per tile
    std::vector<FaceSet> faces;
    std::vector<uint8_t> onBoard;

    // The board's position; tiles still flying in count as on the board.
    static SolverPosition of(const Board& board);
    int tileCount() const { return static_cast<int>(faces.size()); }
    int tilesOnBoard() const;
    // Identifies the position: which tiles are on the board, with their symbols.
    uint64_t key() const;
    // The key after taking two tiles (both on the board) off.
    uint64_t keyWithout(uint64_t key, int a, int b) const;
    // Takes a pair off when it is a legal match in this position: returns its
    // direction, or -1 (and changes nothing) when it is not.
    int take(int a, int b);
};

// A solver's answer.
struct SolverResult {
    int verdict = kVerdictUnknown;
    std::vector<SolverMove> line;  // winnable: every pair to take, from the position to an empty heap
    long nodes = 0;                // positions searched
    double seconds = 0;            // time spent
};

struct SolverLimits {
    int dives = 12;          // greedy dives before the full search
    long nodes = 40000;      // positions the whole search may visit
    int lostTableBits = 17;  // the table of lost positions holds 2^bits entries of 16 bytes (2 MiB)
};

class Solver {
public:
    explicit Solver(SolverLimits limits = SolverLimits());
    ~Solver();
    Solver(const Solver&) = delete;
    Solver& operator=(const Solver&) = delete;

    const SolverLimits& limits() const { return limits_; }
    void setLimits(const SolverLimits& limits) { limits_ = limits; }

    // Decides a position. cancel, when set by another thread, ends the search
    // early with "unknown".
    SolverResult solve(const SolverPosition& position, const std::atomic<bool>* cancel = nullptr);

private:
    class Search;
    SolverLimits limits_;
    std::unique_ptr<Search> search_;
};

// The seed of a shuffle: the game number, the tiles left and the shuffles made
// so far, so that a journal shuffles the same way again.
uint32_t shuffleSeed(uint32_t gameNumber, int tilesLeft, int shufflesMade);

struct ShuffleResult {
    bool found = false;
    std::vector<FaceSet> faces;  // every tile's symbols after the shuffle (those off the board unchanged)
    SolverResult solution;       // the winning line of the new position
    int attempts = 0;
};

// Deals the six-symbol sets of the tiles on the board again among them, until
// the solver finds a winning line for the new arrangement (at most maxAttempts
// arrangements). Tiles keep their places.
ShuffleResult shuffleSymbols(const SolverPosition& position, uint32_t seed, Solver& solver, int maxAttempts = 24);
