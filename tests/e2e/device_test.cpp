// Opens a real window (OpenGL through SDL2) and draws one frame with every
// preset the game uses: a lit mesh read from a CMS file, an alpha-blended
// textured quad, text in a font, a two-stage emboss draw, a stencil shadow
// resolve, a quad showing a texture drawn into and three quads of one draw,
// each reading its own layer of an array texture. A journal asks for the
// screenshot; the test then reads pixels at known places. The screenshot stays
// in the build folder as tests/e2e/device_scene.png. A second scene (no content
// needed) checks the blend presets, vertex colours, culling into a render
// target and the draw-range guards by their pixels (device_blends.png). A third
// (device_stream.png) fills the streaming buffer of draws from memory several
// times over in one frame, writes text after it, and shows that a render
// target has no alpha of its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>

#include "app/Framework.h"
#include "platform/Files.h"
#include "platform/GpuGL.h"
#include "platform/Native.h"
#include "platform/Platform.h"
#include "render/Device.h"
#include "render/Font.h"
#include "render/Mesh.h"
#include "render/Texture.h"
#include "shell/Log.h"

namespace fs = std::filesystem;

namespace {

constexpr int kWidth = 640, kHeight = 480;
const Color kClear{0.1f, 0.2f, 0.3f, 1.0f};
const std::string kOutput = TESSARA_E2E_OUTPUT;

struct Vertex2D {
    float x, y, z, u, v;
};
struct Vertex2Tex {
    float x, y, z, u0, v0, u1, v1;
};
struct Vertex2Layer {
    float x, y, z, u, v, layer;
};

// Where a camera-space point lands on the screen with the scene's projection.
void project(float x, float y, float z, int& px, int& py) {
    Mat4 projection = Mat4::perspectiveFovLH(50.0f * 0.017453292f, float(kWidth) / kHeight, 0.1f, 500.0f);
    Vec3 ndc = projection.transformPoint(Vec3(x, y, z));
    px = static_cast<int>((ndc.x + 1.0f) * 0.5f * kWidth);
    py = static_cast<int>((1.0f - ndc.y) * 0.5f * kHeight);
}

// The twelve triangles of a box, wound clockwise seen from outside.
std::vector<float> boxTriangles(float x0, float x1, float y0, float y1, float z0, float z1) {
    const float c[8][3] = {{x0, y0, z0}, {x1, y0, z0}, {x1, y1, z0}, {x0, y1, z0},
                           {x0, y0, z1}, {x1, y0, z1}, {x1, y1, z1}, {x0, y1, z1}};
    const int faces[6][4] = {{0, 3, 2, 1}, {5, 6, 7, 4}, {4, 7, 3, 0}, {1, 2, 6, 5}, {3, 7, 6, 2}, {4, 0, 1, 5}};
    std::vector<float> out;
    for (const auto& f : faces) {
        for (int k : {f[0], f[1], f[2], f[0], f[2], f[3]}) out.insert(out.end(), c[k], c[k] + 3);
    }
    return out;
}

class PresetScene : public XFramework {
public:
    PresetScene(const std::string& folder)
        : XFramework(folder), target_(64), rtQuad_{}, layerQuads_{}, font_("e2e"), shipped_("e2e shipped") {
        // The lit mesh: a square facing the camera, normals towards it.
        mesh_.loadCms(folder + "square.cms");
        createWindow("Tessara device test", kWidth, kHeight);
        alphaTexture_.setFileName(folder + "half_red.png");
        font_.load(folder + "font.dat", folder + "font.png");
        // The game's own font, as the content build bakes it.
        std::string fonts = std::string(TESSARA_GAME_DIR) + "/fonts/";
        shipped_.load(fonts + "default.dim", fonts + "default.tga");
        bumps_ = std::make_unique<XCellTextures>(folder + "bump.png", 2, 1, 0, 1);
        layers_ = std::make_unique<XCellTextures>(folder + "layers.png", 3, 1, 0, 3);
        // Three quads 30 pixels wide, 10 apart, of layers 2, 0 and 1.
        const int order[3] = {2, 0, 1}, triangles[6] = {0, 1, 2, 0, 2, 3};
        for (int q = 0; q < 3; ++q) {
            const float x0 = 500.0f + 40.0f * q, x1 = x0 + 30.0f, layer = static_cast<float>(order[q]);
            const Vertex2Layer corners[4] = {{x0, 300, 0, 0, 0, layer},
                                             {x1, 300, 0, 1, 0, layer},
                                             {x1, 330, 0, 1, 1, layer},
                                             {x0, 330, 0, 0, 1, layer}};
            for (int i = 0; i < 6; ++i) layerQuads_[q * 6 + i] = corners[triangles[i]];
        }

        const Vertex2D quad[4] = {{20, 300, 0, 0, 0}, {120, 300, 0, 1, 0}, {120, 400, 0, 1, 1}, {20, 400, 0, 0, 1}};
        std::copy(quad, quad + 4, alphaQuad_);
        alphaMesh_.setup(alphaQuad_, 4, 2);
        const Vertex2D rt[4] = {{400, 300, 0, 0, 0}, {480, 300, 0, 1, 0}, {400, 380, 0, 0, 1}, {480, 380, 0, 1, 1}};
        std::copy(rt, rt + 4, rtQuad_);
    }

