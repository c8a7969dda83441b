// The heap on the display device: visible faces gathered nearest tile first,
// drawn in one or two passes of one draw each (the face image is a layer of an
// array texture, named per vertex); then the shadow volume into the stencil
// buffer and the sparkles as glowing stars.
#include "app/HeapView.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "render/Device.h"
#include "sound/Sound.h"

using namespace gpu;

namespace {

// Face corners carry their glow as the vertex colour (drawn with RS::VertexGlow)
// and their face image as the layer.
constexpr uint32_t kHeapFvf = FvfXyz | FvfNormal | FvfDiffuse | FvfTex2 | FvfLayer;
constexpr uint32_t kSpriteFvf = FvfXyz | FvfDiffuse | FvfTex1;

// The frame's light as the device sets it, for work done without a device.
const Vec3 kDefaultLight = normalize(Vec3(-0.3f, -0.7f, 1.0f));

// Per face direction: the direction that is "right" and the one that is "up"
// on the face for a viewer in front of it, with the heap unturned.
struct FaceAxes {
    Vec3 right, up;
};
const FaceAxes kFaceAxes[kFaceCount] = {
    {{-1, 0, 0}, {0, 1, 0}},  // +Z, seen from behind
    {{0, 0, 1}, {0, 1, 0}},   // +X
    {{0, 0, -1}, {0, 1, 0}},  // -X
    {{1, 0, 0}, {0, 0, 1}},   // +Y, seen from above
    {{-1, 0, 0}, {0, 0, 1}},  // -Y, seen from below
    {{1, 0, 0}, {0, 1, 0}},   // -Z, facing the unturned viewer
};

// The corners of a face in drawing order (clockwise to its viewer), as
// multiples of right and up.
const float kCornerSigns[4][2] = {{-1, -1}, {-1, 1}, {1, 1}, {1, -1}};

// The two triangles of a quad.
const int kQuadCorners[6] = {0, 1, 2, 0, 2, 3};

// Cube corners for the sparkle stars, in an order that spreads the newest
// stars over the tile.
const float kStarCorners[8][3] = {{1, 1, -1},  {-1, -1, -1}, {1, -1, 1},  {-1, 1, 1},
                                  {-1, 1, -1}, {1, -1, -1},  {-1, -1, 1}, {1, 1, 1}};

// The frame's light direction, or the default one without a device.
Vec3 frameLight(XDevice* device) {
    if (device && device->hasGpu()) {
        Vec3 d = device->gpu().light().direction;
        if (length(d) > 0) return normalize(d);
    }
    return kDefaultLight;
}

// The hint's glow on a face: the sparkles' hint blue, lightened so that it
// shows on the ivory faces, at the scene's pulsing strength.
uint32_t hintGlowColour(float strength) {
    const uint32_t a = static_cast<uint32_t>(std::clamp(strength, 0.0f, 1.0f) * 0.8f * 255.0f);
    return a << 24 | 0x30A8FFu;  // red 0.19, green 0.66, blue 1
}

uint32_t alphaOnly(float alpha) {
    const uint32_t a = static_cast<uint32_t>(std::clamp(alpha, 0.0f, 1.0f) * 255.0f);
    return a << 24 | 0xFFFFFFu;
}

Material whiteMaterial() {
    Material m;
    m.diffuse = m.ambient = m.specular = kOpaqueWhite;
    m.emissive = Color(0, 0, 0, 1);
    m.power = 0.2f;
    return m;
}

Material glowMaterial(const Color& emissive) {
    Material m;
    m.diffuse = m.ambient = m.specular = Color(0, 0, 0, 1);
    m.emissive = emissive;
    return m;
}

}  // namespace

// ---- tile faces

void TileFaces::load(const std::string& fileName, int columns, int rows, int count, bool skipFirst) {
    // The old arrays go before the new picture is read, so the two never meet in memory.
    cells_.reset();
    count_ = 0;
    if (columns <= 0 || rows <= 0 || count <= 0) return;
    count_ = count;
    cells_ = std::make_unique<XCellTextures>(fileName, columns, rows, skipFirst ? 1 : 0, count);
}

// ---- the view

HeapView::HeapView()
    : tileTexture_(std::make_unique<XTexture>("textures\\tile.jpg")),
      sparkTexture_(std::make_unique<XTexture>("textures\\spark.jpg")),
      lastLight_(kDefaultLight) {}

HeapView::~HeapView() = default;

