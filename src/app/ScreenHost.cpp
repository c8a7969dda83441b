/*
 * Hosts one screen at a time under a root control sized to the screens' 800 x 600 space. The
 * constructor lends the UI manager the application's key state, click sound, listener and cursor,
 * and the destructor hides the screen before taking them back. Pointer positions pass through the
 * box into that space, and resize refits the box while the root keeps the screens' size.
 */
#include "app/ScreenHost.h"

#include "ui/UILayout.h"
#include "ui/UIManager.h"

ScreenHost::ScreenHost(Wiring wiring) {
    root_.setSize(kScreenWidth, kScreenHeight);
    UIManager& ui = gUIManager();
    ui.keyState = std::move(wiring.keyState);
    ui.clickSound = std::move(wiring.clickSound);
    ui.defaultListener = wiring.listener;
    ui.setCursorObject(wiring.cursor);
}

ScreenHost::~ScreenHost() {
    // The screen is detached while the manager still holds the application's services.
    show(nullptr);
    UIManager& ui = gUIManager();
    ui.keyState = nullptr;
    ui.clickSound = nullptr;
    ui.defaultListener = nullptr;
    ui.setCursorObject(nullptr);
}

void ScreenHost::show(UILayout* screen) {
    if (shown_) root_.removeChild(shown_);
    shown_ = screen;
    if (!shown_) return;
    root_.addChild(shown_);
    // A screen takes its first focus while arranged, before it has a host: the
    // host's focus path must lead to it.
    if (shown_->focusEnd() != shown_)
        root_.setFocusedChild(shown_);
    else if (UIControl* focus = shown_->initialFocus())
        focus->setFocus();
}

void ScreenHost::resize(int windowWidth, int windowHeight) {
    box_.resize(windowWidth, windowHeight);
    root_.setSize(kScreenWidth, kScreenHeight);
}

void ScreenHost::mouseMove(int x, int y) { root_.mouseMove(box_.x(x), box_.y(y)); }

void ScreenHost::mouseDown(int button, int x, int y) { root_.mouseDown(button, box_.x(x), box_.y(y)); }

void ScreenHost::mouseUp(int button, int x, int y) { root_.mouseUp(button, box_.x(x), box_.y(y)); }