    void onFrame() override {
        XDevice* d = device();
        if (!d || !d->checkDevice()) return;
        gpu::Device& gpu = d->gpu();
        d->beginFrame();
        d->clear(kClear);
        gpu.clear(gpu::ClearZBuffer | gpu::ClearStencil, 0, 1.0f, 0);

        // 3D: the gold square lit by the frame's light.
        d->begin3D(50.0f, float(kWidth) / kHeight, 0.1f, 500.0f);
        gpu::Material gold;
        gold.diffuse = {1.0f, 0.7f, 0.0f, 1.0f};
        gold.ambient = {0.5f, 0.25f, 0.0f, 1.0f};
        d->setMaterial(gold);
        d->opaque();
        d->setWorldMatrix(Mat4::translation(-1.2f, 0.9f, 3.0f));
        mesh_.drawAll();

        // 3D: a grey floor, and a box-shaped shadow volume through it.
        gpu::Material grey;
        grey.emissive = {0.8f, 0.8f, 0.8f, 1.0f};
        grey.diffuse = {0, 0, 0, 1};
        d->setMaterial(grey);
        d->setWorldMatrix(Mat4());
        d->bindTexture(nullptr, 0);
        const float floor[4][3] = {{0.3f, 0.2f, 4}, {0.3f, 1.7f, 4}, {2.2f, 0.2f, 4}, {2.2f, 1.7f, 4}};
        gpu.setVertexFormat(gpu::FvfXyz);
        drawQuad(floor);
        std::vector<float> box = boxTriangles(0.8f, 1.4f, 0.6f, 1.2f, 3.0f, 5.0f);
        d->shadowVolumeFront();
        gpu.drawPrimitiveUP(gpu::Primitive::TriangleList, 12, box.data(), 12);
        d->shadowVolumeBack();
        gpu.drawPrimitiveUP(gpu::Primitive::TriangleList, 12, box.data(), 12);
        d->shadowResolve();

        // Into the texture: blue, with a green upper half.
        d->beginRenderToTexture(target_);
        d->clear(Color(0, 0, 1, 1));
        d->begin2D(0, 64, 0, 64);
        d->opaque();  // the shadow left a multiplying blend behind
        d->bindTexture(nullptr, 0);
        d->setMaterialColor(Color(0, 1, 0, 1));
        const float upper[4][3] = {{0, 0, 0}, {64, 0, 0}, {0, 32, 0}, {64, 32, 0}};
        gpu.setVertexFormat(gpu::FvfXyz);
        drawQuad(upper);
        d->endRenderToTexture();

        // 2D: text first (it turns blending on), then the alpha-blended quad
        // over the cleared background.
        d->begin2D(0, kWidth, 0, kHeight);
        d->textScale = 32.0f;
        d->drawText(&font_, 20, 460,
                    "A\x01"
                    "A",
                    Color(1, 0, 0, 1));
        d->textScale = 24.0f;
        d->drawText(&shipped_, 380, 460, "Tessara v1.14", kOpaqueWhite);
        d->textScale = 16.0f;
        d->alphaBlend();
        d->setMaterialColor(kOpaqueWhite);
        d->bindTexture(&alphaTexture_, 0);
        alphaMesh_.select();
        alphaMesh_.draw(0, 2);

        // 2D: emboss, the bump image on both stages, the second shifted right.
        const Vertex2Tex emboss[4] = {{150, 300, 0, 0, 0, 0.1f, 0},
                                      {350, 300, 0, 1, 0, 1.1f, 0},
                                      {350, 380, 0, 1, 1, 1.1f, 1},
                                      {150, 380, 0, 0, 1, 0.1f, 1}};
        d->bindTexture(bumps_->bumps(), 0);
        d->bindTexture(bumps_->bumps(), 1);
        d->emboss();
        gpu.setVertexFormat(gpu::FvfXyz | gpu::FvfTex2);
        gpu.drawPrimitiveUP(gpu::Primitive::TriangleFan, 2, emboss, sizeof(Vertex2Tex));
        gpu.setTextureStageState(1, gpu::TSS::ColorOp, gpu::OpDisable);
        d->bindTexture(nullptr, 1);

        // 2D: the texture drawn into, upright.
        d->opaque();
        d->setMaterialColor(kOpaqueWhite);
        d->bindTexture(&target_, 0);
        drawStrip(rtQuad_, 2);

        // 2D: the three quads of the array's layers, in one draw.
        d->bindTexture(layers_->faces(), 0);
        gpu.setVertexFormat(gpu::FvfXyz | gpu::FvfTex1 | gpu::FvfLayer);
        gpu.drawPrimitiveUP(gpu::Primitive::TriangleList, 6, layerQuads_, sizeof(Vertex2Layer));

        d->endFrame();
        ++frames;
    }

    int frames = 0;

private:
    XMeshVN mesh_;
    XTexture alphaTexture_;
    XTextureTarget target_;
    std::unique_ptr<XCellTextures> bumps_;
    std::unique_ptr<XCellTextures> layers_;
    Vertex2D alphaQuad_[4];
    Vertex2D rtQuad_[4];
    Vertex2Layer layerQuads_[18];
    XMesh alphaMesh_;
    XFont font_;
    XFont shipped_;
};

void writeFixtures(const std::string& folder) {
    fs::create_directories(folder);
    std::ofstream cms(folder + "square.cms");
    cms << "4 2\n"
        << "-0.25 -0.25 0  0 0 -1\n-0.25 0.25 0  0 0 -1\n0.25 0.25 0  0 0 -1\n0.25 -0.25 0  0 0 -1\n"
        << "1 2 3\n1 3 4\n";
    cms.close();

    Image red;
    red.width = red.height = 4;
    red.pixels.resize(4 * 4 * 4);
    for (size_t i = 0; i < red.pixels.size(); i += 4) {
        red.pixels[i] = 255;
        red.pixels[i + 1] = 0;
        red.pixels[i + 2] = 0;
        red.pixels[i + 3] = 128;
    }
    ASSERT_TRUE(writePng(folder + "half_red.png", red));

    // Two cells of 32 x 32: the first white on its left half, black on its right.
    Image bump;
    bump.width = 64;
    bump.height = 32;
    bump.pixels.assign(64 * 32 * 4, 0);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 64; ++x) {
            uint8_t v = x < 16 ? 255 : 0;
            uint8_t* p = bump.pixel(x, y);
            p[0] = p[1] = p[2] = v;
            p[3] = 255;
        }
    ASSERT_TRUE(writePng(folder + "bump.png", bump));

    // Three cells of 8 x 8 in a row: red, green, blue.
    Image layers = Image::solid(24, 8, 0, 0, 0);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 24; ++x) layers.pixel(x, y)[x / 8] = 255;
    ASSERT_TRUE(writePng(folder + "layers.png", layers));

    // A font whose only glyph, 'A', is a unit square over the whole (white) texture.
    std::vector<float> metrics(XFont::kFileBytes / 4, 0.0f);
    metrics['A'] = 1.0f;
    const float square[4][5] = {{0, 0, 0, 0, 0}, {1, 0, 0, 1, 0}, {1, 1, 0, 1, 1}, {0, 1, 0, 0, 1}};
    std::copy(&square[0][0], &square[0][0] + 20, metrics.begin() + 256 + 'A' * 20);
    std::ofstream(folder + "font.dat", std::ios::binary)
        .write(reinterpret_cast<const char*>(metrics.data()), XFont::kFileBytes);
    Image white;
    white.width = white.height = 8;
    white.pixels.assign(8 * 8 * 4, 255);
    ASSERT_TRUE(writePng(folder + "font.png", white));
}

