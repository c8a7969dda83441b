#include "board/DeepAnalysis.h"

namespace {

// Answers kept per game beyond the line: enough for undo and redo around the
// last positions, small next to the solver's own table.
constexpr size_t kAnswersKept = 4096;

}  // namespace

DeepAnalysis::DeepAnalysis(bool threaded, SolverLimits limits) : threaded_(false), solver_(limits) {
    setThreaded(threaded);
}

DeepAnalysis::~DeepAnalysis() { stopWorker(false); }

void DeepAnalysis::setThreaded(bool threaded) {
    if (threaded == threaded_) return;
    if (!threaded) {
        stopWorker(true);
    } else {
        stopping_ = false;
        worker_ = std::thread([this] { workerLoop(); });
    }
    threaded_ = threaded;
}

void DeepAnalysis::stopWorker(bool answerLeft) {
    if (!worker_.joinable()) return;
    {
        std::lock_guard<std::mutex> guard(mutex_);
        stopping_ = true;
        cancel_ = true;
    }
    wake_.notify_all();
    worker_.join();
    // Questions left unanswered are answered here, so that none is lost
    // (not when the game ends: nobody waits for them then).
    std::deque<Question> left;
    {
        std::lock_guard<std::mutex> guard(mutex_);
        left.swap(questions_);
        cancel_ = false;
    }
    if (!answerLeft) return;
    for (Question& question : left) {
        SolverResult result = solver_.solve(question.position);
        std::lock_guard<std::mutex> guard(mutex_);
        done_.push_back({std::move(question), std::move(result)});
    }
}

void DeepAnalysis::workerLoop() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !questions_.empty(); });
        if (stopping_) return;
        Question question = std::move(questions_.front());
        questions_.pop_front();
        working_ = true;
        runningDeal_ = question.deal;
        cancel_ = false;
        lock.unlock();
        SolverResult result = solver_.solve(question.position, &cancel_);
        lock.lock();
        working_ = false;
        // A search cut short by a newer question is not an answer; one cut short
        // by the worker's end is asked again on the caller's thread.
        if (!cancel_ || result.verdict != kVerdictUnknown)
            done_.push_back({std::move(question), std::move(result)});
        else if (stopping_)
            questions_.push_front(std::move(question));
        if (questions_.empty()) idle_.notify_all();
    }
}

void DeepAnalysis::ask(Question question) {
    ++asked_;
    anyAsked_ = true;
    question.game = game_;
    askedKey_ = question.key;
    if (!threaded_) {
        SolverResult result = solver_.solve(question.position);
        take({std::move(question), std::move(result)});
        return;
    }
    {
        std::lock_guard<std::mutex> guard(mutex_);
        // Only the newest position matters, except the dealt one, whose answer
        // the log waits for.
        for (auto it = questions_.begin(); it != questions_.end();) it = it->deal ? it + 1 : questions_.erase(it);
        if (working_ && !runningDeal_) cancel_ = true;
        questions_.push_back(std::move(question));
    }
    wake_.notify_all();
}

void DeepAnalysis::startDeal(const Board& board) {
    reset();
    Question question;
    question.position = SolverPosition::of(board);
    question.key = question.position.key();
    question.deal = true;
    dealKey_ = question.key;
    dealAnswered_ = false;
    seenVersion_ = board.heapVersion();
    key_ = question.key;
    ask(std::move(question));
}

void DeepAnalysis::reset() {
    ++game_;
    line_.clear();
    lineKeys_.clear();
    answers_.clear();
    dealAnswered_ = true;
    dealVerdictWaiting_ = false;
    anyAsked_ = false;
    seenVersion_ = ~uint64_t{0};
    if (threaded_) {
        std::lock_guard<std::mutex> guard(mutex_);
        questions_.clear();
        if (working_) cancel_ = true;
    }
}

int DeepAnalysis::lineIndex(uint64_t key) const {
    for (size_t i = 0; i < lineKeys_.size(); ++i)
        if (lineKeys_[i] == key) return static_cast<int>(i);
    return -1;
}

void DeepAnalysis::take(Answer answer) {
    const Question& question = answer.question;
    if (question.game != game_) return;
    if (question.deal && question.key == dealKey_ && !dealAnswered_) {
        dealAnswered_ = true;
        dealVerdictWaiting_ = true;
        dealVerdict_ = answer.result.verdict;
    }
    if (answers_.size() >= kAnswersKept) answers_.clear();
    answers_[question.key] = answer.result.verdict;
    // A new line replaces the old one only when the player has left the old one.
    if (answer.result.verdict == kVerdictWinnable && lineIndex(key_) < 0)
        adoptLine(question.position, answer.result.line);
}

void DeepAnalysis::adoptLine(const SolverPosition& position, const std::vector<SolverMove>& line) {
    line_ = line;
    lineKeys_.assign(1, position.key());
    for (const SolverMove& move : line)
        lineKeys_.push_back(position.keyWithout(lineKeys_.back(), move.first, move.second));
    answers_[lineKeys_.front()] = kVerdictWinnable;
}

void DeepAnalysis::takeAnswers() {
    std::vector<Answer> arrived;
    {
        std::lock_guard<std::mutex> guard(mutex_);
        arrived.swap(done_);
    }
    for (Answer& answer : arrived) take(std::move(answer));
}

void DeepAnalysis::update(const Board& board) {
    takeAnswers();
    if (board.heapVersion() == seenVersion_ || board.tileCount() == 0) return;
    seenVersion_ = board.heapVersion();
    SolverPosition position = SolverPosition::of(board);
    key_ = position.key();
    // Answers during the fly-in would be about tiles still in the air.
    if (!board.flyInFinished() || lineIndex(key_) >= 0 || answers_.count(key_)) return;
    if (anyAsked_ && askedKey_ == key_) return;
    // A position the board's own search decided needs no deeper one.
    if (board.verdict() != kVerdictUnknown && board.tilesWaiting() == 0) {
        answers_[key_] = board.verdict();
        return;
    }
    Question question;
    question.position = std::move(position);
    question.key = key_;
    ask(std::move(question));
}

void DeepAnalysis::settle(const Board& board) {
    if (threaded_) {
        std::unique_lock<std::mutex> lock(mutex_);
        idle_.wait(lock, [this] { return questions_.empty() && !working_; });
    }
    takeAnswers();
    update(board);
}

int DeepAnalysis::verdict(const Board& board) const {
    if (board.verdict() != kVerdictUnknown || !board.flyInFinished()) return board.verdict();
    if (lineIndex(key_) >= 0) return kVerdictWinnable;
    auto known = answers_.find(key_);
    return known == answers_.end() ? kVerdictUnknown : known->second;
}

bool DeepAnalysis::nextPair(TilePair& pair) const {
    const int at = lineIndex(key_);
    if (at < 0 || at >= static_cast<int>(line_.size())) return false;
    pair = {line_[at].first, line_[at].second};
    return true;
}

bool DeepAnalysis::takeDealVerdict(int& verdict) {
    if (!dealVerdictWaiting_) return false;
    dealVerdictWaiting_ = false;
    verdict = dealVerdict_;
    return true;
}
