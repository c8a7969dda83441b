// A small isometric renderer of cube tiles, for thumbnails, start-up pictures
// and the icon: each cube shows its top, left and right faces.
#pragma once

#include "paint/Image.h"
#include "paint/Shape.h"

namespace paint {

struct IsoView {
    V2 origin;   // screen position of the top vertex of the cube at grid (0, 0, 0)
    float edge;  // screen length of a cube edge
};

// Draws the cube at grid cell (x right-forward, z left-forward, y up), with the
// faces as given; later calls paint over earlier ones, so draw far cubes first.
void drawCube(Image& dst, const IsoView& view, float gx, float gy, float gz, const Image& top, const Image& left,
              const Image& right);

// A soft elliptical shadow under a set of cubes, from (x0, z0) to (x1, z1) on the ground.
void drawGroundShadow(Image& dst, const IsoView& view, float x0, float z0, float x1, float z1, float strength);

}  // namespace paint