// Checks a pixel against an expected colour, each channel within tolerance.
void expectPixel(const Image& shot, int x, int y, int r, int g, int b, int tolerance, const char* what) {
    ASSERT_TRUE(x >= 0 && y >= 0 && x < shot.width && y < shot.height) << what;
    const uint8_t* p = shot.pixel(x, y);
    EXPECT_NEAR(p[0], r, tolerance) << what << " red at " << x << "," << y;
    EXPECT_NEAR(p[1], g, tolerance) << what << " green at " << x << "," << y;
    EXPECT_NEAR(p[2], b, tolerance) << what << " blue at " << x << "," << y;
}

}  // namespace

namespace {

// ---------------------------------------------------------------- blends, culling and guards

// A vertex of the game's coloured mesh layout: position, normal, colour, texture.
struct ColorVertex {
    float x, y, z, nx, ny, nz;
    uint32_t argb;
    float u, v;
};
struct PositionColor {
    float x, y, z;
    uint32_t argb;
};

constexpr uint32_t kRed = 0xFFFF0000u, kGreen = 0xFF00FF00u, kBlue = 0xFF0000FFu, kWhite = 0xFFFFFFFFu;

// The six faces of a cube around (0, 0, 3) with sides of 1, wound clockwise
// seen from outside; the face towards the camera first and green, the far one
// last and blue, the four sides red between them.
std::vector<PositionColor> colouredCube() {
    const float lo = -0.5f, hi = 0.5f, zn = 2.5f, zf = 3.5f;
    const float c[8][3] = {{lo, lo, zn}, {hi, lo, zn}, {hi, hi, zn}, {lo, hi, zn},
                           {lo, lo, zf}, {hi, lo, zf}, {hi, hi, zf}, {lo, hi, zf}};
    const int faces[6][4] = {{0, 3, 2, 1}, {4, 7, 3, 0}, {1, 2, 6, 5}, {3, 7, 6, 2}, {4, 0, 1, 5}, {5, 6, 7, 4}};
    const uint32_t colours[6] = {kGreen, kRed, kRed, kRed, kRed, kBlue};
    std::vector<PositionColor> out;
    for (int f = 0; f < 6; ++f)
        for (int k : {faces[f][0], faces[f][1], faces[f][2], faces[f][0], faces[f][2], faces[f][3]})
            out.push_back({c[k][0], c[k][1], c[k][2], colours[f]});
    return out;
}

class BlendScene : public XFramework {
public:
    explicit BlendScene(const std::string& folder) : XFramework(folder), target_(64) {
        // A fan of four corners: red top left, green top right, white bottom
        // right, blue bottom left.
        const ColorVertex quad[4] = {{20, 120, 0, 0, 0, -1, kRed, 0, 0},
                                     {120, 120, 0, 0, 0, -1, kGreen, 0, 0},
                                     {120, 220, 0, 0, 0, -1, kWhite, 0, 0},
                                     {20, 220, 0, 0, 0, -1, kBlue, 0, 0}};
        std::copy(quad, quad + 4, colourQuad_);
        colourMesh_.setup(colourQuad_, 4, 3);
        createWindow("Tessara blend test", kWidth, kHeight);
    }

    void onFrame() override {
        XDevice* d = device();
        if (!d || !d->checkDevice()) return;
        gpu::Device& gpu = d->gpu();
        d->beginFrame();
        d->clear(kClear);

        // Into the texture: the cube with culling on and no depth buffer, so
        // only culling keeps the sides and the far face (drawn later) away.
        d->beginRenderToTexture(target_);
        d->clear(kOpaqueBlack);
        d->begin3D(50.0f, 1.0f, 0.1f, 100.0f);
        d->bindTexture(nullptr, 0);
        gpu.setRenderState(gpu::RS::Lighting, 0);
        gpu.setVertexFormat(gpu::FvfXyz | gpu::FvfDiffuse);
        std::vector<PositionColor> cube = colouredCube();
        gpu.drawPrimitiveUP(gpu::Primitive::TriangleList, 12, cube.data(), sizeof(PositionColor));
        d->endRenderToTexture();
        gpu.setRenderState(gpu::RS::Lighting, 1);

        d->begin2D(0, kWidth, 0, kHeight);
        gpu.setRenderState(gpu::RS::AlphaBlendEnable, 1);
        d->bindTexture(nullptr, 0);
        gpu.setVertexFormat(gpu::FvfXyz);

        // The blend presets over plain grounds: grey 0.6 on the left, 0.2 on the right.
        d->opaque();
        quad(20, 20, 300, 80, Color(0.6f, 0.6f, 0.6f));
        quad(320, 20, 620, 80, Color(0.2f, 0.2f, 0.2f));
        d->modulate2x();
        quad(40, 30, 100, 70, Color(0.5f, 0.25f, 1.0f));
        d->additive();
        quad(120, 30, 180, 70, Color(0.2f, 0.5f, 0.0f));
        d->alphaAdditive();
        quad(340, 30, 400, 70, Color(1.0f, 0.5f, 0.0f, 0.5f));

        // The coloured mesh, unlit.
        d->opaque();
        gpu.setRenderState(gpu::RS::Lighting, 0);
        colourMesh_.select();
        colourMesh_.draw(0, 2);
        gpu.setRenderState(gpu::RS::Lighting, 1);

        // The texture drawn into, twice its size.
        d->setMaterialColor(kOpaqueWhite);
        d->bindTexture(&target_, 0);
        const Vertex2D shown[4] = {{200, 120, 0, 0, 0}, {328, 120, 0, 1, 0}, {200, 248, 0, 0, 1}, {328, 248, 0, 1, 1}};
        drawStrip(shown, 2);
        d->bindTexture(nullptr, 0);

        // Draws past the end of their buffers are refused and the frame goes
        // on: a yellow quad from a buffer of four positions.
        if (!positions_) {
            const float corners[4][3] = {{400, 120, 0}, {500, 120, 0}, {400, 220, 0}, {500, 220, 0}};
            positions_ = gpu.createVertexBuffer(sizeof corners);
            gpu.updateVertexBuffer(*positions_, corners, sizeof corners);
            indices_ = gpu.createIndexBuffer(3);
            const uint16_t outside[3] = {0, 1, 7};
            gpu.updateIndexBuffer(*indices_, outside, 3);
        }
        uint64_t rejectedBefore = gpu.rejectedDraws();
        d->setMaterialColor(Color(1, 1, 0));
        gpu.setVertexFormat(gpu::FvfXyz);
        gpu.setStreamSource(positions_.get(), 12);
        gpu.setIndices(indices_.get());
        gpu.drawPrimitive(gpu::Primitive::TriangleStrip, 0, 1000);
        gpu.drawPrimitive(gpu::Primitive::TriangleList, 0, 0x55555556u);
        gpu.drawPrimitive(gpu::Primitive::TriangleStrip, 0xFFFFFFFFu, 2);
        gpu.drawIndexedPrimitive(gpu::Primitive::TriangleList, 0, 4, 0, 1);
        gpu.drawIndexedPrimitive(gpu::Primitive::TriangleList, 0, 8, 0, 1);
        gpu.setVertexFormat(gpu::FvfXyz | gpu::FvfNormal);
        gpu.drawPrimitive(gpu::Primitive::TriangleStrip, 0, 2);
        gpu.setVertexFormat(gpu::FvfXyz);
        gpu.drawPrimitive(gpu::Primitive::TriangleStrip, 0, 2);
        rejectedInFrame = gpu.rejectedDraws() - rejectedBefore;

        d->endFrame();
        ++frames;
    }

