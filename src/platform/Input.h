// Input as one kind of event: the window system's messages turned into the
// operations the application framework dispatches. Keys are Windows
// virtual-key codes, characters ISO-8859-1 codes, positions client pixels.
#pragma once

#include <cstdint>
#include <deque>
#include <string>

enum class EventKind {
    None,
    KeyDown,     // a = virtual-key code (also for auto-repeat)
    KeyUp,       // a = virtual-key code
    Char,        // a = character code 1..255
    MouseMove,   // a = x, b = y
    MouseDown,   // a = button (1 left, 2 right), b = x, c = y
    MouseUp,     // a = button, b = x, c = y
    Size,        // a = client width, b = client height, c = 1 when the user dragged the frame
    Activate,    // a = 1 restored, 0 minimised
    Paint,       // the window needs drawing again
    Close,       // the user asked to close the window
    Idle,        // journal only: a turn of the main loop without an event
    Screenshot,  // journal only: save the next frame as PNG to text
};

struct InputEvent {
    EventKind kind = EventKind::None;
    int a = 0, b = 0, c = 0;
    std::string text;

    // An event of a kind with its arguments (no text).
    static InputEvent make(EventKind kind, int a = 0, int b = 0, int c = 0) {
        InputEvent e;
        e.kind = kind;
        e.a = a;
        e.b = b;
        e.c = c;
        return e;
    }

    bool operator==(const InputEvent& o) const {
        return kind == o.kind && a == o.a && b == o.b && c == o.c && text == o.text;
    }
};

// Virtual-key codes the program names.
namespace vk {
enum : int {
    Back = 8,
    Tab = 9,
    Return = 13,
    Shift = 16,
    Control = 17,
    Menu = 18,
    Pause = 19,
    Capital = 20,
    Escape = 27,
    Space = 32,
    Prior = 33,
    Next = 34,
    End = 35,
    Home = 36,
    Left = 37,
    Up = 38,
    Right = 39,
    Down = 40,
    Snapshot = 44,
    Insert = 45,
    Delete = 46,
    Numpad0 = 96,
    Multiply = 106,
    Add = 107,
    Subtract = 109,
    Decimal = 110,
    Divide = 111,
    F1 = 112,
    F2 = 113,
    F3 = 114,
    F4 = 115,
    F5 = 116,
    F6 = 117,
    F7 = 118,
    F8 = 119,
    F9 = 120,
    F10 = 121,
    F11 = 122,
    F12 = 123,
    NumLock = 144,
    Scroll = 145,
    Oem1 = 186,
    OemPlus = 187,
    OemComma = 188,
    OemMinus = 189,
    OemPeriod = 190,
    Oem2 = 191,
    Oem3 = 192,
    Oem4 = 219,
    Oem5 = 220,
    Oem6 = 221,
    Oem7 = 222,
};
}

// Events waiting for the main loop. Mouse motion is coalesced: a move pushed
// right after another replaces it, so one move per turn carries the latest
// position and the loop never lags behind the pointer.
class EventQueue {
public:
    void push(const InputEvent& event);
    bool pop(InputEvent& event);
    bool empty() const { return events_.empty(); }
    size_t size() const { return events_.size(); }
    void clear() { events_.clear(); }

private:
    std::deque<InputEvent> events_;
};

// The client size that keeps the ratio aspect (width / height) after the user
// dragged the frame from oldW x oldH to newW x newH: a horizontal drag moves
// the height along, a vertical one the width, and a corner follows the width
// when newH * aspect <= newW, else the height. Lengths are truncated.
void keepAspect(int oldW, int oldH, int newW, int newH, float aspect, int& width, int& height);
