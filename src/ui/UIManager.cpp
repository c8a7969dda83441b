/*
 * Implements the manager's cursor, event dispatch, clipboard and capture release, and returns the
 * manager in force from its service slot.
 */
#include "ui/UIManager.h"

#include "platform/Platform.h"
#include "ui/UIControl.h"

void UIManager::setCursor(int code) {
    // Skipping an unchanged code keeps the cursor object from being reshaped on every mouse move.
    if (code == cursorCode_) return;
    cursorCode_ = code;
    if (cursorObject_) cursorObject_->setShape(code);
}

void UIManager::fireEvent(UIControl* control, int code) {
    UIEvent* listener = control && control->listener() ? control->listener() : defaultListener;
    if (listener) listener->onEvent(code, control);
}

std::string UIManager::clipboard() const { return clipboardText ? clipboardText() : gPlatform().clipboardText(); }

void UIManager::forget(const UIControl* control) {
    if (captured == control) captured = nullptr;
}

UIManager& gUIManager() { return ServiceSlot<UIManager>::get(); }
