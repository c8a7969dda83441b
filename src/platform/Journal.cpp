/*
 * Converts input events to journal lines and back, and runs the event source that feeds the main
 * loop from the window (optionally recording each turn) or from a parsed journal. The kKinds table
 * drives both formatting and parsing, giving each kind its name and how many of a, b, c follow it.
 * replayText parses the whole journal into lines_ up front; turn then walks them with position_
 * while clock_ and clockSet_, shared with now, hold the current turn's clock.
 */
#include "platform/Journal.h"

#include <cerrno>
#include <cstdlib>
#include <sstream>

#include "platform/Files.h"
#include "platform/Platform.h"

namespace {

// One row per kind that journals carry; args is how many of a, b, c follow the name.
struct KindName {
    EventKind kind;
    const char* name;
    int args;  // numbers after the name
};

// None has no row, so formatJournalLine writes it as idle; Size lists two numbers because its c is
// written as the word user.
const KindName kKinds[] = {
    {EventKind::KeyDown, "key_down", 1},
    {EventKind::KeyUp, "key_up", 1},
    {EventKind::Char, "char", 1},
    {EventKind::MouseMove, "mouse_move", 2},
    {EventKind::MouseDown, "mouse_down", 3},
    {EventKind::MouseUp, "mouse_up", 3},
    {EventKind::Size, "size", 2},
    {EventKind::Activate, "activate", 1},
    {EventKind::Paint, "paint", 0},
    {EventKind::Close, "close", 0},
    {EventKind::Idle, "idle", 0},
    {EventKind::Screenshot, "screenshot", 0},
};

// A whole decimal number in the range of int (an optional sign, digits only).
bool readNumber(std::istringstream& in, long long low, long long high, long long& value) {
    // The end check rejects tokens such as "12x", errno catches values beyond long long, and the
    // bounds reject the rest, so "-5" fails when low is 0.
    std::string token;
    if (!(in >> token)) return false;
    char* end = nullptr;
    errno = 0;
    value = std::strtoll(token.c_str(), &end, 10);
    return errno == 0 && end && *end == 0 && !token.empty() && value >= low && value <= high;
}

// Strips spaces, tabs, CR and LF at both ends, so lines with Windows endings parse; an all-blank
// line gives "".
std::string trim(const std::string& text) {
    size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return "";
    size_t last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

}  // namespace

// Example: time 1200 and MouseDown 1, 40, 30 give "1200 mouse_down 1 40 30"; Size 800, 600 with c
// = 1 gives "1200 size 800 600 user".
std::string formatJournalLine(uint32_t time, const InputEvent& event) {
    for (const KindName& k : kKinds) {
        if (k.kind != event.kind) continue;
        std::string line = std::to_string(time) + " " + k.name;
        const int values[3] = {event.a, event.b, event.c};
        for (int i = 0; i < k.args; ++i) line += " " + std::to_string(values[i]);
        if (event.kind == EventKind::Size && event.c) line += " user";
        if (event.kind == EventKind::Screenshot) line += " " + event.text;
        return line;
    }
    return std::to_string(time) + " idle";
}

// True only for an event line; start and step lines return false and report through isStart and
// step, and a step outside 0..60000 leaves step unchanged.
bool parseJournalLine(const std::string& raw, uint32_t& time, InputEvent& event, int* step, bool* isStart) {
    if (isStart) *isStart = false;
    std::string line = trim(raw);
    if (line.empty() || line[0] == '#') return false;
    std::istringstream in(line);
    long long value = 0;
    if (line.compare(0, 5, "step ") == 0) {
        std::string word;
        in >> word;
        if (step && readNumber(in, 0, 60000, value)) *step = static_cast<int>(value);
        return false;
    }
    // The full uint32_t range, matching the millisecond clock that wraps at 2^32.
    if (!readNumber(in, 0, 0xFFFFFFFFll, value)) return false;
    time = static_cast<uint32_t>(value);
    std::string name;
    if (!(in >> name)) return false;
    if (name == "start") {
        if (isStart) *isStart = true;
        return false;
    }
    for (const KindName& k : kKinds) {
        if (name != k.name) continue;
        InputEvent e;
        e.kind = k.kind;
        int* values[3] = {&e.a, &e.b, &e.c};
        for (int i = 0; i < k.args; ++i) {
            // Arguments are bounded to plus or minus a million so the cast to int cannot overflow.
            if (!readNumber(in, -1000000, 1000000, value)) return false;
            *values[i] = static_cast<int>(value);
        }
        if (e.kind == EventKind::Size) {
            std::string flag;
            if (in >> flag) {
                if (flag != "user") return false;
                e.c = 1;
            }
        }
        if (e.kind == EventKind::Screenshot) {
            std::string rest;
            // The rest of the line, spaces included, is the path.
            std::getline(in, rest);
            e.text = trim(rest);
            if (e.text.empty()) return false;
        } else {
            std::string extra;
            // Any trailing token marks the line as damaged.
            if (in >> extra) return false;
        }
        // Ranges are checked only after the whole line has parsed.
        if ((e.kind == EventKind::MouseDown || e.kind == EventKind::MouseUp) && e.a != 1 && e.a != 2) return false;
        if (e.kind == EventKind::Char && (e.a < 1 || e.a > 255)) return false;
        if ((e.kind == EventKind::KeyDown || e.kind == EventKind::KeyUp) && (e.a < 0 || e.a > 255)) return false;
        event = e;
        return true;
    }
    return false;
}

EventSource::~EventSource() {
    if (file_) std::fclose(file_);
}

// The clock is fixed here so now() gives the start time written below; step 0 makes a replay take
// every recorded line as one turn.
bool EventSource::record(const std::string& path) {
    if (file_) std::fclose(file_);
    file_ = std::fopen(nativePath(path).c_str(), "w");
    if (!file_) return false;
    mode_ = Mode::Record;
    clock_ = gPlatform().milliseconds();
    clockSet_ = true;
    std::fprintf(file_, "# Tessara input journal\nstep 0\n%u start\n", clock_);
    std::fflush(file_);
    return true;
}

bool EventSource::replay(const std::string& path) {
    std::string text;
    if (!readFile(path, text)) return false;
    // The folder keeps its trailing slash so relative screenshot paths can simply be appended to
    // it.
    std::string native = nativePath(path);
    size_t slash = native.rfind('/');
    replayText(text, slash == std::string::npos ? "" : native.substr(0, slash + 1));
    return true;
}

// Only the first start line sets the clock; blank, comment, step and start lines never count as
// damaged, even when a step number is unreadable.
void EventSource::replayText(const std::string& text, const std::string& folder) {
    mode_ = Mode::Replay;
    folder_ = folder;
    lines_.clear();
    position_ = 0;
    damaged_ = 0;
    step_ = 16;
    clock_ = 0;
    clockSet_ = false;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        uint32_t time = 0;
        InputEvent event;
        bool isStart = false;
        if (parseJournalLine(line, time, event, &step_, &isStart)) {
            lines_.push_back({time, event});
        } else if (isStart) {
            if (!clockSet_) clock_ = time;
            clockSet_ = true;
        } else {
            std::string t = trim(line);
            if (!t.empty() && t[0] != '#' && t.compare(0, 5, "step ") != 0) ++damaged_;
        }
    }
}

