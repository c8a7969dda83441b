/*
 * Keeps the tint as the control's colour and draws the whole texture (coordinates 0 to 1)
 * stretched over the control's box.
 */
#include "ui/UIImage.h"

#include "ui/UIDraw.h"

UIImage::UIImage(UIEvent* listener, std::string name, std::string texture, float width, float height, const Color& tint)
    : UIControl(listener, std::move(name)), texture_(std::move(texture)) {
    color_ = tint;
    setSize(width, height);
}

void UIImage::drawSelf() { uidraw::quad(texture_, 0, 0, width(), height(), 0, 0, 1, 1, color_); }
