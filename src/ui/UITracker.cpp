#include "ui/UITracker.h"

#include <cmath>

#include "ui/UIDraw.h"

UITracker::UITracker(UIEvent* listener, std::string name, float width, float height, const Color& color,
                     const Color& fillColor, const Color& hotColor)
    : UIControl(listener, std::move(name)), fillColor_(fillColor), hotColor_(hotColor) {
    tabStop_ = true;
    cursorCode_ = kCursorClickable;
    color_ = color;
    setSize(width, height);
    rebuild();
}

void UITracker::rebuild() { knobSize_ = height() * 0.15f; }

void UITracker::setValue(float value) {
    if (std::isnan(value)) value = 0;
    value = value < 0 ? 0 : value > 1 ? 1 : value;
    if (value != value_) {
        value_ = value;
        fire(kEventActivated);
    }
    rebuild();
}

bool UITracker::onMouseDown(int button, float x, float y) {
    (void)button;
    (void)y;
    setValue(valueAt(x));
    dragging_ = true;
    return true;
}

bool UITracker::onMouseUp(int button, float x, float y) {
    (void)button;
    (void)y;
    // Only the end of a drag that began on the slider moves it.
    if (dragging_) setValue(valueAt(x));
    dragging_ = false;
    return true;
}

bool UITracker::onMouseMove(float x, float y) {
    (void)y;
    setFocus();
    if (dragging_) setValue(valueAt(x));
    return true;
}

bool UITracker::onKeyDown(int key) {
    if (key == uikey::kLeft) {
        setValue(value_ - kStep);
        return true;
    }
    if (key == uikey::kRight) {
        setValue(value_ + kStep);
        return true;
    }
    return UIControl::onKeyDown(key);
}

bool UITracker::onChar(int ch) {
    if (ch == '-') {
        setValue(value_ - kStep);
        return true;
    }
    if (ch == '+') {
        setValue(value_ + kStep);
        return true;
    }
    return false;
}

void UITracker::drawSelf() {
    float w = width(), h = height();
    // The bar across the whole width, its filled part up to the value, and the
    // knob centred on the value.
    float barTop = h * 0.35f, barHeight = h * 0.3f;
    uidraw::quad(kBarTexture, 0, barTop, w, barHeight, 0, 0, 1, 1, color_);
    uidraw::quad(kBarTexture, 0, barTop, w * value_, barHeight, 0, 0, value_, 1, fillColor_);
    float knobWidth = knobSize_ * 2;
    uidraw::quad(kKnobTexture, w * value_ - knobWidth / 2, 0, knobWidth, h, 0, 0, 1, 1,
                 hasFocus_ || dragging_ ? hotColor_ : color_);
}