void HeapView::collect(BoardScene& scene, bool play) {
    const Board& board = scene.board();
    order_.clear();
    distance_.resize(board.tileCount());
    const Vec3 eye = scene.worldInverse().transformPoint(Vec3());
    for (int t = 0; t < board.tileCount(); ++t) {
        if (!board.tile(t).removed) {
            const TileView& view = scene.view(t);
            if (!view.visibleFree) continue;
            distance_[t] = view.eyeDistance;
            order_.push_back(t);
        }
    }
    if (play) {
        for (const Flight& flight : scene.flights()) {
            const int t = flight.tile;
            if (flight.timeLeft < 0 || !board.tile(t).removed) continue;
            scene.refreshFacing(t);
            distance_[t] = length(eye - scene.view(t).position);
            order_.push_back(t);
        }
    }
    // Nearest first, so that the depth test turns away what lies behind.
    std::sort(order_.begin(), order_.end(), [this](int a, int b) { return distance_[a] < distance_[b]; });
}

void HeapView::orientFaces(const BoardScene& scene, bool play) {
    const Mat4& inverse = scene.worldInverse();
    Vec3 up = inverse.transformVector(Vec3(0, 1, 0));
    up = length(up) > 0 ? normalize(up) : Vec3(0, 1, 0);
    Vec3 light = inverse.transformVector(lastLight_);
    light = length(light) > 0 ? normalize(light) : Vec3();
    for (int k = 0; k < kFaceCount; ++k) {
        // The four quarter turns of the image's axes on the face.
        const Vec3 r = kFaceAxes[k].right, u = kFaceAxes[k].up;
        const Vec3 rights[4] = {r, u * -1.0f, r * -1.0f, u};
        const Vec3 ups[4] = {u, r, u * -1.0f, r * -1.0f};
        int q = 0;
        if (play && switches_.autorotate) {
            // The turn whose image top points most nearly up the screen.
            float best = -2.0f;
            for (int i = 0; i < 4; ++i) {
                const float along = dot(ups[i], up);
                if (along > best) best = along, q = i;
            }
        }
        quarter_[k] = q;
        // The bump image is read a little towards the light along the face.
        const float du = 0.025f * dot(light, rights[q]);
        const float dv = -0.025f * dot(light, ups[q]);
        for (int c = 0; c < 4; ++c) {
            const Vec3 p = r * kCornerSigns[c][0] + u * kCornerSigns[c][1];
            const float tu = 0.5f + 0.5f * dot(p, rights[q]);
            const float tv = 0.5f - 0.5f * dot(p, ups[q]);
            corner_[k][c][0] = tu;
            corner_[k][c][1] = tv;
            corner_[k][c][2] = tu + du;
            corner_[k][c][3] = tv + dv;
        }
    }
}

void HeapView::buildFaces(const BoardScene& scene, bool play) {
    const Board& board = scene.board();
    const int images = (play && faces_) ? faces_->count() : 0;
    layered_ = images > 0;
    vertices_.clear();
    TilePair hinted;
    const bool hint = play && scene.hintedPair(hinted);
    const uint32_t glow = hint ? hintGlowColour(scene.hintGlow()) : 0;
    for (int t : order_) {
        const BoardTile& tile = board.tile(t);
        const TileView& view = scene.view(t);
        const bool flying = tile.removed;
        const uint32_t tileGlow = hint && (t == hinted.first || t == hinted.second) ? glow : 0;
        for (int k = 0; k < kFaceCount; ++k) {
            if (!view.facing[k] || !(tile.open[k] || flying)) continue;
            int image = images > 0 ? tile.face[k] % images : 0;
            if (image < 0) image += images;
            const float layer = static_cast<float>(image);
            const Vec3 n = faceVector(k);
            const Vec3 r = kFaceAxes[k].right, u = kFaceAxes[k].up;
            HeapVertex corners[4];
            for (int c = 0; c < 4; ++c) {
                const Vec3 p = view.position + n + r * kCornerSigns[c][0] + u * kCornerSigns[c][1];
                const float* tc = corner_[k][c];
                corners[c] = {p.x, p.y, p.z, n.x, n.y, n.z, tileGlow, tc[0], tc[1], tc[2], tc[3], layer};
            }
            for (int i : kQuadCorners) vertices_.push_back(corners[i]);
        }
    }
    faceCount_ = static_cast<int>(vertices_.size() / 6);
}

void HeapView::prepare(BoardScene& scene, bool play) {
    collect(scene, play);
    orientFaces(scene, play);
    buildFaces(scene, play);
}

const XTextureBase* HeapView::faceArray(bool bump) const {
    if (!layered_ || !faces_) return nullptr;
    const XTextureBase* array = bump ? faces_->bumps() : faces_->faces();
    return array && array->texture() ? array : nullptr;
}

