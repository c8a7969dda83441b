/*
 * Maps SDL keycodes, text, mouse buttons and window events onto the framework's input events and
 * pushes them into the queue. convertSdlEvent dispatches on the event type and hands window events
 * to convertWindowEvent. Both read and update the caller's SdlEventState, which must outlive
 * single calls: pushSize compares against the last reported size, hidden makes only a re-showing
 * count, and closeSent keeps SDL_QUIT from sending a second close after a window close. Pointer
 * positions and sizes pass through state.scale on the way in.
 */
#include "platform/EventsSDL.h"

#include "platform/Text.h"

int virtualKey(SDL_Keycode key) {
    // Letters come out upper case whatever the shift state, so SDLK_c gives 'C'; digits keep their
    // own character.
    if (key >= SDLK_a && key <= SDLK_z) return 'A' + (key - SDLK_a);
    if (key >= SDLK_0 && key <= SDLK_9) return '0' + (key - SDLK_0);
    // F1 to F12 map by offset, so SDLK_F3 gives vk::F1 + 2.
    if (key >= SDLK_F1 && key <= SDLK_F12) return vk::F1 + (key - SDLK_F1);
    // SDL numbers keypad 0 after keypad 9, so only 1 to 9 map by offset here (keypad 5 gives
    // vk::Numpad0 + 5) and keypad 0 has its own case below.
    if (key >= SDLK_KP_1 && key <= SDLK_KP_9) return vk::Numpad0 + 1 + (key - SDLK_KP_1);
    switch (key) {
        case SDLK_BACKSPACE:
            return vk::Back;
        case SDLK_TAB:
            return vk::Tab;
        case SDLK_RETURN:
        // Both Enter keys give the same code, as the left and right modifier keys below do.
        case SDLK_KP_ENTER:
            return vk::Return;
        case SDLK_LSHIFT:
        case SDLK_RSHIFT:
            return vk::Shift;
        case SDLK_LCTRL:
        case SDLK_RCTRL:
            return vk::Control;
        case SDLK_LALT:
        case SDLK_RALT:
            return vk::Menu;
        case SDLK_PAUSE:
            return vk::Pause;
        case SDLK_CAPSLOCK:
            return vk::Capital;
        case SDLK_ESCAPE:
            return vk::Escape;
        case SDLK_SPACE:
            return vk::Space;
        case SDLK_PAGEUP:
            return vk::Prior;
        case SDLK_PAGEDOWN:
            return vk::Next;
        case SDLK_END:
            return vk::End;
        case SDLK_HOME:
            return vk::Home;
        case SDLK_LEFT:
            return vk::Left;
        case SDLK_UP:
            return vk::Up;
        case SDLK_RIGHT:
            return vk::Right;
        case SDLK_DOWN:
            return vk::Down;
        case SDLK_PRINTSCREEN:
            return vk::Snapshot;
        case SDLK_INSERT:
            return vk::Insert;
        case SDLK_DELETE:
            return vk::Delete;
        case SDLK_KP_0:
            return vk::Numpad0;
        case SDLK_KP_MULTIPLY:
            return vk::Multiply;
        case SDLK_KP_PLUS:
            return vk::Add;
        case SDLK_KP_MINUS:
            return vk::Subtract;
        case SDLK_KP_PERIOD:
            return vk::Decimal;
        case SDLK_KP_DIVIDE:
            return vk::Divide;
        case SDLK_NUMLOCKCLEAR:
            return vk::NumLock;
        case SDLK_SCROLLLOCK:
            return vk::Scroll;
        case SDLK_SEMICOLON:
            return vk::Oem1;
        case SDLK_EQUALS:
        case SDLK_PLUS:
            return vk::OemPlus;
        case SDLK_COMMA:
            return vk::OemComma;
        case SDLK_MINUS:
            return vk::OemMinus;
        case SDLK_PERIOD:
            return vk::OemPeriod;
        case SDLK_SLASH:
            return vk::Oem2;
        case SDLK_BACKQUOTE:
            return vk::Oem3;
        case SDLK_LEFTBRACKET:
            return vk::Oem4;
        case SDLK_BACKSLASH:
            return vk::Oem5;
        case SDLK_RIGHTBRACKET:
            return vk::Oem6;
        case SDLK_QUOTE:
            return vk::Oem7;
        default:
            // 0 tells the callers to push no event for this key.
            return 0;
    }
}

