// Draws a board's scene with the display device: the heap in play with its
// face images (optionally embossed) and the hinted pair's pulsing glow, the
// blank heap of the layout editor, the
// editor's cursor cube, the stencil shadow of the heap, and the sparkles,
// flight trails and spark that follow the tiles. Only tiles with an open face
// turned to the viewer are drawn, and of those only such faces; the faces are
// sent nearest tile first, the whole heap in one draw per pass, each face
// reading its image from a layer of the tileset's array textures.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "board/BoardScene.h"
#include "board/RenderSwitches.h"
#include "board/ShadowOutline.h"
#include "core/Color.h"
#include "render/Texture.h"

class XDevice;

// The face images of a tileset and their grey bump twins, cut from one
// picture into the layers of two array textures: layer i is face image i.
class TileFaces {
public:
    // fileName as the tileset names it ("tilesets\\buddy.jpg"); columns x rows
    // cells, count of them used, the first cell skipped when skipFirst. The
    // faces loaded before are let go first, their textures with them.
    void load(const std::string& fileName, int columns, int rows, int count, bool skipFirst);
    // The face images asked for (the board deals this many, with a device or without).
    int count() const { return count_; }
    // The grid cell of face image 0: 1 when the first cell is skipped.
    int firstCell() const { return cells_ ? cells_->first() : 0; }
    // The arrays of face images and of their bumps; null when nothing is loaded.
    const XTextureBase* faces() const { return cells_ ? cells_->faces() : nullptr; }
    const XTextureBase* bumps() const { return cells_ ? cells_->bumps() : nullptr; }

private:
    std::unique_ptr<XCellTextures> cells_;
    int count_ = 0;
};

// One corner of a drawn face: position and normal in board space, its glow
// (a BGRA colour whose alpha is the glow's strength, 0 for none), the face
// image's coordinates, the bump image's light-shifted ones, and the face
// image (the layer of the arrays; 0 for blank faces).
struct HeapVertex {
    float x, y, z;
    float nx, ny, nz;
    uint32_t glow;
    float u0, v0;
    float u1, v1;
    float layer;
};

class HeapView {
public:
    HeapView();
    ~HeapView();

    // The player's switches (the drawing reads shadow, bumpmap, mipmap and autorotate).
    void setSwitches(const RenderSwitches& switches) { switches_ = switches; }
    const RenderSwitches& switches() const { return switches_; }
    // The tileset's faces (not owned; null: the blank tile texture for every face).
    void setFaces(const TileFaces* faces) { faces_ = faces; }

    // The heap in play: face images, flying tiles, the hinted pair's glow,
    // shadow, sparkles.
    void render(XDevice& device, BoardScene& scene);
    // The heap as blank tiles, with shadow (the layout editor).
    void renderBodies(XDevice& device, BoardScene& scene);
    // One blank cube at a world transform (the editor's cursor), tinted by
    // colour and drawn with alpha blending.
    void renderCursorCube(XDevice& device, const Mat4& world, const Color& colour = kOpaqueWhite);
    // The scene's sparkles alone, over everything drawn so far (depth test and
    // depth writes off): the layout editor's sparkle over its blank heap.
    void renderSparkles(XDevice& device, BoardScene& scene);

    // What the last render drew (tests and benchmarks).
    int tilesDrawn() const { return static_cast<int>(order_.size()); }
    int facesDrawn() const { return faceCount_; }
    int shadowTriangles() const { return outline_.triangleCount(); }
    // Builds the faces of the scene as render would, without drawing (benchmarks).
    void prepare(BoardScene& scene, bool play);
    // The quarter turn of the face images of face direction k under the view.
    int quarterTurn(int k) const { return quarter_[k]; }
    const std::vector<HeapVertex>& vertices() const { return vertices_; }

private:
    // The tiles to draw, nearest first; with play, flying tiles too.
    void collect(BoardScene& scene, bool play);
    // Per face direction: its corners' texture coordinates under the view.
    void orientFaces(const BoardScene& scene, bool play);
    // The face quads in drawing order, each with its image's layer.
    void buildFaces(const BoardScene& scene, bool play);
    // One pass over every face: the face images, or with bump their grey twins.
    void drawFaces(XDevice& device, bool bump);
    // The array the faces read in a pass; null when they are drawn blank.
    const XTextureBase* faceArray(bool bump) const;
    void drawShadow(XDevice& device, BoardScene& scene);
    void drawSparkles(XDevice& device, const BoardScene& scene);

    RenderSwitches switches_;
    const TileFaces* faces_ = nullptr;
    std::unique_ptr<XTexture> tileTexture_;
    std::unique_ptr<XTexture> sparkTexture_;
    Vec3 lastLight_;  // the frame's light direction in camera space

    ShadowOutline outline_;
    const BoardScene* outlineScene_ = nullptr;
    uint64_t outlineHeap_ = ~uint64_t{0};
    bool outlineLit_ = false;
    Mat4 outlineWorld_;

    std::vector<int> order_;
    std::vector<float> distance_;
    int quarter_[6] = {};
    float corner_[6][4][4] = {};  // per face direction and corner: u0, v0, u1, v1
    std::vector<HeapVertex> vertices_;
    bool layered_ = false;  // the vertices carry face images (else: blank faces)
    int faceCount_ = 0;
    // Sprite corners for the sparkles: position and diffuse alpha.
    struct SpriteVertex {
        float x, y, z;
        uint32_t diffuse;
        float u, v;
    };
    std::vector<SpriteVertex> sprites_;
};

// Places the 3D sound listener at the camera, in board space (where the board
// plays its sounds), so that sounds turn with the heap.
void placeSoundListener(const BoardScene& scene);