    int frames = 0;
    uint64_t rejectedInFrame = 0;

private:
    void quad(float x0, float y0, float x1, float y1, const Color& color) {
        device()->setMaterialColor(color);
        const float corners[4][3] = {{x0, y0, 0}, {x1, y0, 0}, {x0, y1, 0}, {x1, y1, 0}};
        drawQuad(corners);
    }

    XTextureTarget target_;
    ColorVertex colourQuad_[4];
    XMesh colourMesh_;
    std::unique_ptr<gpu::VertexBuffer> positions_;
    std::unique_ptr<gpu::IndexBuffer> indices_;
};

// ---------------------------------------------------------------- streaming and the target's alpha

struct PositionColorTex {
    float x, y, z;
    uint32_t argb;
    float u, v;
};

// The grid of small quads drawn one draw each: 80 x 30 cells of 8 pixels from
// the top left, each in a colour of its own.
constexpr int kCell = 8, kColumns = 80, kRows = 30;
// Vertices of a cell's draw: its quad, then zero-area triangles that make
// each draw about a kilobyte, so the grid fills the streaming buffer about
// three times.
constexpr int kCellVertices = 63;

uint32_t cellColour(int column, int row) {
    return 0xFF000000u | uint32_t(column * 3) << 16 | uint32_t(row * 8) << 8 | ((column + row) % 2 ? 0xFFu : 0x40u);
}

// A quad as two triangles of a list, then degenerate triangles at its corner
// up to count vertices; the vertex type holds x, y, z and argb first.
template <class V>
std::vector<V> paddedQuad(float x0, float y0, float x1, float y1, uint32_t argb, size_t count) {
    V corner[4] = {};
    const float xy[4][2] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
    for (int i = 0; i < 4; ++i) {
        corner[i].x = xy[i][0];
        corner[i].y = xy[i][1];
        corner[i].argb = argb;
    }
    std::vector<V> out;
    for (int i : {0, 1, 2, 0, 2, 3}) out.push_back(corner[i]);
    out.resize(count, corner[0]);
    return out;
}

class StreamScene : public XFramework {
public:
    explicit StreamScene(const std::string& folder) : XFramework(folder), target_(64), font_("e2e stream") {
        font_.load(folder + "font.dat", folder + "font.png");
        createWindow("Tessara stream test", kWidth, kHeight);
    }

    void onFrame() override {
        XDevice* d = device();
        if (!d || !d->checkDevice()) return;
        gpu::Device& gpu = d->gpu();
        d->beginFrame();
        d->clear(kClear);

        // Into the texture, asked to clear to transparent black: the left half
        // white at alpha 0.5 drawn without blending, then its lower quarter
        // green times the alpha the target holds there.
        d->beginRenderToTexture(target_);
        gpu.clear(gpu::ClearTarget, 0x00000000u, 1.0f, 0);
        d->begin2D(0, 64, 0, 64);
        d->opaque();
        d->bindTexture(nullptr, 0);
        gpu.setVertexFormat(gpu::FvfXyz);
        d->setMaterialColor(Color(1, 1, 1, 0.5f));
        const float left[4][3] = {{0, 0, 0}, {32, 0, 0}, {0, 64, 0}, {32, 64, 0}};
        drawQuad(left);
        gpu.setRenderState(gpu::RS::AlphaBlendEnable, 1);
        gpu.setRenderState(gpu::RS::SrcBlend, gpu::BlendDestAlpha);
        gpu.setRenderState(gpu::RS::DestBlend, gpu::BlendZero);
        d->setMaterialColor(Color(0, 1, 0, 1));
        const float lowerLeft[4][3] = {{0, 32, 0}, {32, 32, 0}, {0, 64, 0}, {32, 64, 0}};
        drawQuad(lowerLeft);
        d->endRenderToTexture();

        // The grid, one draw per cell, the two vertex layouts taking turns,
        // and halfway one draw larger than the whole streaming buffer.
        d->begin2D(0, kWidth, 0, kHeight);
        d->opaque();
        gpu.setRenderState(gpu::RS::AlphaBlendEnable, 0);
        gpu.setRenderState(gpu::RS::Lighting, 0);
        for (int cell = 0; cell < kColumns * kRows; ++cell) {
            int column = cell % kColumns, row = cell / kColumns;
            float x0 = float(column * kCell), y0 = float(row * kCell);
            uint32_t argb = cellColour(column, row);
            if (cell % 2) {
                auto v = paddedQuad<PositionColorTex>(x0, y0, x0 + kCell, y0 + kCell, argb, kCellVertices);
                gpu.setVertexFormat(gpu::FvfXyz | gpu::FvfDiffuse | gpu::FvfTex1);
                gpu.drawPrimitiveUP(gpu::Primitive::TriangleList, kCellVertices / 3, v.data(), sizeof v[0]);
            } else {
                auto v = paddedQuad<PositionColor>(x0, y0, x0 + kCell, y0 + kCell, argb, kCellVertices);
                gpu.setVertexFormat(gpu::FvfXyz | gpu::FvfDiffuse);
                gpu.drawPrimitiveUP(gpu::Primitive::TriangleList, kCellVertices / 3, v.data(), sizeof v[0]);
            }
            if (cell == kColumns * kRows / 2) {
                size_t count = (gpu::kStreamBufferBytes / sizeof(PositionColor) / 3 + 2) * 3;
                auto big = paddedQuad<PositionColor>(500, 260, 620, 300, 0xFFFF00FFu, count);
                gpu.setVertexFormat(gpu::FvfXyz | gpu::FvfDiffuse);
                gpu.drawPrimitiveUP(gpu::Primitive::TriangleList, uint32_t(count / 3), big.data(), sizeof big[0]);
            }
        }
        gpu.setRenderState(gpu::RS::Lighting, 1);

        // Text after all that: four red glyphs of 32 pixels.
        d->textScale = 32.0f;
        d->drawText(&font_, 20, 350, "AAAA", Color(1, 0, 0, 1));
        d->textScale = 16.0f;

        // The texture drawn into, twice its size, blended by its own alpha
        // over the background.
        d->alphaBlend();
        d->setMaterialColor(kOpaqueWhite);
        d->bindTexture(&target_, 0);
        const Vertex2D shown[4] = {{400, 320, 0, 0, 0}, {528, 320, 0, 1, 0}, {400, 448, 0, 0, 1}, {528, 448, 0, 1, 1}};
        drawStrip(shown, 2);
        d->bindTexture(nullptr, 0);

        d->endFrame();
        ++frames;
    }

