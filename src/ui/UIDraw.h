// The few drawing operations the controls need, in the coordinates of the
// control being drawn (the manager's drawing translation is added here).
#pragma once

#include <string>
#include <string_view>

#include "core/Color.h"

class XFont;
class XTexture;

namespace uidraw {

// The texture of a picture file, shared by every control that shows it and
// kept for the whole program (loaded when a device exists).
XTexture* texture(const std::string& name);

// A line of text whose line box has its top-left corner at (x, y); additive
// adds it onto what is below (glows).
void text(XFont* font, float size, float x, float y, std::string_view text, const Color& color, bool additive = false);

// A textured quad with texture coordinates (u0, v0) at the top left and
// (u1, v1) at the bottom right, tinted by the colour. An empty texture name
// draws the quad untextured; a picture that failed to load draws nothing.
void quad(const std::string& texture, float x, float y, float width, float height, float u0, float v0, float u1,
          float v1, const Color& color);

// A panel of the colour with soft edges: the colour's alpha over the box
// (x, y, width, height), fading to nothing over feather around it.
void softPanel(float x, float y, float width, float height, float feather, const Color& color);

}  // namespace uidraw
