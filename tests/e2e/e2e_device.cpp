// Opens a real window (OpenGL through SDL2) and draws one frame with every
// preset the game uses: a lit mesh read from a CMS file, an alpha-blended
// textured quad, text in a font, a two-stage emboss draw, a stencil shadow
// resolve and a quad showing a texture drawn into. A journal asks for the
// screenshot; the test then reads pixels at known places. The screenshot stays
// in the build folder as tests/e2e/device_scene.png.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "app/Framework.h"
#include "platform/Files.h"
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
        : XFramework(folder), target_(64), rtQuad_{}, font_("e2e"), shipped_("e2e shipped") {
        // The lit mesh: a square facing the camera, normals towards it.
        mesh_.loadCms(folder + "square.cms");
        createWindow("Tessara device test", kWidth, kHeight);
        alphaTexture_.setFileName(folder + "half_red.png");
        font_.load(folder + "font.dat", folder + "font.png");
        // The game's own font, as the content build bakes it.
        std::string fonts = std::string(TESSARA_GAME_DIR) + "/fonts/";
        shipped_.load(fonts + "default.dim", fonts + "default.tga");
        makeArrayTexture(folder + "bump.png", 2, 1, 1, false, cells_, bumps_);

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
        d->drawText(&font_, 20, 460, "A\x01" "A", Color(1, 0, 0, 1));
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
        d->bindTexture(bumps_[0].get(), 0);
        d->bindTexture(bumps_[0].get(), 1);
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

        d->endFrame();
        ++frames;
    }

    int frames = 0;

private:
    XMeshVN mesh_;
    XTexture alphaTexture_;
    XTextureTarget target_;
    std::vector<std::unique_ptr<XATexture>> cells_;
    std::vector<std::unique_ptr<XABumpTexture>> bumps_;
    Vertex2D alphaQuad_[4];
    Vertex2D rtQuad_[4];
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

TEST(DeviceScene, EveryPresetDrawsWhatItShould) {
    const std::string folder = kOutput + "/device_scene_files/";
    const std::string shotPath = kOutput + "/device_scene.png";
    writeFixtures(folder);
    fs::remove(shotPath);
    {
        std::ofstream journal(folder + "journal.txt");
        journal << "# one frame, its screenshot, then close\n0 start\n40 screenshot " << shotPath << "\n80 close\n";
    }
    gLog().open(kOutput + "/device_scene_log.txt");
    useNativePlatform();
    setJournalFiles("", folder + "journal.txt");
    {
        PresetScene scene(folder);
        scene.run();
        EXPECT_GT(scene.frames, 0);
    }
    setJournalFiles("", "");
    gLog().close();

    Image shot;
    ASSERT_TRUE(loadImageFile(shotPath, shot)) << "no screenshot at " << shotPath;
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

    // The shipped font writes white letters into the box of its text.
    int lit = 0;
    for (int py = 430; py < 462; ++py)
        for (int px = 380; px < 630; ++px) lit += shot.pixel(px, py)[0] > 200 && shot.pixel(px, py)[2] > 200;
    EXPECT_GT(lit, 200) << "no text of the shipped font";
    EXPECT_LT(lit, 250 * 32 / 2) << "a solid block, not letters";

    // Half-transparent red over the background.
    expectPixel(shot, 70, 350, 140, 25, 38, 3, "alpha-blended quad");

    // Emboss: 0.5 + bump(u) - bump(u + 0.1) with a white bump of 0.4.
    expectPixel(shot, 190, 340, 128, 128, 128, 3, "emboss, flat part");
    expectPixel(shot, 240, 340, 230, 230, 230, 4, "emboss, raised edge");
    expectPixel(shot, 340, 340, 26, 26, 26, 4, "emboss, sunken edge");

    // The texture drawn into shows upright: green above, blue below.
    expectPixel(shot, 440, 315, 0, 255, 0, 2, "render target, upper half");
    expectPixel(shot, 440, 365, 0, 0, 255, 2, "render target, lower half");
}
