// The process-wide state the controls share: the shown cursor, the last mouse
// point, the captured control, the default listener, the drawing translation,
// and the few services the application lends the controls (keyboard state,
// clipboard, interface click, screen size).
#pragma once

#include <functional>
#include <string>

#include "core/Color.h"
#include "core/Service.h"

class UIControl;
class UIEvent;

// The application's cursor object: shows the shape for a cursor code (0 normal,
// 2 over something clickable, 3 while clicking).
class UICursor {
public:
    virtual ~UICursor() = default;
    virtual void setShape(int code) = 0;
};

class UIManager {
public:
    // Shows the cursor for the code when it differs from the one shown.
    void setCursor(int code);
    int cursor() const { return cursorCode_; }
    void setCursorObject(UICursor* cursor) { cursorObject_ = cursor; }

    // Calls onEvent on the control's listener, else on the default listener;
    // with neither nothing happens.
    void fireEvent(UIControl* control, int code);
    UIEvent* defaultListener = nullptr;

    // The last mouse point the root of a control tree received.
    float mouseX = 0, mouseY = 0;
    // The control that alone gets the mouse (showCaptured), or none.
    UIControl* captured = nullptr;

    // The drawing translation: the screen position of the control being drawn.
    float drawX = 0, drawY = 0;

    // Whether a key (virtual-key code) is held; the application points this at
    // its key table. Unset means no key is held.
    std::function<bool(int key)> keyState;
    bool isKeyDown(int key) const { return keyState && keyState(key); }

    // The clipboard's text (8-bit), "" when it holds none. Unset, the
    // platform's clipboard is read.
    std::function<std::string()> clipboardText;
    std::string clipboard() const;

    // Played when a control clicks by itself (a selection list stepping); the
    // game points it at its interface sound.
    std::function<void()> clickSound;
    void click() const {
        if (clickSound) clickSound();
    }

    // The size screens are arranged for, in pixels (the screen space of the
    // UI: 800 x 600 unless the application says otherwise).
    float screenWidth = 800.0f, screenHeight = 600.0f;

    // Colour of disabled controls' text.
    Color disabledColor{0.5f, 0.5f, 0.5f, 0.8f};

    // A control being destroyed or hidden must no longer be referenced.
    void forget(const UIControl* control);

private:
    int cursorCode_ = 0;
    UICursor* cursorObject_ = nullptr;
};

// The manager in force: the program's own, or the one a test put in force with
// ScopedService<ServiceSlot<UIManager>, UIManager>.
UIManager& gUIManager();