    int frames = 0;

private:
    XTextureTarget target_;
    XFont font_;
};

// ---------------------------------------------------------------- texture stages

// One texture stage's states and the texture it reads (0: none, 1 or 2: the
// scene's first or second texture).
struct StageSetup {
    uint32_t colorOp, colorArg1, colorArg2, alphaOp, alphaArg1, alphaArg2;
    int texture;
};

// A draw of the stage table: its two stages, lit by an emissive material or
// coloured by its vertices, flat or smooth.
struct StageCase {
    const char* name;
    StageSetup stages[gpu::kStages];
    bool lit = false, flat = false;
};

using gpu::ArgCurrent, gpu::ArgDiffuse, gpu::ArgTexture;
using gpu::OpAdd, gpu::OpDisable, gpu::OpModulate, gpu::OpModulate2x, gpu::OpSelectArg1, gpu::OpSelectArg2,
    gpu::OpSubtract;
constexpr StageSetup kOff = {OpDisable, ArgTexture, ArgCurrent, OpDisable, ArgTexture, ArgCurrent, 0};

// Every operation and argument, a missing texture in either stage, flat
// shading, lighting, and values outside the known ones. The two lit draws lie
// apart with other kinds of draw between them, so the second shows whether a
// program sees a material set while another program was in use.
const StageCase kStageCases[] = {
    {"modulate", {{OpModulate, ArgTexture, ArgDiffuse, OpModulate, ArgTexture, ArgDiffuse, 1}, kOff}},
    {"lit, first material",
     {{OpSelectArg1, ArgDiffuse, ArgCurrent, OpSelectArg1, ArgDiffuse, ArgCurrent, 0}, kOff},
     true},
    {"select first", {{OpSelectArg1, ArgTexture, ArgCurrent, OpSelectArg1, ArgTexture, ArgCurrent, 1}, kOff}},
    {"select second", {{OpSelectArg2, ArgTexture, ArgDiffuse, OpSelectArg2, ArgTexture, ArgDiffuse, 1}, kOff}},
    {"modulate2x, alpha kept", {{OpModulate2x, ArgTexture, ArgCurrent, OpDisable, ArgTexture, ArgCurrent, 1}, kOff}},
    {"add", {{OpAdd, ArgTexture, ArgDiffuse, OpAdd, ArgTexture, ArgDiffuse, 1}, kOff}},
    {"subtract", {{OpSubtract, ArgDiffuse, ArgTexture, OpSubtract, ArgDiffuse, ArgTexture, 1}, kOff}},
    {"emboss",
     {{OpAdd, ArgTexture, ArgCurrent, OpModulate, ArgTexture, ArgCurrent, 1},
      {OpSubtract, ArgCurrent, ArgTexture, OpDisable, ArgTexture, ArgCurrent, 2}}},
    {"second stage over the first",
     {{OpModulate, ArgTexture, ArgDiffuse, OpSelectArg1, ArgDiffuse, ArgCurrent, 1},
      {OpModulate2x, ArgCurrent, ArgTexture, OpSelectArg2, ArgCurrent, ArgTexture, 2}}},
    {"untextured: diffuse", {{OpModulate, ArgTexture, ArgDiffuse, OpModulate, ArgTexture, ArgDiffuse, 0}, kOff}},
    {"untextured: black texel", {{OpAdd, ArgDiffuse, ArgTexture, OpModulate, ArgDiffuse, ArgTexture, 0}, kOff}},
    {"untextured second stage",
     {{OpModulate, ArgTexture, ArgDiffuse, OpModulate, ArgTexture, ArgDiffuse, 1},
      {OpSubtract, ArgCurrent, ArgTexture, OpSubtract, ArgCurrent, ArgTexture, 0}}},
    {"flat", {{OpSelectArg1, ArgDiffuse, ArgCurrent, OpSelectArg1, ArgDiffuse, ArgCurrent, 0}, kOff}, false, true},
    {"unknown operation and argument", {{9, 7, ArgTexture, 9, 7, ArgTexture, 1}, kOff}},
    {"lit, second material",
     {{OpSelectArg1, ArgDiffuse, ArgCurrent, OpSelectArg1, ArgDiffuse, ArgCurrent, 0}, kOff},
     true},
};
constexpr int kStageCaseCount = sizeof kStageCases / sizeof kStageCases[0];

// The colours the table draws with: the two textures, the vertex colour (the
// first corner's, and the other corners' for the flat draw), each lit draw's
// emissive colour.
using Rgba = std::array<float, 4>;
const Rgba kTexel[2] = {{64 / 255.f, 160 / 255.f, 224 / 255.f, 128 / 255.f}, {200 / 255.f, 40 / 255.f, 100 / 255.f, 1}};
const Rgba kVertexColour = {204 / 255.f, 102 / 255.f, 51 / 255.f, 153 / 255.f};
constexpr uint32_t kVertexArgb = 0x99CC6633u, kOtherCornersArgb = 0xFF0000FFu;
Rgba emissiveOf(int index) { return {0.1f + 0.05f * index, 0.9f - 0.05f * index, 0.5f, 1}; }

// Where a case's quad lies: its colour in the upper row, its alpha below.
constexpr int kStageCell = 30, kStagePitch = 40, kStageLeft = 10, kColourTop = 10, kAlphaTop = 60;

// What a case draws, by the stage formulas: the diffuse colour passes through
// each stage until one is disabled or lacks the texture its first colour
// argument names; a missing texture reads opaque black; an unknown operation
// takes its first argument, an unknown argument the current colour.
Rgba expectedColour(const StageCase& c, int index) {
    Rgba diffuse = kVertexColour;
    if (c.lit) {
        const Rgba e = emissiveOf(index);
        diffuse = {e[0], e[1], e[2], kVertexColour[3]};
    }
    Rgba current = diffuse;
    auto clamp01 = [](float v) { return std::min(1.0f, std::max(0.0f, v)); };
    for (const StageSetup& s : c.stages) {
        if (s.colorOp == OpDisable || (s.texture == 0 && s.colorArg1 == ArgTexture)) break;
        const Rgba tex = s.texture ? kTexel[s.texture - 1] : Rgba{0, 0, 0, 1};
        auto arg = [&](uint32_t a, int k) {
            return a == ArgTexture ? tex[k] : a == ArgDiffuse ? diffuse[k] : current[k];
        };
        auto apply = [&](uint32_t op, uint32_t a1, uint32_t a2, int k) {
            const float a = arg(a1, k), b = arg(a2, k);
            switch (op) {
                case OpSelectArg2:
                    return b;
                case OpModulate:
                    return a * b;
                case OpModulate2x:
                    return clamp01(2 * a * b);
                case OpAdd:
                    return clamp01(a + b);
                case OpSubtract:
                    return clamp01(a - b);
                default:
                    return a;
            }
        };
        Rgba next;
        for (int k = 0; k < 3; ++k) next[k] = apply(s.colorOp, s.colorArg1, s.colorArg2, k);
        next[3] = s.alphaOp == OpDisable ? current[3] : apply(s.alphaOp, s.alphaArg1, s.alphaArg2, 3);
        current = next;
    }
    return current;
}

class StageScene : public XFramework {
public:
    explicit StageScene(const std::string& folder) : XFramework(folder) {
        createWindow("Tessara stage test", kWidth, kHeight);
    }

