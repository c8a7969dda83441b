// The conversion of SDL's events into the framework's input events, fed with
// events the test builds: keys with the characters Windows makes of them, text
// as ISO-8859-1, buttons, and the window's size, minimising, restoring and
// closing. Needs no display.
#include <gtest/gtest.h>

#include <vector>

#include "platform/EventsSDL.h"

namespace {

// The window id the conversion state is given; events stamped with any other id, such as kWindow +
// 1 in the table, are expected to produce nothing.
constexpr Uint32 kWindow = 7;

// Builds a keyboard event from zero so every field not set here (scancode, repeat, timestamp) is
// zero and cannot change the outcome.
SDL_Event key(Uint32 type, SDL_Keycode sym, Uint16 mod = KMOD_NONE) {
    SDL_Event e{};
    e.type = type;
    e.key.windowID = kWindow;
    e.key.keysym.sym = sym;
    e.key.keysym.mod = mod;
    return e;
}

SDL_Event down(SDL_Keycode sym, Uint16 mod = KMOD_NONE) { return key(SDL_KEYDOWN, sym, mod); }

// SDL_strlcpy cuts the text to the event's fixed buffer and always ends it with NUL; every string
// the cases pass fits.
SDL_Event text(const char* utf8) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    e.text.windowID = kWindow;
    SDL_strlcpy(e.text.text, utf8, sizeof e.text.text);
    return e;
}

// Coordinates are in window points; with a scale set they are expected to come out in drawable
// pixels.
SDL_Event button(Uint32 type, Uint8 which, int x, int y) {
    SDL_Event e{};
    e.type = type;
    e.button.windowID = kWindow;
    e.button.button = which;
    e.button.x = x;
    e.button.y = y;
    return e;
}

// data1 and data2 carry the new width and height for the size events; the id defaults to the
// converted window, and another id checks the filter.
SDL_Event window(Uint8 event, int data1 = 0, int data2 = 0, Uint32 id = kWindow) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = id;
    e.window.event = event;
    e.window.data1 = data1;
    e.window.data2 = data2;
    return e;
}

// A quit carries no window id; alone it is expected to give Close, but right after a window close
// it adds nothing more.
SDL_Event quit() {
    SDL_Event e{};
    e.type = SDL_QUIT;
    return e;
}

// Fields left out stay 0, matching what the conversion leaves in events that use fewer than three
// values, so whole events compare equal.
InputEvent ev(EventKind kind, int a = 0, int b = 0, int c = 0) { return InputEvent::make(kind, a, b, c); }

// Prints the kind as its number and the three fields, so a failed comparison shows what actually
// came out.
std::string describe(const InputEvent& e) {
    return std::to_string(static_cast<int>(e.kind)) + "(" + std::to_string(e.a) + "," + std::to_string(e.b) + "," +
           std::to_string(e.c) + ")";
}

std::string describe(const std::vector<InputEvent>& events) {
    std::string out;
    for (const InputEvent& e : events) out += describe(e) + " ";
    return out;
}

