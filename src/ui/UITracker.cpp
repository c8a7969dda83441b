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
    // The bar picture carries its own margins: it covers the whole control; the
    // filled part is the same picture cut at the value; the knob, a little
    // taller than the bar, sits centred on the value.
    uidraw::quad(kBarTexture, 0, 0, w, h, 0, 0, 1, 1, color_);
    uidraw::quad(kBarTexture, 0, 0, w * value_, h, 0, 0, value_, 1, fillColor_);
    float side = h + 2 * knobSize_;
    uidraw::quad(kKnobTexture, w * value_ - side / 2, -knobSize_, side, side, 0, 0, 1, 1,
                 hasFocus_ || dragging_ ? hotColor_ : color_);
}
