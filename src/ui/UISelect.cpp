/*
 * Keeps a list of option strings and an index into it, and sizes the control to the widest option
 * plus an arrow button at each end when arrows are on. Mouse and key input both go through step,
 * which wraps the index, plays the manager's click and fires the selection-changed event; setIndex
 * and selectByText move the index without firing. updateSize must run again after the options or
 * font change, because hit tests and drawing read the arrow and text widths it stores.
 */
#include "ui/UISelect.h"

#include <algorithm>

#include "ui/UIDraw.h"
#include "ui/UIManager.h"
#include "ui/UITextControls.h"

UISelect::UISelect(UIEvent* listener, std::string name, float givenWidth, bool arrows, const Color& color,
                   const Color& hotColor)
    : UIControl(listener, std::move(name)), arrows_(arrows), givenWidth_(givenWidth), hotColor_(hotColor) {
    color_ = color;
    tabStop_ = true;
    // Without arrows the whole list is a click target, so the pointer shows as clickable
    // everywhere on it.
    cursorCode_ = arrows ? kCursorNormal : kCursorClickable;
    updateSize();
}

void UISelect::addOption(const std::string& text) {
    options_.push_back(text);
    updateSize();
}

void UISelect::clearOptions() {
    options_.clear();
    index_ = 0;
    updateSize();
}

void UISelect::selectByText(const std::string& text) {
    auto it = std::find(options_.begin(), options_.end(), text);
    setIndex(it == options_.end() ? 0 : static_cast<int>(it - options_.begin()));
}

// On an empty list the upper bound is 0, so the index stays 0; with 3 options, 7 becomes 2 and -1
// becomes 0.
void UISelect::setIndex(int index) { index_ = std::clamp(index, 0, std::max(0, optionCount() - 1)); }

std::string UISelect::selectedText() const {
    return index_ >= 0 && index_ < optionCount() ? options_[static_cast<size_t>(index_)] : std::string();
}

void UISelect::updateSize() {
    float widest = 0;
    for (const std::string& option : options_) widest = std::max(widest, scaledTextWidth(font_, option, fontSize_));
    textWidth_ = std::max(givenWidth_, widest);
    // Each arrow is 0.7 of the font size wide; with size 20 and a 100-pixel text, the control is
    // 100 + 2 * 14 = 128 wide.
    arrowWidth_ = arrows_ ? fontSize_ * 0.7f : 0.0f;
    setSize(textWidth_ + 2 * arrowWidth_, fontSize_);
}

bool UISelect::step(int delta) {
    int count = optionCount();
    if (count == 0) return false;
    // Adding count before the second modulo keeps the result non-negative: index 0 stepped by -1
    // in 3 options gives (-1 % 3 + 3) % 3 = 2.
    index_ = ((index_ + delta) % count + count) % count;
    gUIManager().click();
    fire(kEventSelectionChanged);
    return true;
}

bool UISelect::onMouseMove(float x, float y) {
    (void)y;
    setFocus();
    if (arrows_) {
        leftHot_ = x < arrowWidth_;
        rightHot_ = x > width() - arrowWidth_;
        setCursorCode(leftHot_ || rightHot_ ? kCursorClickable : kCursorNormal);
    } else {
        setCursorCode(kCursorClickable);
    }
    return true;
}

bool UISelect::onMouseDown(int button, float x, float y) {
    (void)button;
    (void)y;
    int delta = 0;
    if (!arrows_)
        delta = 1;
    else if (x < arrowWidth_)
        delta = -1;
    else if (x > width() - arrowWidth_)
        delta = 1;
    // The clicking cursor shows only after a real step, so a click on the text between the arrows
    // does nothing.
    if (delta != 0 && step(delta)) gUIManager().setCursor(kCursorClicking);
    return true;
}

bool UISelect::onMouseUp(int button, float x, float y) {
    (void)button;
    (void)y;
    bool overArrow = arrows_ && (x < arrowWidth_ || x > width() - arrowWidth_);
    setCursorCode(!arrows_ || overArrow ? kCursorClickable : kCursorNormal);
    return true;
}

bool UISelect::onKeyDown(int key) {
    if (key == uikey::kLeft) return step(-1);
    if (key == uikey::kRight || key == uikey::kSpace) return step(1);
    return UIControl::onKeyDown(key);
}

void UISelect::drawSelf() {
    float h = height();
    if (arrows_) {
        // The arrow picture points right; the left button shows it mirrored.
        uidraw::quad(kArrowTexture, 0, 0, arrowWidth_, h, 1, 0, 0, 1, leftHot_ ? hotColor_ : color_);
        uidraw::quad(kArrowTexture, width() - arrowWidth_, 0, arrowWidth_, h, 0, 0, 1, 1,
                     rightHot_ ? hotColor_ : color_);
    }
    std::string shown = selectedText();
    float offset = arrowWidth_ + (textWidth_ - scaledTextWidth(font_, shown, fontSize_)) / 2;
    uidraw::text(font_, fontSize_, offset, 0, shown, hasFocus_ ? hotColor_ : color_);
}
