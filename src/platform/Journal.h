// The input journal: every event the main loop takes, with the millisecond
// clock of its turn, as plain text, one turn per line. `--record FILE` writes
// one; `--replay FILE` runs the program from one instead of the window system,
// with the clock taken from the journal, so frames, random draws and pictures
// repeat exactly.
//
// Lines (blank lines and lines starting with '#' are skipped):
//   TIME start              the clock before the first turn
//   step MS                 see below; recordings write "step 0"
//   TIME idle               a turn without an event
//   TIME key_down VK        TIME key_up VK          TIME char CODE
//   TIME mouse_move X Y     TIME mouse_down BUTTON X Y     TIME mouse_up BUTTON X Y
//   TIME size W H [user]    TIME activate 0|1       TIME paint      TIME close
//   TIME screenshot PATH    save the frame of this turn as PNG (PATH relative
//                           to the journal's folder)
// A replayed turn takes the next line. When step is above 0 (16 unless the
// journal says otherwise) and the next line lies more than step milliseconds
// after the clock, the turn is an idle one at clock + step instead, so a
// journal written by hand only lists what happens.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/Input.h"

class Window;

// One journal line as text, and back. parseJournalLine answers false for a
// line that is not an event (comment, directive, damage); step is set when the
// line is a step directive.
std::string formatJournalLine(uint32_t time, const InputEvent& event);
bool parseJournalLine(const std::string& line, uint32_t& time, InputEvent& event, int* step = nullptr,
                      bool* isStart = nullptr);

// Where the main loop's events and clock come from.
class EventSource {
public:
    EventSource() = default;
    ~EventSource();
    EventSource(const EventSource&) = delete;
    EventSource& operator=(const EventSource&) = delete;

    enum class Mode { Live, Record, Replay };

    // Writes every turn to a new journal file; false when it cannot be created.
    bool record(const std::string& path);
    // Reads the turns from a journal file; false when it cannot be read.
    bool replay(const std::string& path);
    // Replays journal text already in memory (tests).
    void replayText(const std::string& text, const std::string& folder = "");
    Mode mode() const { return mode_; }

    // The window whose events are taken live (and drained unseen while replaying).
    void setWindow(Window* window) { window_ = window; }

    // Starts a turn of the main loop: fixes the clock of the turn and takes its
    // event, at most one; false when the turn has none. A Screenshot event
    // carries an absolute path (or one relative to the working folder).
    bool turn(InputEvent& event);
    // The clock of the current turn; before the first turn the platform's clock
    // (live) or the journal's start time (replay).
    uint32_t now();
    // The replay has used up its journal.
    bool finished() const { return mode_ == Mode::Replay && position_ >= lines_.size(); }
    // Journal lines that could not be read.
    int damagedLines() const { return damaged_; }

private:
    void write(uint32_t time, const InputEvent& event);

    Mode mode_ = Mode::Live;
    Window* window_ = nullptr;
    std::FILE* file_ = nullptr;
    uint32_t clock_ = 0;
    bool clockSet_ = false;
    std::string folder_;
    int step_ = 16;
    int damaged_ = 0;
    struct Line {
        uint32_t time;
        InputEvent event;
    };
    std::vector<Line> lines_;
    size_t position_ = 0;
};