// Each case lists the SDL events fed in order and the exact framework events expected, order
// included; an empty list means the input is to be ignored.
TEST(SdlEvents, EachEventBecomesWhatTheFrameworkExpects) {
    struct Case {
        const char* what;
        std::vector<SDL_Event> in;
        std::vector<InputEvent> out;
    } cases[] = {
        {"Enter types a carriage return", {down(SDLK_RETURN)}, {ev(EventKind::KeyDown, 13), ev(EventKind::Char, 13)}},
        {"the keypad's Enter too", {down(SDLK_KP_ENTER)}, {ev(EventKind::KeyDown, 13), ev(EventKind::Char, 13)}},
        {"Backspace", {down(SDLK_BACKSPACE)}, {ev(EventKind::KeyDown, 8), ev(EventKind::Char, 8)}},
        {"Tab", {down(SDLK_TAB)}, {ev(EventKind::KeyDown, 9), ev(EventKind::Char, 9)}},
        {"Escape", {down(SDLK_ESCAPE)}, {ev(EventKind::KeyDown, 27), ev(EventKind::Char, 27)}},
        {"a released key", {key(SDL_KEYUP, SDLK_ESCAPE)}, {ev(EventKind::KeyUp, 27)}},
        {"arrows type nothing",
         {down(SDLK_LEFT), down(SDLK_UP), down(SDLK_RIGHT), down(SDLK_DOWN)},
         {ev(EventKind::KeyDown, 37), ev(EventKind::KeyDown, 38), ev(EventKind::KeyDown, 39),
          ev(EventKind::KeyDown, 40)}},
        {"both Shifts and both Ctrls",
         {down(SDLK_LSHIFT), down(SDLK_RSHIFT), down(SDLK_LCTRL), down(SDLK_RCTRL)},
         {ev(EventKind::KeyDown, 16), ev(EventKind::KeyDown, 16), ev(EventKind::KeyDown, 17),
          ev(EventKind::KeyDown, 17)}},
        {"a letter's character comes from the text, not the key", {down(SDLK_a)}, {ev(EventKind::KeyDown, 65)}},
        {"Ctrl+letter types the control character",
         {down(SDLK_a, KMOD_LCTRL), down(SDLK_z, KMOD_RCTRL), down(SDLK_v, KMOD_LCTRL | KMOD_LSHIFT)},
         {ev(EventKind::KeyDown, 65), ev(EventKind::Char, 1), ev(EventKind::KeyDown, 90), ev(EventKind::Char, 26),
          ev(EventKind::KeyDown, 86), ev(EventKind::Char, 22)}},
        {"Ctrl+Alt (AltGr) types through the text instead",
         {down(SDLK_q, KMOD_LCTRL | KMOD_LALT)},
         {ev(EventKind::KeyDown, 81)}},
        {"a function key", {down(SDLK_F10)}, {ev(EventKind::KeyDown, 121)}},
        {"a key the program does not name", {down(SDLK_MENU)}, {}},
        {"UTF-8 text arrives as ISO-8859-1; what does not fit is dropped",
         {text("a\xC3\xA9\xE2\x82\xAC\xC3\x9F")},
         {ev(EventKind::Char, 'a'), ev(EventKind::Char, 0xE9), ev(EventKind::Char, 0xDF)}},
        {"control characters in text are dropped", {text("\t\x7F")}, {}},
        {"the right button",
         {button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 5, 6), button(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, 7, 8)},
         {ev(EventKind::MouseDown, 2, 5, 6), ev(EventKind::MouseUp, 2, 7, 8)}},
        {"the left button", {button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 1, 2)}, {ev(EventKind::MouseDown, 1, 1, 2)}},
        {"the middle button is not handled", {button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_MIDDLE, 1, 2)}, {}},
        {"minimise and restore, at the size the window had",
         {window(SDL_WINDOWEVENT_MINIMIZED), window(SDL_WINDOWEVENT_RESTORED)},
         {ev(EventKind::Activate, 0), ev(EventKind::Activate, 1), ev(EventKind::Size, 800, 600, 0)}},
        {"a size change: only a new size, and a drag marked as the user's",
         {window(SDL_WINDOWEVENT_SIZE_CHANGED, 800, 600), window(SDL_WINDOWEVENT_RESIZED, 1000, 750),
          window(SDL_WINDOWEVENT_SIZE_CHANGED, 1000, 750), window(SDL_WINDOWEVENT_RESTORED)},
         {ev(EventKind::Size, 1000, 750, 1), ev(EventKind::Activate, 1), ev(EventKind::Size, 1000, 750, 0)}},
        {"another window's events", {window(SDL_WINDOWEVENT_MINIMIZED, 0, 0, kWindow + 1)}, {}},
        {"unmapped and mapped again: nothing to draw in between",
         {window(SDL_WINDOWEVENT_HIDDEN), window(SDL_WINDOWEVENT_SHOWN)},
         {ev(EventKind::Activate, 0), ev(EventKind::Activate, 1), ev(EventKind::Size, 800, 600, 0)}},
        {"the first showing is the start's own", {window(SDL_WINDOWEVENT_SHOWN)}, {}},
        {"closing the window and the quit after it make one close",
         {window(SDL_WINDOWEVENT_CLOSE), quit()},
         {ev(EventKind::Close)}},
        {"an interrupt alone closes", {quit()}, {ev(EventKind::Close)}},
        {"exposing asks for a frame", {window(SDL_WINDOWEVENT_EXPOSED)}, {ev(EventKind::Paint)}},
    };
    // Each case gets a fresh state and queue, so nothing carries over; e.g. SHOWN alone gives
    // nothing, while HIDDEN then SHOWN gives Activate 0, Activate 1 and a Size.
    for (const Case& c : cases) {
        SdlEventState state;
        state.windowId = kWindow;
        // The restore cases expect Size 800, 600, 0 from these fields, while the size-change case
        // expects 1000, 750 after its events updated them.
        state.width = 800;
        state.height = 600;
        EventQueue queue;
        // All of a case's events are converted before the queue is read, so pairs such as close
        // followed by quit can merge into a single Close.
        for (const SDL_Event& e : c.in) convertSdlEvent(e, state, queue);
        std::vector<InputEvent> out;
        InputEvent e;
        while (queue.pop(e)) out.push_back(e);
        // The message names the case and lists the events produced, in the format of describe.
        EXPECT_EQ(out, c.out) << c.what << ": " << describe(out);
    }
}

// On a high-density display (drawable twice the window's points) the pointer
// and the window's sizes arrive in drawable pixels.
TEST(SdlEvents, PointsBecomeDrawablePixels) {
    // Width and height are already in drawable pixels; the scale pairs 800 x 600 points with 1600
    // x 1200 pixels, a factor of two on each axis.
    SdlEventState state;
    state.windowId = kWindow;
    state.width = 1600;
    state.height = 1200;
    state.scale = {800, 600, 1600, 1200};
    EventQueue queue;
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.windowID = kWindow;
    // Point (399, 10) is expected as pixel (798, 20).
    motion.motion.x = 399;
    motion.motion.y = 10;
    // The button at x 799, y 300 is expected at 1598, 600, and a drag to 1000 x 750 points as Size
    // 2000, 1500 marked 1 as the user's.
    for (const SDL_Event& e : {motion, button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 800 - 1, 300),
                               window(SDL_WINDOWEVENT_RESIZED, 1000, 750)})
        convertSdlEvent(e, state, queue);
    std::vector<InputEvent> out;
    InputEvent e;
    while (queue.pop(e)) out.push_back(e);
    // Movement has no button, so its third value stays 0.
    const std::vector<InputEvent> expected = {ev(EventKind::MouseMove, 798, 20), ev(EventKind::MouseDown, 1, 1598, 600),
                                              ev(EventKind::Size, 2000, 1500, 1)};
    EXPECT_EQ(out, expected) << describe(out);
}

}  // namespace
