// The win celebration: a timeline of marks after the last pair. At 1 s the
// result is offered to the best results and the congratulation shows, with the
// win sound and fireworks (many for a ranked result, a few otherwise); at 4 s a
// ranked result is announced; at 6.5 s an unranked game goes to the end menu;
// at 9.5 s a ranked one to the name entry; at 60 s either, if still waiting.
// A click, Escape or Space after the first 1.1 s skips to the last mark. A
// quit before the first mark ranks the result at once, so no win is lost.
#pragma once

#include <string>

class Board;
class GameEffects;
class GameFlow;
class GameRound;
class Random;
class ScoresScreens;
class GameSounds;

// The marks of the win timeline, in seconds after the last pair.
constexpr float kWinMarks[] = {1.0f, 4.0f, 6.5f, 9.5f, 60.0f};

// Which stage of the win timeline fires when the timer moves from t0 to t1:
// the first mark m with t0 <= m < t1, as an index into kWinMarks, or -1.
int winStage(float t0, float t1);

class WinCelebration {
public:
    // The result is the round's; the end menu or the name entry follow it.
    WinCelebration(GameFlow& flow, GameEffects& effects, const Board& board, const GameRound& round,
                   ScoresScreens& scores, GameSounds& sounds, Random& random);

    // The texts shown, in the screens' language (read again when it changes).
    void setTexts(std::string congratulation, std::string newScore);

    // The last pair was taken: the timeline starts.
    void start();
    // The timeline and the fireworks move on by step seconds.
    void update(float step);
    // A click, Escape or Space: after the first 1.1 s, straight to the last mark.
    // False when it was too early to skip.
    bool skip();
    // Offers the result to the best results now if the first mark has not yet
    // done so (the game is quitting); the first mark then ranks nothing again.
    void rankNow();

    float timer() const { return timer_; }
    bool qualified() const { return qualified_; }
    int fireworksLeft() const { return fireworksLeft_; }

private:
    void fire(int stage);
    // The next firework bursts somewhere about the heap when its countdown runs out.
    void updateFireworks(float step);

    GameFlow& flow_;
    GameEffects& effects_;
    const Board& board_;
    const GameRound& round_;
    ScoresScreens& scores_;
    GameSounds& sounds_;
    Random& random_;
    std::string congratulation_, newScore_;

    float timer_ = 0;
    bool ranked_ = false;  // the result of this win was offered to the best results
    bool qualified_ = false;
    int fireworksLeft_ = 0;
    float countdown_ = 0, mean_ = 0, spread_ = 0;
};
