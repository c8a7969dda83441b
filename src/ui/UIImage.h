// A picture: a quad of the control's size with a texture, tinted by a colour.
// It takes no input.
#pragma once

#include <string>

#include "ui/UIControl.h"

class UIImage : public UIControl {
public:
    UIImage(UIEvent* listener, std::string name, std::string texture, float width, float height, const Color& tint);

    const std::string& texture() const { return texture_; }
    void setTexture(const std::string& texture) { texture_ = texture; }
    const Color& tint() const { return color_; }

    void drawSelf() override;

private:
    std::string texture_;
};
