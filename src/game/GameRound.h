// One game of the round the player is in: its number, its playing time, the
// deal (with its retries where the game picks the number), the wait before a
// new deal while the old tiles clear, and the count of games played.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <thread>

#include "board/Board.h"
#include "board/Solver.h"
#include "core/Random.h"

class TileFaces;

// How the search for a winnable deal ended.
struct DealSearch {
    uint32_t number = 0;
    bool found = false;  // false: the limits were reached, number is the last candidate
    int candidates = 0;
    double seconds = 0;
};

class GameRound {
public:
    GameRound(Board& board, const TileFaces& faces, Random& random);
    // Waits for a search still running.
    ~GameRound();
    GameRound(const GameRound&) = delete;
    GameRound& operator=(const GameRound&) = delete;

    int32_t number() const { return number_; }
    // The number as the player sees it (game numbers are unsigned 32-bit).
    uint32_t shownNumber() const { return static_cast<uint32_t>(number_); }
    void setNumber(int32_t number) { number_ = number; }
    // A new random number as the C library's rand gives it: 0..32767 from the one generator.
    void drawNumber();

    // Whether the current tileset has faces to deal (a tileset document that
    // names no usable picture leaves none).
    bool hasFaces() const;
    // Deals the game of the current number with the current tileset's faces;
    // false when the layout cannot be dealt or the tileset has no faces.
    bool deal();
    // Deals the current number; while the deal is proven lost and fewer than
    // five retries were made, deals a new random number. For numbers the game
    // picks, never for a typed one. False when the layout cannot be dealt.
    bool dealWithRetries();

    // ---- winnable games: numbers whose deal has a found winning line

    // Candidates are drawn from the process-wide generator one after another
    // and dealt on a scratch board of the current layout (its own generator, so
    // that the draws are never reseeded in between), until the solver finds a
    // line: at most 200 candidates or 200 ms (no time limit while replaying, so
    // that a journal repeats). The number found becomes the round's.
    DealSearch pickWinnableNumber(const std::string& layoutPath);
    // The same search on a thread of its own, while the old tiles clear;
    // finishWinnableSearch waits for it and takes its number.
    void beginWinnableSearch(const std::string& layoutPath);
    DealSearch finishWinnableSearch();
    // Whether the deal of this number on the layout has a found winning line.
    bool hasLine(const std::string& layoutPath, uint32_t number);
    // The search's time limit (seconds, 0: none).
    void setSearchTimeLimit(double seconds) { searchSeconds_ = seconds; }
    // The deep verdict of the board's position as dealt now (a preview).
    int previewVerdict();
    // The solver of the main thread's questions (numbers, previews, shuffles).
    Solver& solver() { return solver_; }

    // The board now holds the game dealt for play: the clock starts from zero.
    void start();
    // The board holds a kept game put back: the clock goes on from its time.
    void resume(int32_t elapsedMs) {
        start();
        elapsedMs_ = elapsedMs;
    }
    // The board holds no game for play (a preview, a cleared or loaded board).
    void forget() { inPlay_ = false; }
    // The tiles of the game clear away with their effects; the next deal waits for them.
    void clearForNewDeal();
    // Whether the game dealt for play has been won (a cleared or merely loaded
    // board has no tiles left either, and is not).
    bool won() const;
    bool inPlay() const { return inPlay_; }
    // Playing time passes.
    void tick(uint32_t elapsedMs) { elapsedMs_ += static_cast<int32_t>(elapsedMs); }

    int32_t elapsedMs() const { return elapsedMs_; }
    int gamesPlayed() const { return gamesPlayed_; }

private:
    // Loads the layout on the scratch board; false when it cannot be dealt.
    bool loadScratch(const std::string& layoutPath);
    DealSearch search(Random& numbers, int faces);

    Board& board_;
    const TileFaces& faces_;
    Random& random_;
    int32_t number_ = 0;
    int32_t elapsedMs_ = 0;
    int gamesPlayed_ = 0;
    bool inPlay_ = false;

    Random scratchRandom_;
    Board scratch_{scratchRandom_};
    std::string scratchPath_;
    Solver solver_;
    double searchSeconds_ = 0.2;
    std::thread searching_;
    Random searchNumbers_;
    DealSearch searched_;
    bool searchTaken_ = true;  // no search result waits to be taken
};
