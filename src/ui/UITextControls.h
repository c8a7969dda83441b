// The controls that show a line of text: a named text field, a hot link and a
// menu item with its pulsing glow.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "ui/UIControl.h"

// Width of the text in pixels with the font at that size (0 without a font).
float scaledTextWidth(const XFont* font, std::string_view text, float size);

// Horizontal alignment keywords of the screen language.
enum UIAlign { kAlignLeft = 0, kAlignRight = 1, kAlignCenter = 2, kAlignTop = 3, kAlignBottom = 4 };

// A text the application can change by name: as wide as the larger of the
// given width and the text, one font size high; the text sits left, right or
// centred in that width.
class UINamedText : public UIControl {
public:
    UINamedText(UIEvent* listener, std::string name, std::string text = {}, float givenWidth = 0,
                int align = kAlignLeft);

    const std::string& text() const { return text_; }
    void setText(const std::string& text);
    int align() const { return align_; }
    float givenWidth() const { return givenWidth_; }
    // A text that wraps breaks between words into lines no wider than the
    // given width (a word wider than it gets a line of its own), one font size
    // apart; the control is as high as its lines.
    void setWraps(bool wraps);
    bool wraps() const { return wraps_; }
    const std::vector<std::string>& lines() const { return lines_; }
    // Where the text (the first line) starts, from the control's left edge.
    float textOffset() const;
    // Where a line of the text starts, from the control's left edge.
    float lineOffset(const std::string& line) const;

    void updateSize() override;
    void rebuild() override { updateSize(); }
    void drawSelf() override;

private:
    std::string text_;
    float givenWidth_;
    int align_;
    bool wraps_ = false;
    std::vector<std::string> lines_;
};

// A clickable text: drawn in its hot colour while the pointer is over it, in
// the disabled colour when disabled; a click fires event 0.
class UIHotLink : public UIControl {
public:
    UIHotLink(UIEvent* listener, std::string name, std::string label, const Color& hotColor);

    const std::string& label() const { return label_; }
    void setLabel(const std::string& label);
    bool hot() const { return hot_; }
    const Color& hotColor() const { return hotColor_; }

    void updateSize() override;
    void rebuild() override { updateSize(); }
    void drawSelf() override;
    void onMouseEnter() override { hot_ = true; }
    void onMouseLeave() override { hot_ = false; }
    bool onMouseDown(int button, float x, float y) override;

private:
    std::string label_;
    Color hotColor_;
    bool hot_ = false;
};

// A menu entry: a tab stop that takes the focus when the pointer enters it and
// fires event 0 on a click or Enter; while focused its glow pulses.
class UIMenuItem : public UIControl {
public:
    UIMenuItem(UIEvent* listener, std::string name, std::string label, const Color& hotColor);

    const std::string& label() const { return label_; }
    void setLabel(const std::string& label);
    const Color& hotColor() const { return hotColor_; }
    // The label's shadow: the colour with alpha 0.2333.
    Color shadowColor() const;
    // The pulse: 0..1, rising (+1) or falling (-1).
    float phase() const { return phase_; }
    int direction() const { return direction_; }
    // Size of the glow around the label and its colour at the current phase.
    float glowSize() const;
    Color glowColor() const;

    void updateSize() override;
    void rebuild() override { updateSize(); }
    void drawSelf() override;
    void onMouseEnter() override { setFocus(); }
    bool onMouseDown(int button, float x, float y) override;
    bool onKeyDown(int key) override;
    void onUpdate(float seconds) override;

private:
    std::string label_;
    Color hotColor_;
    float phase_ = 0;
    int direction_ = 1;
};