void HeapView::drawFaces(XDevice& device, bool bump) {
    if (faceCount_ == 0) return;
    Device& gpu = device.gpu();
    // Faces whose images are missing are drawn blank rather than with whatever is bound.
    const XTextureBase* array = faceArray(bump);
    const XTextureBase* texture = array ? array : tileTexture_.get();
    device.bindTexture(texture, 0);
    if (bump) device.bindTexture(texture, 1);
    gpu.setRenderState(RS::VertexGlow, 1);
    gpu.setVertexFormat(kHeapFvf);
    gpu.drawPrimitiveUP(Primitive::TriangleList, static_cast<uint32_t>(faceCount_) * 2, vertices_.data(),
                        sizeof(HeapVertex));
    gpu.setRenderState(RS::VertexGlow, 0);
}

void HeapView::drawShadow(XDevice& device, BoardScene& scene) {
    if (!switches_.shadow || !device.hasStencil) return;
    // The outline follows the heap; its extrusion follows the view.
    const uint64_t heap = scene.board().heapVersion();
    if (outlineScene_ != &scene || outlineHeap_ != heap) {
        outline_.rebuild(scene.board().grid());
        outlineScene_ = &scene;
        outlineHeap_ = heap;
        outlineLit_ = false;
    }
    if (!outlineLit_ || std::memcmp(&outlineWorld_, &scene.world(), sizeof(Mat4)) != 0) {
        outline_.setLight(scene.worldInverse().transformVector(lastLight_));
        outlineWorld_ = scene.world();
        outlineLit_ = true;
    }
    if (outline_.triangleCount() == 0) return;
    Device& gpu = device.gpu();
    device.setWorldMatrix(scene.world());
    device.shadowVolumeFront();
    gpu.drawPrimitiveUP(Primitive::TriangleList, outline_.triangleCount(), outline_.vertices(), sizeof(Vec3));
    device.shadowVolumeBack();
    gpu.drawPrimitiveUP(Primitive::TriangleList, outline_.triangleCount(), outline_.vertices(), sizeof(Vec3));
    device.shadowResolve();
}

void HeapView::render(XDevice& device, BoardScene& scene) {
    if (!device.hasGpu()) return;
    lastLight_ = frameLight(&device);
    prepare(scene, true);
    Device& gpu = device.gpu();
    device.setWorldMatrix(scene.world());
    device.setMaterial(whiteMaterial());
    gpu.setTextureStageState(1, TSS::ColorOp, OpDisable);
    if (switches_.mipmap) device.setMipFilter(true);
    // Opaque passes blend nothing; a software renderer pays for blending anyway.
    gpu.setRenderState(RS::AlphaBlendEnable, 0);
    if (switches_.bumpmap && device.multiTexture && faceArray(true)) {
        // Embossing: the grey image less itself shifted towards the light,
        // then the face image multiplied over it at twice the brightness.
        device.emboss();
        drawFaces(device, true);
        device.setMaterial(whiteMaterial());
        device.modulate2x();
        gpu.setRenderState(RS::AlphaBlendEnable, 1);
        device.zLessEqual();
        drawFaces(device, false);
        device.zLess();
        device.opaque();
    } else {
        device.opaque();
        drawFaces(device, false);
    }
    gpu.setRenderState(RS::AlphaBlendEnable, 1);
    if (switches_.mipmap) device.setMipFilter(false);
    drawShadow(device, scene);
    drawSparkles(device, scene);
    gpu.setRenderState(RS::CullMode, CullCCW);
}

void HeapView::renderBodies(XDevice& device, BoardScene& scene) {
    if (!device.hasGpu()) return;
    lastLight_ = frameLight(&device);
    prepare(scene, false);
    device.setWorldMatrix(scene.world());
    device.setMaterial(whiteMaterial());
    device.gpu().setTextureStageState(1, TSS::ColorOp, OpDisable);
    device.opaque();
    device.gpu().setRenderState(RS::AlphaBlendEnable, 0);
    drawFaces(device, false);
    device.gpu().setRenderState(RS::AlphaBlendEnable, 1);
    drawShadow(device, scene);
    device.gpu().setRenderState(RS::CullMode, CullCCW);
}

void HeapView::renderCursorCube(XDevice& device, const Mat4& world, const Color& colour) {
    if (!device.hasGpu()) return;
    HeapVertex cube[kFaceCount * 6];
    for (int k = 0; k < kFaceCount; ++k) {
        const Vec3 n = faceVector(k);
        const Vec3 r = kFaceAxes[k].right, u = kFaceAxes[k].up;
        for (int i = 0; i < 6; ++i) {
            const int c = kQuadCorners[i];
            const Vec3 p = n + r * kCornerSigns[c][0] + u * kCornerSigns[c][1];
            const float tu = 0.5f + 0.5f * kCornerSigns[c][0], tv = 0.5f - 0.5f * kCornerSigns[c][1];
            cube[k * 6 + i] = {p.x, p.y, p.z, n.x, n.y, n.z, 0, tu, tv, tu, tv, 0};
        }
    }
    device.setWorldMatrix(world);
    Material tint = whiteMaterial();
    tint.diffuse = tint.ambient = colour;
    device.setMaterial(tint);
    device.gpu().setTextureStageState(1, TSS::ColorOp, OpDisable);
    device.alphaBlend();
    device.bindTexture(tileTexture_.get(), 0);
    // Faces turned away are culled, so the cube needs no sorting of its own.
    device.gpu().setRenderState(RS::CullMode, CullCCW);
    device.gpu().setVertexFormat(kHeapFvf);
    device.gpu().setRenderState(RS::VertexGlow, 1);
    device.gpu().drawPrimitiveUP(Primitive::TriangleList, kFaceCount * 2, cube, sizeof(HeapVertex));
    device.gpu().setRenderState(RS::VertexGlow, 0);
}

