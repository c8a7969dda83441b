/*
 * Lays out and draws three text controls, each of which recomputes its size through
 * scaledTextWidth whenever its text, label or wrapping changes. UINamedText splits its text into
 * lines in updateSize and aligns each line within the control's width when drawn. UIHotLink and
 * UIMenuItem size themselves to their label and fire the activated event on a click. While it has
 * the focus, UIMenuItem also moves a phase between 0 and 1 in onUpdate, and drawSelf turns that
 * phase into the size and colour of a six-copy glow around a shadowed label.
 */
#include "ui/UITextControls.h"

#include <algorithm>
#include <cmath>

#include "render/Font.h"
#include "ui/UIDraw.h"
#include "ui/UIManager.h"

float scaledTextWidth(const XFont* font, std::string_view text, float size) {
    return font ? font->textWidth(text) * size : 0.0f;
}

// ---------------------------------------------------------------------------
// UINamedText

UINamedText::UINamedText(UIEvent* listener, std::string name, std::string text, float givenWidth, int align)
    : UIControl(listener, std::move(name)), text_(std::move(text)), givenWidth_(givenWidth), align_(align) {
    updateSize();
}

void UINamedText::setText(const std::string& text) {
    text_ = text;
    updateSize();
}

void UINamedText::setWraps(bool wraps) {
    wraps_ = wraps;
    updateSize();
}

void UINamedText::updateSize() {
    lines_.clear();
    if (wraps_ && givenWidth_ > 0) {
        // Words are taken whole onto the line while they fit.
        const float space = scaledTextWidth(font_, " ", fontSize_);
        std::string line;
        float lineWidth = 0;
        size_t at = 0;
        while (at < text_.size()) {
            // When no space is left, find returns npos and min clamps it to the end, so the last
            // word is still taken; at then passes the end and the loop stops.
            const size_t end = std::min(text_.find(' ', at), text_.size());
            const std::string word = text_.substr(at, end - at);
            at = end + 1;
            // Consecutive spaces give empty words, which are dropped, so a run of spaces collapses
            // to a single space.
            if (word.empty()) continue;
            const float w = scaledTextWidth(font_, word, fontSize_);
            // A line is broken only when it already holds a word, so a word wider than the given
            // width still gets a line of its own.
            if (!line.empty() && lineWidth + space + w > givenWidth_) {
                lines_.push_back(line);
                line.clear();
            }
            lineWidth = line.empty() ? w : lineWidth + space + w;
            line += (line.empty() ? "" : " ") + word;
        }
        // An empty text still yields one empty line, which keeps the control one font size high.
        if (!line.empty() || lines_.empty()) lines_.push_back(line);
    } else {
        lines_.push_back(text_);
    }
    float widest = givenWidth_;
    for (const std::string& line : lines_) widest = std::max(widest, scaledTextWidth(font_, line, fontSize_));
    setSize(widest, fontSize_ * static_cast<float>(lines_.size()));
}

float UINamedText::lineOffset(const std::string& line) const {
    float spare = width() - scaledTextWidth(font_, line, fontSize_);
    // With width 200 and a 120-pixel line, right alignment starts the line at 80 and centring
    // starts it at 40.
    if (align_ == kAlignRight) return spare;
    if (align_ == kAlignCenter) return spare / 2;
    return 0;
}

float UINamedText::textOffset() const { return lineOffset(lines_.empty() ? text_ : lines_.front()); }

void UINamedText::drawSelf() {
    for (size_t i = 0; i < lines_.size(); ++i)
        uidraw::text(font_, fontSize_, lineOffset(lines_[i]), fontSize_ * static_cast<float>(i), lines_[i], color_);
}

// ---------------------------------------------------------------------------
// UIHotLink

UIHotLink::UIHotLink(UIEvent* listener, std::string name, std::string label, const Color& hotColor)
    : UIControl(listener, std::move(name)), label_(std::move(label)), hotColor_(hotColor) {
    cursorCode_ = kCursorClickable;
    updateSize();
}

void UIHotLink::setLabel(const std::string& label) {
    label_ = label;
    updateSize();
}

