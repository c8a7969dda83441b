// The few drawing operations the controls need, in the coordinates of the
// control being drawn (the manager's drawing translation is added here).
#pragma once

#include <string>
#include <string_view>

#include "shell/Color.h"

class XFont;

namespace uidraw {

// A line of text whose line box has its top-left corner at (x, y); additive
// adds it onto what is below (glows).
void text(XFont* font, float size, float x, float y, std::string_view text, const Color& color,
          bool additive = false);

// A textured quad with texture coordinates (u0, v0) at the top left and
// (u1, v1) at the bottom right, tinted by the colour. An empty texture name
// draws the quad untextured.
void quad(const std::string& texture, float x, float y, float width, float height, float u0, float v0, float u1,
          float v1, const Color& color);

}  // namespace uidraw
