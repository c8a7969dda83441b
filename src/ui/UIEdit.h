// Text entry boxes. Typing appends at the end (there is no caret movement);
// Backspace and Left remove the last character; Enter fires event 0; Ctrl+V and
// Shift+Insert paste the clipboard through the same limits as typing. The text
// never runs out of its box: a text wider than the box shows its end, where
// typing goes.
#pragma once

#include <string>

#include "ui/UIControl.h"

class UIEdit : public UIControl {
public:
    static constexpr const char* kBackgroundTexture = "textures\\edit.tga";
    static constexpr float kBlinkSeconds = 0.2f;

    // maxLength 0 means no limit; with background the box draws "textures\edit.tga".
    UIEdit(UIEvent* listener, std::string name, float width, int maxLength, bool background);

    const std::string& text() const { return text_; }
    void setText(const std::string& text) { text_ = text; }
    int length() const { return static_cast<int>(text_.size()); }
    // Which characters typing may add.
    virtual bool acceptsChar(int ch) const { return ch >= 32 && ch <= 255; }

    // Appends the character unless the maximum length is reached, the character
    // is not accepted, or (in a box that does not scroll) the text with it and
    // the caret would reach the width.
    bool typeChar(int ch);
    // Offers the clipboard's text character by character; refused ones are skipped.
    void paste();

    int maxLength() const { return maxLength_; }
    // 0 means no limit.
    void setMaxLength(int maxLength) { maxLength_ = maxLength < 0 ? 0 : maxLength; }
    bool hasBackground() const { return background_; }
    // A box that scrolls takes text up to its maximum length whatever its
    // width, showing the end of it (the layout editor's boxes).
    void setScrolls(bool scrolls) { scrolls_ = scrolls; }
    bool scrolls() const { return scrolls_; }
    // The first character shown: the longest end of the text that fits in
    // the box with the caret, inside the frame's rounded ends.
    size_t shownFrom() const;
    // Where the text starts, from the box's left edge.
    float textInset() const { return background_ ? 0.4f * fontSize_ : 0.0f; }
    bool caretShown() const { return caretShown_; }

    void updateSize() override { height_ = fontSize_; }
    void rebuild() override { updateSize(); }
    void drawSelf() override;
    bool onKeyDown(int key) override;
    bool onChar(int ch) override { return typeChar(ch); }
    bool onMouseDown(int button, float x, float y) override;
    void onUpdate(float seconds) override;

private:
    std::string text_;
    int maxLength_;
    bool background_;
    bool scrolls_ = false;
    float blinkTime_ = 0;
    bool caretShown_ = false;
};

// An entry box for a number: accepts the digits only.
class UIDigitEdit : public UIEdit {
public:
    using UIEdit::UIEdit;
    bool acceptsChar(int ch) const override { return ch >= '0' && ch <= '9'; }
};