void HeapView::renderSparkles(XDevice& device, BoardScene& scene) {
    if (!device.hasGpu()) return;
    device.depthTest(false);
    drawSparkles(device, scene);
    device.depthTest(true);
    device.gpu().setRenderState(RS::CullMode, CullCCW);
}

void HeapView::drawSparkles(XDevice& device, const BoardScene& scene) {
    const Mat4& world = scene.world();
    Device& gpu = device.gpu();
    // Stars in camera space: the view is the identity, so the screen's axes
    // are x and y.
    auto addStar = [this](const Vec3& centre, float size, float alpha) {
        const uint32_t diffuse = alphaOnly(alpha);
        const float corners[4][2] = {{-1, -1}, {-1, 1}, {1, 1}, {1, -1}};
        SpriteVertex quad[4];
        for (int c = 0; c < 4; ++c)
            quad[c] = {centre.x + corners[c][0] * size, centre.y + corners[c][1] * size, centre.z, diffuse,
                       0.5f + 0.5f * corners[c][0],     0.5f - 0.5f * corners[c][1]};
        for (int i : kQuadCorners) sprites_.push_back(quad[i]);
    };
    auto draw = [&](const Color& colour) {
        if (sprites_.empty()) return;
        device.setMaterial(glowMaterial(colour));
        gpu.setVertexFormat(kSpriteFvf);
        gpu.drawPrimitiveUP(Primitive::TriangleList, static_cast<uint32_t>(sprites_.size() / 3), sprites_.data(),
                            sizeof(SpriteVertex));
        sprites_.clear();
    };
    // A ring's stars sit on the corners of the tile grown by 1.05, the newest
    // brightest, each on the corner its slot gives it.
    auto ringStars = [&](const ParticleRing<5>& ring, const Color& colour) {
        for (int i = 0; i < ring.count; ++i) {
            const int slot = (ring.insert + 2 * 5 - 1 - i) % 5;
            const float* c = kStarCorners[(slot * 3 + i) % 8];
            const Vec3 p = ring.nth(i) + Vec3(c[0], c[1], c[2]) * 1.05f;
            addStar(world.transformPoint(p), 0.55f, 1.0f - static_cast<float>(i) / 5.0f);
        }
        draw(colour);
    };

    sprites_.clear();
    device.setWorldMatrix(Mat4());
    device.additive();
    device.alphaAdditive();
    device.setZWrite(false);
    device.zLessEqual();
    device.bindTexture(sparkTexture_.get(), 0);
    gpu.setRenderState(RS::CullMode, CullNone);

    const Color selected(1.0f, 0.7f, 0.1f, 1.0f);
    ringStars(scene.selectedSparkle(), selected);
    ringStars(scene.hoverSparkle(), Color(0.6f, 0.3f, 0.0f, 1.0f));
    ringStars(scene.hintSparkle(0), Color(0.0f, 0.4f, 0.7f, 1.0f));
    ringStars(scene.hintSparkle(1), Color(0.0f, 0.4f, 0.7f, 1.0f));
    ringStars(scene.sparkSparkle(), Color(0.0f, 0.2f, 0.5f, 1.0f));
    // Flight trails: a comet's tail behind each flying tile, in the colour of
    // the selection.
    for (const Flight& flight : scene.flights()) {
        const int n = flight.trail.count;
        for (int i = 0; i < n; ++i)
            addStar(world.transformPoint(flight.trail.nth(i)), 1.3f - 0.08f * i, 1.0f - static_cast<float>(i) / 10.0f);
    }
    draw(selected);

    device.setZWrite(true);
    device.zLess();
    device.opaque();
    device.enableLight(true);
}

void placeSoundListener(const BoardScene& scene) {
    const Mat4& inverse = scene.worldInverse();
    gSound().setListenerPosition(inverse.transformPoint(Vec3()));
    gSound().setListenerOrientation(inverse.transformVector(Vec3(0, 0, 1)), inverse.transformVector(Vec3(0, 1, 0)));
}