namespace {

// Arguments a kind does not use stay 0.
InputEvent makeEvent(EventKind kind, int a = 0, int b = 0, int c = 0) { return InputEvent::make(kind, a, b, c); }

void pushSize(SdlEventState& state, EventQueue& queue, int width, int height, bool user) {
    // A size change the user did not make goes out only when it differs from the last size
    // reported. A user resize always goes out, marked with 1 in the third argument. For example,
    // two SIZE_CHANGED events at 800x600 give one Size event.
    if (!user && width == state.width && height == state.height) return;
    state.width = width;
    state.height = height;
    queue.push(makeEvent(EventKind::Size, width, height, user ? 1 : 0));
}

void convertWindowEvent(const SDL_WindowEvent& e, SdlEventState& state, EventQueue& queue) {
    // Events of any other window change neither the state nor the queue.
    if (e.windowID != state.windowId) return;
    switch (e.event) {
        case SDL_WINDOWEVENT_RESIZED:
            // SDL reports window points; they are turned into drawable pixels before being
            // compared and stored.
            pushSize(state, queue, state.scale.toPixelsX(e.data1), state.scale.toPixelsY(e.data2), true);
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            pushSize(state, queue, state.scale.toPixelsX(e.data1), state.scale.toPixelsY(e.data2), false);
            break;
        case SDL_WINDOWEVENT_HIDDEN:
            // Taken off the screen (unmapped): nothing to draw until shown again.
            state.hidden = true;
            queue.push(makeEvent(EventKind::Activate, 0));
            break;
        case SDL_WINDOWEVENT_SHOWN:
            // The first showing is the start, which the program handles itself.
            if (!state.hidden) break;
            state.hidden = false;
            queue.push(makeEvent(EventKind::Activate, 1));
            // Repeats the last reported size, marked as not user-made, so width and height in the
            // state stay as they were.
            queue.push(makeEvent(EventKind::Size, state.width, state.height, 0));
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
            queue.push(makeEvent(EventKind::Activate, 0));
            break;
        case SDL_WINDOWEVENT_RESTORED:
            // Back from the task bar: active again, at the size it had.
            queue.push(makeEvent(EventKind::Activate, 1));
            queue.push(makeEvent(EventKind::Size, state.width, state.height, 0));
            break;
        case SDL_WINDOWEVENT_EXPOSED:
            queue.push(makeEvent(EventKind::Paint));
            break;
        case SDL_WINDOWEVENT_CLOSE:
            queue.push(makeEvent(EventKind::Close));
            // Remembered so the SDL_QUIT that follows sends no second Close.
            state.closeSent = true;
            break;
        default:
            break;
    }
}

}  // namespace

void convertSdlEvent(const SDL_Event& e, SdlEventState& state, EventQueue& queue) {
    switch (e.type) {
        case SDL_KEYDOWN: {
            int key = virtualKey(e.key.keysym.sym);
            if (!key) break;
            queue.push(makeEvent(EventKind::KeyDown, key));
            // The characters Windows makes of keys that type no text.
            SDL_Keymod mod = static_cast<SDL_Keymod>(e.key.keysym.mod);
            // Backspace, Tab, Return and Escape give their own code as a character. Ctrl with a
            // letter gives the control character, Ctrl+A as 1 through Ctrl+Z as 26. With Alt also
            // held, no character goes out.
            if (key == vk::Back || key == vk::Tab || key == vk::Return || key == vk::Escape)
                queue.push(makeEvent(EventKind::Char, key));
            else if ((mod & KMOD_CTRL) && !(mod & KMOD_ALT) && key >= 'A' && key <= 'Z')
                queue.push(makeEvent(EventKind::Char, key - 'A' + 1));
            break;
        }
        case SDL_KEYUP: {
            int key = virtualKey(e.key.keysym.sym);
            // Releases produce no characters.
            if (key) queue.push(makeEvent(EventKind::KeyUp, key));
            break;
        }
        case SDL_TEXTINPUT:
            // Codes under 32 and 127 are dropped; control characters come only from the key-down
            // path above.
            for (char c : utf8ToLatin1(e.text.text)) {
                unsigned char code = static_cast<unsigned char>(c);
                if (code >= 32 && code != 127) queue.push(makeEvent(EventKind::Char, code));
            }
            break;
        case SDL_MOUSEMOTION:
            queue.push(
                makeEvent(EventKind::MouseMove, state.scale.toPixelsX(e.motion.x), state.scale.toPixelsY(e.motion.y)));
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            // Only left (1) and right (2) pass on; a middle or any other button produces nothing.
            int button = e.button.button == SDL_BUTTON_LEFT ? 1 : e.button.button == SDL_BUTTON_RIGHT ? 2 : 0;
            if (!button) break;
            EventKind kind = e.type == SDL_MOUSEBUTTONDOWN ? EventKind::MouseDown : EventKind::MouseUp;
            queue.push(makeEvent(kind, button, state.scale.toPixelsX(e.button.x), state.scale.toPixelsY(e.button.y)));
            break;
        }
        case SDL_WINDOWEVENT:
            convertWindowEvent(e.window, state, queue);
            break;
        case SDL_QUIT:
            // Closing the last window brings both; an interrupt only this one.
            if (!state.closeSent) queue.push(makeEvent(EventKind::Close));
            state.closeSent = false;
            break;
        default:
            break;
    }
}
