// The deep solver as the game uses it: it follows the board's position, asks
// the solver about positions it has no answer for, and keeps the winning line
// it found, so that the verdict, the hint and automatic play can follow it.
// A line stays valid while the player follows it (or comes back to it by
// undo); only a position off the line is searched again.
//
// Answers come from a worker thread and are used only for the position they
// were asked about, so a search never holds up a frame; unthreaded, each
// question is answered at once on the caller's thread (journal replays and
// tests, which must repeat exactly).
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

#include "board/Solver.h"

class DeepAnalysis {
public:
    explicit DeepAnalysis(bool threaded = true, SolverLimits limits = SolverLimits());
    ~DeepAnalysis();
    DeepAnalysis(const DeepAnalysis&) = delete;
    DeepAnalysis& operator=(const DeepAnalysis&) = delete;

    void setThreaded(bool threaded);
    bool threaded() const { return threaded_; }

    // A game dealt for play: the line and the answers of the last game go, and
    // the dealt position (every tile, landed or not) is asked about at once.
    void startDeal(const Board& board);
    // Nothing on the board is for play any more (a preview, a cleared board).
    void reset();
    // Once a frame: notices a changed position, asks about it when it is off
    // the known line and the fly-in is over, and takes the answers that came.
    void update(const Board& board);
    // Waits until every question asked so far is answered, then takes the answers.
    void settle(const Board& board);

    // The verdict to show: the board's own when it has one; after the fly-in,
    // winnable on the known line, else the solver's answer for this position,
    // else unknown.
    int verdict(const Board& board) const;
    // The next pair of the known line from the board's position (false: no line
    // goes through it).
    bool nextPair(TilePair& pair) const;
    // The first answer for the dealt position, once: true with its verdict.
    bool takeDealVerdict(int& verdict);
    // A line already known for a position (a shuffle found it): kept as if the
    // solver had answered.
    void adoptLine(const SolverPosition& position, const std::vector<SolverMove>& line);

    // Questions asked of the solver so far (tests).
    long questionsAsked() const { return asked_; }

private:
    struct Question {
        SolverPosition position;
        uint64_t key = 0;
        bool deal = false;
        uint64_t game = 0;  // which game asked (answers of an earlier one are dropped)
    };
    struct Answer {
        Question question;
        SolverResult result;
    };

    void ask(Question question);
    void take(Answer answer);
    void takeAnswers();
    void workerLoop();
    void stopWorker(bool answerLeft);
    // Where the position of key lies on the known line (-1: not on it).
    int lineIndex(uint64_t key) const;

    bool threaded_;
    Solver solver_;

    // what the main thread knows
    uint64_t seenVersion_ = ~uint64_t{0};
    uint64_t key_ = 0;
    uint64_t dealKey_ = 0;
    bool dealAnswered_ = true;
    bool dealVerdictWaiting_ = false;
    int dealVerdict_ = kVerdictUnknown;
    std::vector<SolverMove> line_;
    std::vector<uint64_t> lineKeys_;  // the position before each pair of the line, and after the last
    std::unordered_map<uint64_t, int> answers_;
    uint64_t askedKey_ = 0;
    bool anyAsked_ = false;
    long asked_ = 0;
    uint64_t game_ = 0;

    // shared with the worker
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<Question> questions_;
    std::vector<Answer> done_;
    bool working_ = false;
    bool stopping_ = false;
    std::atomic<bool> cancel_{false};
    bool runningDeal_ = false;
    std::thread worker_;
};
