// The main menu's emblem: the gold "mesh\tessara.cms" swinging about two axes
// in front of the camera, with a glow of growing, fading copies of its image
// (rendered into a texture when the device offers one, else a prepared blur
// picture) spread over the top third of the screen. With render targets the
// copies are added up in a small target that covers the screen, blurred
// there, and the screen gets the result in one pass: filling the overlapping
// copies at the screen's size cost most of the menu's frame, and the blur
// melts their stepped edges into one glow.
#pragma once

#include "render/Mesh.h"
#include "render/Texture.h"

class Emblem {
public:
    static constexpr int kTargetCopies = 15;
    static constexpr int kPictureCopies = 9;

    // Reads the mesh and names the glow's picture and render target (their
    // device objects come with the device).
    Emblem();

    // The two swing angles bounce between their limits.
    void update(float step);
    // Draws the glow, then the emblem over it, in a 50-degree perspective of
    // the aspect. Leaves the 3D states of the perspective.
    void draw(float aspect);

    bool loaded() const { return mesh_.indexCount() > 0; }
    // Degrees: about the horizontal axis (-10..10) and the vertical one (-25..25).
    float swingX() const { return swingX_.angle; }
    float swingY() const { return swingY_.angle; }
    // The number of glow copies this device gets: 15 from the render target,
    // 9 from the picture, 0 when neither is there.
    int glowCopies() const;

    struct GlowVertex {
        float x, y, z;
        uint32_t diffuse;
        float u, v;
    };
    // The copies as a triangle list, six corners each, in drawing order.
    static int glowGeometry(int copies, float swingXDegrees, float swingYDegrees, GlowVertex* out);

private:
    struct Swing {
        float angle = 0, limit, speed, direction = 1;
        void update(float step);
    };
    void drawMesh();
    // The copies of the image over the screen: added up and blurred in the
    // glow targets first when there are the render target's copies.
    void drawGlow(const XTextureBase& image, int copies);
    // One pass of the blur: from's picture into into, spread across or down.
    void blurInto(XTextureTarget& into, const XTextureTarget& from, bool across);
    // Six corners of a screen-space rectangle (x, y up; v down) as two triangles.
    static void quad(float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1, uint32_t diffuse,
                     GlowVertex* out);

    XMeshVN mesh_;
    XTexture blur_;
    XTextureTarget target_;
    XTextureTarget glowTarget_, blurTarget_;
    Swing swingX_{0, 10.0f, 7.0f, 1}, swingY_{0, 25.0f, 10.0f, 1};
    GlowVertex glow_[kTargetCopies * 6] = {};
};
