#include "ui/UIEdit.h"

#include <cmath>

#include "render/Font.h"
#include "ui/UIDraw.h"
#include "ui/UIManager.h"
#include "ui/UITextControls.h"

UIEdit::UIEdit(UIEvent* listener, std::string name, float width, int maxLength, bool background)
    : UIControl(listener, std::move(name)), maxLength_(maxLength < 0 ? 0 : maxLength), background_(background) {
    tabStop_ = true;
    setSize(width, fontSize_);
}

bool UIEdit::typeChar(int ch) {
    // Characters arrive as bytes; a signed byte counts as its unsigned value.
    if (ch < 0 && ch >= -128) ch += 256;
    if (maxLength_ > 0 && length() >= maxLength_) return false;
    if (!acceptsChar(ch)) return false;
    std::string candidate = text_;
    candidate += static_cast<char>(ch);
    if (!scrolls_ && scaledTextWidth(font_, candidate + '|', fontSize_) >= width() - 2 * textInset()) return false;
    text_ = std::move(candidate);
    return true;
}

void UIEdit::paste() {
    for (char c : gUIManager().clipboard()) typeChar(static_cast<unsigned char>(c));
}

bool UIEdit::onKeyDown(int key) {
    const UIManager& m = gUIManager();
    if (key == uikey::kBackspace || key == uikey::kLeft) {
        if (!text_.empty()) text_.pop_back();
        return true;
    }
    if (key == uikey::kEnter) {
        fire(kEventActivated);
        return true;
    }
    if ((key == uikey::kV && m.isKeyDown(uikey::kControl)) || (key == uikey::kInsert && m.isKeyDown(uikey::kShift))) {
        paste();
        return true;
    }
    return UIControl::onKeyDown(key);
}

bool UIEdit::onMouseDown(int button, float x, float y) {
    (void)button;
    (void)x;
    (void)y;
    // Clicking into the box is how the player picks it for typing.
    setFocus();
    return true;
}

void UIEdit::onUpdate(float seconds) {
    if (!(seconds > 0) || !std::isfinite(seconds)) return;
    // The caret flips every 0.2 s; only the parity of the flips matters.
    double t = std::fmod(static_cast<double>(blinkTime_) + seconds, 2.0 * kBlinkSeconds * 1000.0);
    long flips = static_cast<long>(t / kBlinkSeconds);
    blinkTime_ = static_cast<float>(t - static_cast<double>(flips) * kBlinkSeconds);
    if (flips % 2 != 0) caretShown_ = !caretShown_;
}

size_t UIEdit::shownFrom() const {
    if (!font_) return 0;
    // Room for the caret always, so the text does not shift as it blinks.
    const float room = width() - 2 * textInset();
    float used = font_->charWidth('|') * fontSize_;
    size_t from = text_.size();
    while (from > 0) {
        const float w = font_->charWidth(text_[from - 1]) * fontSize_;
        if (used + w > room) break;
        used += w;
        --from;
    }
    return from;
}

void UIEdit::drawSelf() {
    if (background_) uidraw::quad(kBackgroundTexture, 0, 0, width(), height(), 0, 0, 1, 1, kOpaqueWhite);
    std::string shown = text_.substr(shownFrom());
    if (hasFocus_ && caretShown_) shown += '|';
    // Room between the frame of the box and the text, so the first letter clears
    // the rounded end of the frame.
    uidraw::text(font_, fontSize_, textInset(), 0, shown, color_);
}
