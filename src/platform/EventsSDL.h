// SDL's events turned into the framework's input events: keys as Windows
// virtual-key codes with the characters Windows makes of them, text as
// ISO-8859-1 characters, the left and right buttons, and the window's size,
// minimising, hiding, restoring and closing. Positions and sizes come out in
// the drawable's pixels. Included only by the native platform and
// its tests.
#pragma once

#include <SDL.h>

#include "platform/Input.h"
#include "platform/WindowScale.h"

// The virtual-key code of an SDL key; 0 for a key the program does not name.
int virtualKey(SDL_Keycode key);

// What the conversion remembers about its window between events.
struct SdlEventState {
    Uint32 windowId = 0;        // window events of other windows are ignored
    int width = 0, height = 0;  // the client size last reported, in drawable pixels
    PixelScale scale;           // window points to drawable pixels (sizes and the pointer)
    bool closeSent = false;     // a close went out for this window's own close request
    bool hidden = false;        // unmapped since it was last shown
};

// Converts one SDL event into none, one or several input events, appended to
// the queue (which coalesces mouse motion).
void convertSdlEvent(const SDL_Event& event, SdlEventState& state, EventQueue& queue);