    void onFrame() override {
        XDevice* d = device();
        if (!d || !d->checkDevice()) return;
        gpu::Device& gpu = d->gpu();
        for (int t = 0; t < 2 && !textures_[t]; ++t) {
            textures_[t] = gpu.createTexture(2, 2, 1);
            uint8_t texel[4];
            for (int k = 0; k < 4; ++k) texel[k] = static_cast<uint8_t>(std::lround(kTexel[t][k] * 255));
            uint8_t pixels[16];
            for (int i = 0; i < 16; ++i) pixels[i] = texel[i % 4];
            gpu.updateTexture(*textures_[t], 0, pixels);
        }
        d->beginFrame();
        d->clear(kClear);
        d->begin2D(0, kWidth, 0, kHeight);
        gpu.setRenderState(gpu::RS::Ambient, 0);
        gpu.setVertexFormat(gpu::FvfXyz | gpu::FvfDiffuse | gpu::FvfTex1);
        const float n = kStageCell;
        for (int i = 0; i < kStageCaseCount; ++i) {
            const StageCase& c = kStageCases[i];
            const float x = float(kStageLeft + i * kStagePitch);
            // The alpha row's white ground.
            d->setWorldMatrix(Mat4::translation(x, float(kAlphaTop), 0));
            gpu.setRenderState(gpu::RS::AlphaBlendEnable, 0);
            gpu.setRenderState(gpu::RS::Lighting, 0);
            gpu.setRenderState(gpu::RS::ShadeMode, gpu::ShadeGouraud);
            setStage(gpu, 0, {OpSelectArg1, ArgDiffuse, ArgCurrent, OpSelectArg1, ArgDiffuse, ArgCurrent, 0});
            setStage(gpu, 1, kOff);
            draw(gpu, n, 0xFFFFFFFFu, 0xFFFFFFFFu);

            // The case, once as it is and once showing its alpha on the
            // white ground (zero times its colour plus the ground times its alpha).
            gpu::Material material;
            const Rgba e = emissiveOf(i);
            material.emissive = {e[0], e[1], e[2], e[3]};
            d->setMaterial(material);
            gpu.setRenderState(gpu::RS::Lighting, c.lit ? 1 : 0);
            gpu.setRenderState(gpu::RS::ShadeMode, c.flat ? gpu::ShadeFlat : gpu::ShadeGouraud);
            for (int s = 0; s < gpu::kStages; ++s) setStage(gpu, s, c.stages[s]);
            const uint32_t others = c.flat ? kOtherCornersArgb : kVertexArgb;
            d->setWorldMatrix(Mat4::translation(x, float(kColourTop), 0));
            draw(gpu, n, kVertexArgb, others);
            d->setWorldMatrix(Mat4::translation(x, float(kAlphaTop), 0));
            gpu.setRenderState(gpu::RS::AlphaBlendEnable, 1);
            gpu.setRenderState(gpu::RS::SrcBlend, gpu::BlendZero);
            gpu.setRenderState(gpu::RS::DestBlend, gpu::BlendSrcAlpha);
            draw(gpu, n, kVertexArgb, others);
        }
        setStage(gpu, 1, kOff);
        gpu.setRenderState(gpu::RS::ShadeMode, gpu::ShadeGouraud);
        gpu.setRenderState(gpu::RS::Lighting, 1);
        d->setWorldMatrix(Mat4());
        d->endFrame();
        ++frames;
    }

    int frames = 0;

private:
    void setStage(gpu::Device& gpu, int stage, const StageSetup& s) {
        gpu.setTextureStageState(stage, gpu::TSS::ColorOp, s.colorOp);
        gpu.setTextureStageState(stage, gpu::TSS::ColorArg1, s.colorArg1);
        gpu.setTextureStageState(stage, gpu::TSS::ColorArg2, s.colorArg2);
        gpu.setTextureStageState(stage, gpu::TSS::AlphaOp, s.alphaOp);
        gpu.setTextureStageState(stage, gpu::TSS::AlphaArg1, s.alphaArg1);
        gpu.setTextureStageState(stage, gpu::TSS::AlphaArg2, s.alphaArg2);
        gpu.setTexture(stage, s.texture ? textures_[s.texture - 1].get() : nullptr);
    }

    // A square of side n at the world's origin, both triangles starting at
    // the corner of the first colour.
    static void draw(gpu::Device& gpu, float n, uint32_t first, uint32_t others) {
        const PositionColorTex corner[4] = {
            {0, 0, 0, first, 0, 0}, {n, 0, 0, others, 1, 0}, {n, n, 0, others, 1, 1}, {0, n, 0, others, 0, 1}};
        PositionColorTex v[6];
        int at = 0;
        for (int k : {0, 1, 2, 0, 2, 3}) v[at++] = corner[k];
        gpu.drawPrimitiveUP(gpu::Primitive::TriangleList, 2, v, sizeof v[0]);
    }

