// One game of the round the player is in: its number, its playing time, the
// deal (with its retries where the game picks the number), the wait before a
// new deal while the old tiles clear, and the count of games played.
#pragma once

#include <cstdint>

class Board;
class Random;
class TileFaces;

class GameRound {
public:
    GameRound(Board& board, const TileFaces& faces, Random& random);

    int32_t number() const { return number_; }
    // The number as the player sees it (game numbers are unsigned 32-bit).
    uint32_t shownNumber() const { return static_cast<uint32_t>(number_); }
    void setNumber(int32_t number) { number_ = number; }
    // A new random number as the C library's rand gives it: 0..32767 from the one generator.
    void drawNumber();

    // Deals the game of the current number with the current tileset's faces;
    // false when the layout cannot be dealt.
    bool deal();
    // Deals the current number; while the deal is proven lost and fewer than
    // five retries were made, deals a new random number. For numbers the game
    // picks, never for a typed one. False when the layout cannot be dealt.
    bool dealWithRetries();

    // The board now holds the game dealt for play: the clock starts from zero.
    void start();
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
    Board& board_;
    const TileFaces& faces_;
    Random& random_;
    int32_t number_ = 0;
    int32_t elapsedMs_ = 0;
    int gamesPlayed_ = 0;
    bool inPlay_ = false;
};
