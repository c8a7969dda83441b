// The UI host both applications show their screens in: the 800 x 600 root
// control that gets the routed pointer (through the screen box), keys and
// characters, and is drawn after the 3D pass. It lends the UI manager the
// application's key state, click sound, default listener and cursor object
// while it lives.
#pragma once

#include <functional>

#include "app/ScreenSpace.h"
#include "ui/UIControl.h"

class UILayout;

class ScreenHost {
public:
    struct Wiring {
        // Whether a key is held (Shift+Tab, Ctrl+V in the controls).
        std::function<bool(int key)> keyState;
        // The interface click of controls that click by themselves; unset: none.
        std::function<void()> clickSound;
        UIEvent* listener = nullptr;
        UICursor* cursor = nullptr;
    };
    explicit ScreenHost(Wiring wiring);
    // Hides the screen shown and takes the application's services back from the UI manager.
    ~ScreenHost();
    ScreenHost(const ScreenHost&) = delete;
    ScreenHost& operator=(const ScreenHost&) = delete;

    // Shows a screen (null: none), instead of the one shown. A screen keeps its
    // focus while hidden; shown again, the focus goes back where it was, or to
    // the screen's first focus the first time.
    void show(UILayout* screen);
    UILayout* shown() const { return shown_; }

    // The window's new size: the box follows it, the root keeps the screens' size.
    void resize(int windowWidth, int windowHeight);
    const ScreenBox& box() const { return box_; }

    // Window coordinates, routed through the box.
    void mouseMove(int x, int y);
    void mouseDown(int button, int x, int y);
    void mouseUp(int button, int x, int y);
    void keyDown(int key) { root_.keyDown(key); }
    void character(int ch) { root_.character(ch); }
    // The control at the end of the focus path (null: none).
    UIControl* focusEnd() { return root_.focusEnd(); }

    void update(float seconds) { root_.update(seconds); }
    // Draws the shown screen, in the box's 2D space (the caller begins it).
    void draw() { root_.draw(); }

private:
    UIControl root_;
    ScreenBox box_;
    UILayout* shown_ = nullptr;
};
