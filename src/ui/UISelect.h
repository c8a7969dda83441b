// A selection list: one option shown at a time, stepped with the arrows at its
// ends (or by clicking anywhere when it has none) and with the keys Left,
// Right and Space; every step wraps around and fires event 2.
#pragma once

#include <string>
#include <vector>

#include "ui/UIControl.h"

class UISelect : public UIControl {
public:
    static constexpr const char* kArrowTexture = "textures\\tri.tga";

    // With arrows the list draws a button at each end ("textures\tri.tga").
    // The arrows and the text are drawn in the colour, or in the hot colour
    // (an arrow while the pointer is on it, the text while the list has the focus).
    UISelect(UIEvent* listener, std::string name, float givenWidth, bool arrows, const Color& color,
             const Color& hotColor);

    void addOption(const std::string& text);
    void clearOptions();
    int selectedIndex() const { return index_; }
    // The first option equal to the text, else option 0.
    void selectByText(const std::string& text);
    // Clamped to the options; no event.
    void setIndex(int index);
    // "" when the list is empty.
    std::string selectedText() const;
    const std::vector<std::string>& options() const { return options_; }
    int optionCount() const { return static_cast<int>(options_.size()); }

    bool hasArrows() const { return arrows_; }
    float arrowWidth() const { return arrowWidth_; }
    float textWidth() const { return textWidth_; }
    bool leftHot() const { return leftHot_; }
    bool rightHot() const { return rightHot_; }
    const Color& hotColor() const { return hotColor_; }

    // Steps by +1 or -1 with wrap-around and fires event 2; an empty list never steps.
    bool step(int delta);

    void updateSize() override;
    void rebuild() override { updateSize(); }
    void drawSelf() override;
    bool onMouseMove(float x, float y) override;
    bool onMouseDown(int button, float x, float y) override;
    bool onMouseUp(int button, float x, float y) override;
    bool onKeyDown(int key) override;
    void onMouseLeave() override { leftHot_ = rightHot_ = false; }
    void onFocusLost() override { leftHot_ = rightHot_ = false; }

private:
    std::vector<std::string> options_;
    int index_ = 0;
    bool arrows_;
    float givenWidth_;
    float arrowWidth_ = 0, textWidth_ = 0;
    bool leftHot_ = false, rightHot_ = false;
    Color hotColor_;
};