void UIHotLink::updateSize() { setSize(scaledTextWidth(font_, label_, fontSize_), fontSize_); }

bool UIHotLink::onMouseDown(int button, float x, float y) {
    (void)button;
    (void)x;
    (void)y;
    // A disabled link ignores the click and returns false, leaving the cursor and the listener
    // untouched.
    if (!enabled_) return false;
    gUIManager().setCursor(kCursorClicking);
    fire(kEventActivated);
    return true;
}

void UIHotLink::drawSelf() {
    const Color& c = !enabled_ ? gUIManager().disabledColor : hot_ ? hotColor_ : color_;
    uidraw::text(font_, fontSize_, 0, 0, label_, c);
}

// ---------------------------------------------------------------------------
// UIMenuItem

UIMenuItem::UIMenuItem(UIEvent* listener, std::string name, std::string label, const Color& hotColor)
    : UIControl(listener, std::move(name)), label_(std::move(label)), hotColor_(hotColor) {
    tabStop_ = true;
    cursorCode_ = kCursorClickable;
    updateSize();
}

void UIMenuItem::setLabel(const std::string& label) {
    label_ = label;
    updateSize();
}

void UIMenuItem::updateSize() { setSize(scaledTextWidth(font_, label_, fontSize_), fontSize_); }

Color UIMenuItem::shadowColor() const { return Color(color_.r, color_.g, color_.b, 0.2333f); }

float UIMenuItem::glowSize() const { return (phase_ + 1) * 0.025f * fontSize_; }

Color UIMenuItem::glowColor() const {
    // The factor runs from 0.499 at phase 0 to 0.999 at phase 1, so the glow never fully vanishes
    // and never reaches the full hot colour.
    float k = phase_ * 0.5f + 0.499f;
    return Color(hotColor_.r * k, hotColor_.g * k, hotColor_.b * k, hotColor_.a * k);
}

bool UIMenuItem::onMouseDown(int button, float x, float y) {
    (void)button;
    (void)x;
    (void)y;
    gUIManager().setCursor(kCursorClicking);
    fire(kEventActivated);
    return true;
}

bool UIMenuItem::onKeyDown(int key) {
    if (key == uikey::kEnter) {
        fire(kEventActivated);
        return true;
    }
    return UIControl::onKeyDown(key);
}

void UIMenuItem::onUpdate(float seconds) {
    // Steps that are non-positive, NaN or infinite are ignored, so the phase stays a finite
    // number.
    if (!hasFocus_ || !(seconds > 0) || !std::isfinite(seconds)) return;
    // The phase runs up to 1 and back down to 0, a period of two seconds.
    float p = phase_ + static_cast<float>(direction_) * std::fmod(seconds, 2.0f);
    // Reflects any overshoot at either bound: phase 0.8 rising by 0.5 gives 1.3, which folds to
    // 0.7 with the direction set to falling. The cap of three bounces and the final clamp bound
    // the work.
    for (int bounce = 0; bounce < 3 && (p > 1 || p < 0); ++bounce) {
        if (p > 1) {
            p = 2 - p;
            direction_ = -1;
        } else {
            p = -p;
            direction_ = 1;
        }
    }
    phase_ = p < 0 ? 0 : p > 1 ? 1 : p;
}

void UIMenuItem::drawSelf() {
    uidraw::text(font_, fontSize_, 0, 0, label_, color_);
    float offset = 0.03f * fontSize_;
    // The shadow is drawn after the label, offset down and right by 3% of the font size.
    uidraw::text(font_, fontSize_, offset, offset, label_, shadowColor());
    if (!hasFocus_) return;
    // The glow: the label drawn again around itself, sideways by +-0.87 of the
    // glow size and up and down by half of it.
    float s = glowSize();
    Color glow = glowColor();
    const float around[6][2] = {{0, -s},
                                {0, s},
                                {0.87f * s, -0.5f * s},
                                {0.87f * s, 0.5f * s},
                                {-0.87f * s, -0.5f * s},
                                {-0.87f * s, 0.5f * s}};
    for (const auto& d : around) uidraw::text(font_, fontSize_, d[0], d[1], label_, glow, true);
}
