// A slider for a value 0..1: set by clicking or dragging along it and stepped
// by the keys Left and Right (and the characters '-' and '+'); every change of
// the value fires event 0.
#pragma once

#include "ui/UIControl.h"

class UITracker : public UIControl {
public:
    static constexpr const char* kBarTexture = "textures\\tr1.tga";
    static constexpr const char* kKnobTexture = "textures\\tr2.tga";
    static constexpr float kStep = 0.1f;

    // The bar is drawn in color, its filled part in fillColor, the knob in
    // hotColor while the slider has the focus or is dragged.
    UITracker(UIEvent* listener, std::string name, float width, float height, const Color& color,
              const Color& fillColor, const Color& hotColor);

    float value() const { return value_; }
    // Clamped to 0..1; a change is stored and fires event 0.
    void setValue(float value);
    bool dragging() const { return dragging_; }
    float knobSize() const { return knobSize_; }
    const Color& fillColor() const { return fillColor_; }
    const Color& hotColor() const { return hotColor_; }

    void rebuild() override;
    void drawSelf() override;
    bool onMouseMove(float x, float y) override;
    bool onMouseDown(int button, float x, float y) override;
    bool onMouseUp(int button, float x, float y) override;
    bool onKeyDown(int key) override;
    bool onChar(int ch) override;
    void onMouseLeave() override { dragging_ = false; }
    void onFocusLost() override { dragging_ = false; }

private:
    float valueAt(float x) const { return width() > 0 ? x / width() : 0.0f; }

    float value_ = 0;
    float knobSize_ = 0;
    bool dragging_ = false;
    Color fillColor_, hotColor_;
};