    std::unique_ptr<gpu::Texture> textures_[2];
};

}  // namespace

// The folder of a scene's fixtures and journal.
std::string sceneFolder(const std::string& name) { return kOutput + "/" + name + "_files/"; }

// Runs a scene on the real platform for one frame from a journal (start,
// screenshot, close), its log beside the screenshot NAME.png; inspect sees the
// scene before it goes. Answers the screenshot (empty, with a failure, if none).
template <class Scene, class Inspect>
Image replayOneFrame(const std::string& name, Inspect inspect) {
    const std::string folder = sceneFolder(name);
    const std::string shotPath = kOutput + "/" + name + ".png";
    fs::create_directories(folder);
    fs::remove(shotPath);
    std::ofstream(folder + "journal.txt")
        << "# one frame, its screenshot, then close\n0 start\n40 screenshot " << shotPath << "\n80 close\n";
    gLog().open(kOutput + "/" + name + "_log.txt");
    useNativePlatform();
    setJournalFiles("", folder + "journal.txt");
    {
        Scene scene(folder);
        scene.run();
        EXPECT_GT(scene.frames, 0);
        inspect(scene);
    }
    setJournalFiles("", "");
    gLog().close();

    Image shot;
    EXPECT_TRUE(loadImageFile(shotPath, shot)) << "no screenshot at " << shotPath;
    return shot;
}

TEST(DeviceScene, EveryPresetDrawsWhatItShould) {
    writeFixtures(sceneFolder("device_scene"));
    Image shot = replayOneFrame<PresetScene>("device_scene", [](PresetScene&) {});
    ASSERT_EQ(shot.width, kWidth);
    ASSERT_EQ(shot.height, kHeight);

    // The cleared background.
    expectPixel(shot, 620, 470, 25, 51, 76, 2, "background");

    // The lit square: ambient (0.5, 0.25, 0) x (0.4, 0.35, 0.6) plus diffuse
    // (1, 0.7, 0) x (1, 0.95, 0.7) x N.L, with N.L = 1 / |(-0.3, -0.7, 1)|.
    int x, y;
    project(-1.2f, 0.9f, 3.0f, x, y);
    float lambert = 1.0f / std::sqrt(0.09f + 0.49f + 1.0f);
    expectPixel(shot, x, y, int((0.2f + lambert) * 255), int((0.0875f + 0.665f * lambert) * 255), 0, 3, "lit mesh");

    // The shadow: the grey floor (0.8) times (0.6, 0.6, 0.7) where the volume
    // holds it, untouched beside it.
    project(1.1f, 0.9f, 4.0f, x, y);
    expectPixel(shot, x, y, 122, 122, 143, 3, "floor in shadow");
    project(0.5f, 0.4f, 4.0f, x, y);
    expectPixel(shot, x, y, 204, 204, 204, 2, "floor in light");
    project(2.0f, 1.5f, 4.0f, x, y);
    expectPixel(shot, x, y, 204, 204, 204, 2, "floor in light beyond the volume");

    // Text: two red glyphs of 32 pixels (the unprintable byte between them
    // neither draws nor moves the pen), the background around them.
    expectPixel(shot, 36, 444, 255, 0, 0, 2, "first glyph");
    expectPixel(shot, 68, 444, 255, 0, 0, 2, "second glyph, right after the first");
    expectPixel(shot, 90, 444, 25, 51, 76, 2, "after the text");
    expectPixel(shot, 36, 424, 25, 51, 76, 2, "above the text");

    // Half-transparent red over the background.
    expectPixel(shot, 70, 350, 140, 25, 38, 3, "alpha-blended quad");

    // Emboss: 0.5 + bump(u) - bump(u + 0.1) with a white bump of 0.4.
    expectPixel(shot, 190, 340, 128, 128, 128, 3, "emboss, flat part");
    expectPixel(shot, 240, 340, 230, 230, 230, 4, "emboss, raised edge");
    expectPixel(shot, 340, 340, 26, 26, 26, 4, "emboss, sunken edge");

    // The texture drawn into shows upright: green above, blue below.
    expectPixel(shot, 440, 315, 0, 255, 0, 2, "render target, upper half");
    expectPixel(shot, 440, 365, 0, 0, 255, 2, "render target, lower half");

    // One draw, each quad in the colour of its own layer: 2, 0, 1.
    expectPixel(shot, 515, 315, 0, 0, 255, 2, "array layer 2");
    expectPixel(shot, 555, 315, 255, 0, 0, 2, "array layer 0");
    expectPixel(shot, 595, 315, 0, 255, 0, 2, "array layer 1");
    expectPixel(shot, 535, 315, 25, 51, 76, 2, "between the layer quads");

    // The shipped font writes white letters into the box of its text; a build
    // without generated content has no font to write with.
    if (!fs::exists(std::string(TESSARA_GAME_DIR) + "/fonts/default.dim"))
        GTEST_SKIP() << "the shipped font is generated content, not built here";
    int lit = 0;
    for (int py = 430; py < 462; ++py)
        for (int px = 380; px < 630; ++px) lit += shot.pixel(px, py)[0] > 200 && shot.pixel(px, py)[2] > 200;
    EXPECT_GT(lit, 200) << "no text of the shipped font";
    EXPECT_LT(lit, 250 * 32 / 2) << "a solid block, not letters";
}

TEST(DeviceBlends, PresetsVertexColoursCullingAndGuardsByTheirPixels) {
    uint64_t rejected = 0;
    Image shot = replayOneFrame<BlendScene>("device_blends",
                                            [&rejected](BlendScene& scene) { rejected = scene.rejectedInFrame; });
    ASSERT_EQ(shot.width, kWidth);

    // modulate2x: 2 x source x destination, clamped: (0.5, 0.25, 1) on 0.6.
    expectPixel(shot, 70, 50, 153, 77, 255, 3, "modulate2x");
    // additive: source + destination: (0.2, 0.5, 0) on 0.6.
    expectPixel(shot, 150, 50, 204, 255, 153, 3, "additive");
    // alphaAdditive: source x its alpha + destination: (1, 0.5, 0) x 0.5 on 0.2.
    expectPixel(shot, 370, 50, 178, 115, 51, 3, "alphaAdditive");
    expectPixel(shot, 250, 50, 153, 153, 153, 2, "the grey ground beside them");

    // Vertex colours, blue in the lowest byte, blended across the fan.
    expectPixel(shot, 23, 123, 255, 0, 0, 10, "red corner");
    expectPixel(shot, 119, 121, 0, 255, 0, 10, "green corner");
    expectPixel(shot, 21, 218, 0, 0, 255, 10, "blue corner");
    expectPixel(shot, 70, 170, 255, 128, 128, 6, "between red and white");

    // The cube in the texture (shown at 200, 120, doubled): the near face
    // alone, green, over the centre and the band where the sides would be.
    expectPixel(shot, 264, 184, 0, 255, 0, 2, "the near face over the far one");
    expectPixel(shot, 242, 184, 0, 255, 0, 2, "the near face over a side");
    expectPixel(shot, 210, 130, 0, 0, 0, 2, "the texture's ground beside the cube");

    // The guards: six draws refused, the sound one drawn, the frame whole.
    EXPECT_EQ(rejected, 6u);
    expectPixel(shot, 450, 170, 255, 255, 0, 2, "the quad after the refused draws");
    expectPixel(shot, 450, 240, 25, 51, 76, 2, "the background below it");
    expectPixel(shot, 600, 300, 25, 51, 76, 2, "the background");
}

