// The main menu's emblem: the gold "mesh\tessara.cms" swinging about two axes
// in front of the camera, with a glow of growing, fading copies of its image
// (rendered into a texture when the device offers one, else a prepared blur
// picture) spread over the top third of the screen. With render targets the
// copies are added up in a small target that covers the screen, blurred
// there, and the screen gets the result in one pass: filling the overlapping
// copies at the screen's size cost most of the menu's frame, and the blur
// melts their stepped edges into one glow.
//
// The glow changes only as the emblem turns, slowly: its image, copies and
// blur are drawn again only once the emblem has turned a little since the
// last time (or the screen's shape or the targets changed); between, the
// screen gets the last glow again.
#pragma once

#include "render/Mesh.h"
#include "render/Texture.h"

class Emblem {
public:
    static constexpr int kTargetCopies = 15;
    static constexpr int kPictureCopies = 9;
    // Degrees the emblem turns about either axis before its glow is drawn
    // again: every third frame at 60 a second. The glow of an emblem turned
    // this little differs from the last one by less than a screen pixel.
    static constexpr float kGlowRedrawDegrees = 0.45f;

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
    // How many times the glow's image, copies and blur have been drawn into
    // the render targets.
    int glowRedraws() const { return glowRedraws_; }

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
    // A render target that counts its device textures, so that the glow knows
    // when a device reset has left it empty.
    class Target : public XTextureTarget {
    public:
        explicit Target(int size) : XTextureTarget(size) {}
        void Load() override {
            XTextureTarget::Load();
            ++loads;
        }
        int loads = 0;
    };
    // What the last drawn glow was drawn for.
    struct GlowState {
        bool drawn = false;
        float swingX = 0, swingY = 0, aspect = 0;
        int targetLoads = 0;
        float lowest = 1.0f;  // the lowest row of the screen the copies light
    };

    // Where the emblem stands: turned by the swings, in front of the camera.
    Mat4 world() const;
    // The lowest point of the emblem in its image, as a v (0 at the top, 1 at
    // the bottom), for a perspective of the aspect.
    float imageBottom(float aspect) const;
    void drawMesh();
    // True when the glow in the targets is missing or too far from this frame's.
    bool glowDue(float aspect) const;
    // The copies of the image over the screen. With the render target's
    // copies they are added up and blurred in the glow targets first, when
    // redraw says so; the screen gets the blurred glow either way, over the
    // rows it lights.
    void drawGlow(const XTextureBase& image, int copies, bool redraw, float aspect);
    // The copies into the glow target, blurred across and down; notes the
    // lowest row of the screen they light.
    void redrawGlow(const XTextureBase& image, int copies, float aspect);
    // One pass of the blur: from's picture into into, spread across or down.
    void blurInto(XTextureTarget& into, const XTextureTarget& from, bool across);
    // Six corners of a screen-space rectangle (x, y up; v down) as two triangles.
    static void quad(float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1, uint32_t diffuse,
                     GlowVertex* out);

    XMeshVN mesh_;
    XTexture blur_;
    Target target_;
    Target glowTarget_, blurTarget_;
    Swing swingX_{0, 10.0f, 7.0f, 1}, swingY_{0, 25.0f, 10.0f, 1};
    GlowVertex glow_[kTargetCopies * 6] = {};
    GlowState glowState_;
    int glowRedraws_ = 0;
};