uint32_t EventSource::now() {
    if (clockSet_ || mode_ == Mode::Replay) return clock_;
    return gPlatform().milliseconds();
}

// Live mode fixes the clock once per turn; recording writes an idle line for turns without an
// event, so replay sees every turn.
bool EventSource::turn(InputEvent& event) {
    if (mode_ != Mode::Replay) {
        clock_ = gPlatform().milliseconds();
        clockSet_ = true;
        bool got = window_ && window_->poll(event);
        if (mode_ == Mode::Record) {
            InputEvent idle;
            idle.kind = EventKind::Idle;
            write(clock_, got ? event : idle);
        }
        return got;
    }

    // Replaying: the window's own events are drained and ignored.
    InputEvent ignored;
    // Draining keeps the window's queue from growing while the journal drives the loop.
    while (window_ && window_->poll(ignored)) {
    }
    if (position_ >= lines_.size()) return false;
    const Line& line = lines_[position_];
    // Example: clock 1000, step 16, next line at 1100 gives idle turns at 1016, 1032 and so on up
    // to 1096, where the 4 ms left are within step and the next turn takes the line.
    if (step_ > 0 && clockSet_ && line.time > clock_ && line.time - clock_ > static_cast<uint32_t>(step_)) {
        clock_ += static_cast<uint32_t>(step_);
        return false;
    }
    // A line stamped before the clock never moves the clock backwards.
    if (!clockSet_ || line.time > clock_) clock_ = line.time;
    clockSet_ = true;
    ++position_;
    // An idle line uses up a turn without an event.
    if (line.event.kind == EventKind::Idle) return false;
    event = line.event;
    if (event.kind == EventKind::Screenshot && !event.text.empty() && event.text[0] != '/' && event.text[0] != '\\')
        event.text = folder_ + event.text;
    return true;
}

void EventSource::write(uint32_t time, const InputEvent& event) {
    if (!file_) return;
    std::fprintf(file_, "%s\n", formatJournalLine(time, event).c_str());
    // Flushed each turn so a crash still leaves the journal that led to it.
    std::fflush(file_);
}