TEST(DeviceStream, ManyDrawsFromMemoryTextAndAnOpaqueRenderTargetByTheirPixels) {
    writeFixtures(sceneFolder("device_stream"));
    Image shot = replayOneFrame<StreamScene>("device_stream", [](StreamScene&) {});
    ASSERT_EQ(shot.width, kWidth);

    // Every cell of the grid in its own colour (the streaming buffer filled
    // about three times over), each at its centre and near its far corner.
    int wrong = 0;
    for (int row = 0; row < kRows; ++row)
        for (int column = 0; column < kColumns; ++column) {
            uint32_t argb = cellColour(column, row);
            for (int inset : {kCell / 2, kCell - 2}) {
                const uint8_t* p = shot.pixel(column * kCell + inset, row * kCell + inset);
                bool same = std::abs(p[0] - int(argb >> 16 & 255)) <= 1 && std::abs(p[1] - int(argb >> 8 & 255)) <= 1 &&
                            std::abs(p[2] - int(argb & 255)) <= 1;
                if (!same && ++wrong <= 5)
                    ADD_FAILURE() << "cell " << column << "," << row << " shows " << int(p[0]) << "," << int(p[1])
                                  << "," << int(p[2]);
            }
        }
    EXPECT_EQ(wrong, 0) << "pixels of the grid in a wrong colour";
    expectPixel(shot, 560, 280, 255, 0, 255, 1, "the draw larger than the streaming buffer");
    expectPixel(shot, 560, 310, 25, 51, 76, 2, "the background below it");

    // The text: both triangles of each glyph, and nothing after the last.
    for (int g = 0; g < 4; ++g) {
        expectPixel(shot, 20 + 32 * g + 28, 322, 255, 0, 0, 2, "a glyph's upper right");
        expectPixel(shot, 20 + 32 * g + 4, 346, 255, 0, 0, 2, "a glyph's lower left");
    }
    expectPixel(shot, 160, 334, 25, 51, 76, 2, "after the text");

    // The target (shown at 400, 320, doubled) holds alpha 1 everywhere: the
    // white drawn at alpha 0.5 shows at full brightness, the green blended by
    // the target's alpha is whole, and the right half, cleared to transparent
    // black, is opaque black over the background.
    expectPixel(shot, 432, 352, 255, 255, 255, 2, "target: white drawn at alpha 0.5");
    expectPixel(shot, 432, 416, 0, 255, 0, 2, "target: green times the target's alpha");
    expectPixel(shot, 496, 384, 0, 0, 0, 2, "target: cleared to transparent black");
}

// Each texture stage operation and argument, a missing texture, flat shading
// and lighting, drawn one program after another, against the stage formulas:
// the colour in the upper row, the alpha (over white) below.
TEST(DeviceStages, EveryOperationArgumentAndShadingByItsPixels) {
    Image shot = replayOneFrame<StageScene>("device_stages", [](StageScene&) {});
    ASSERT_EQ(shot.width, kWidth);
    for (int i = 0; i < kStageCaseCount; ++i) {
        const StageCase& c = kStageCases[i];
        const Rgba want = expectedColour(c, i);
        auto byte = [](float v) { return static_cast<int>(std::lround(v * 255)); };
        const int x = kStageLeft + i * kStagePitch + kStageCell / 2;
        expectPixel(shot, x, kColourTop + kStageCell / 2, byte(want[0]), byte(want[1]), byte(want[2]), 3, c.name);
        const std::string alpha = std::string(c.name) + ", alpha";
        expectPixel(shot, x, kAlphaTop + kStageCell / 2, byte(want[3]), byte(want[3]), byte(want[3]), 3, alpha.c_str());
    }
}

// Reads NAME=NUMBER lines of an xdotool command's --shell output.
std::map<std::string, int> xdotoolShell(const std::string& command) {
    std::map<std::string, int> values;
    FILE* out = popen(command.c_str(), "r");
    if (!out) return values;
    char line[128];
    while (std::fgets(line, sizeof line, out)) {
        char* equals = std::strchr(line, '=');
        if (equals) values[std::string(line, equals)] = std::atoi(equals + 1);
    }
    pclose(out);
    return values;
}

// A native window tells where the pointer stands as it appears, in client
// pixels, before the pointer first moves (the virtual screen starts with the
// pointer in its middle, where the window appears too).
TEST(NativeWindow, AShownWindowReportsWhereThePointerStands) {
    useNativePlatform();
    WindowDesc desc;
    desc.title = "Tessara cursor test";
    desc.width = 320;
    desc.height = 240;
    std::string error;
    std::unique_ptr<Window> window = gPlatform().createWindow(desc, error);
    ASSERT_NE(window, nullptr) << error;
    window->show(false);
    InputEvent first;
    ASSERT_TRUE(window->poll(first));
    std::map<std::string, int> pointer = xdotoolShell("xdotool getmouselocation --shell");
    std::map<std::string, int> placed =
        xdotoolShell("xdotool search --name '^Tessara cursor test$' getwindowgeometry --shell");
    ASSERT_TRUE(pointer.count("X") && placed.count("X")) << "xdotool could not tell";
    int x = pointer["X"] - placed["X"], y = pointer["Y"] - placed["Y"];
    ASSERT_TRUE(x > 0 && y > 0 && x < 320 && y < 240) << "the pointer is not over the window: " << x << "," << y;
    EXPECT_EQ(first.kind, EventKind::MouseMove);
    EXPECT_EQ(first.a, x);
    EXPECT_EQ(first.b, y);
}
