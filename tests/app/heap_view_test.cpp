// The heap's drawing on the null display device: what is sent, in which
// order and with which states.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <set>

#include "app/HeapView.h"
#include "board/LayoutFile.h"
#include "core/Random.h"
#include "platform/Image.h"
#include "render/Device.h"
#include "support/NullDevice.h"
#include "support/TempFolder.h"

namespace {

using gpu::DrawRecord;

// 1 / sin(25 degrees), about 2.366, passed as setView's second argument in every test.
const float kZoom = 1.0f / std::sin(25.0f * 3.14159265f / 180.0f);
// The faces' vertex layout; facesDraws selects draws with exactly this layout, while shadow draws
// carry positions only.
constexpr uint32_t kHeapFvf = gpu::FvfXyz | gpu::FvfNormal | gpu::FvfDiffuse | gpu::FvfTex2 | gpu::FvfLayer;

class HeapViewTest : public support::NullDeviceTest {
protected:
    void SetUp() override {
        support::NullDeviceTest::SetUp();
        // Enters the temporary folder so that the relative tilesets path is created and read
        // inside it.
        folder.enter();
        std::filesystem::create_directories("tilesets");
        // Four faces in a 2 x 2 picture, each cell its own colour.
        Image picture = Image::solid(16, 16, 0, 0, 0);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                uint8_t* p = &picture.pixels[(static_cast<size_t>(y) * 16 + x) * 4];
                // The 16 x 16 picture splits into four 8 x 8 cells: red is 200 on the left and 40
                // on the right, green is 200 at the top and 40 at the bottom, blue stays 0.
                p[0] = x < 8 ? 200 : 40;
                p[1] = y < 8 ? 200 : 40;
            }
        ASSERT_TRUE(writePng("tilesets/four.png", picture));
        // Loaded as 2 x 2 cells giving 4 faces, so a face number maps to image layer number % 4.
        faces.load("tilesets\\four.png", 2, 2, 4, false);
        ASSERT_EQ(faces.count(), 4);
        // Stencil and a second texture stage are on by default; the switches test turns them off
        // case by case.
        device->hasStencil = true;
        device->multiTexture = true;
        view.setFaces(&faces);
    }

    // A 3 x 3 x 3 block, the faces of tile t all showing symbol t.
    void loadBlock() {
        std::vector<LayoutCell> tiles;
        for (int z = 0; z < 3; ++z)
            for (int y = 0; y < 3; ++y)
                for (int x = 0; x < 3; ++x) tiles.push_back({2 * x, 2 * y, 2 * z});
        load(tiles);
    }
    void load(const std::vector<LayoutCell>& tiles) {
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(encodeLayout("", "", tiles, bytes));
        ASSERT_TRUE(board.loadLayoutData(bytes.data(), bytes.size(), 0));
        // Every face of tile t gets symbol t, which puts tile t on image layer t % 4.
        for (int t = 0; t < board.tileCount(); ++t) {
            int32_t f[kFaceCount];
            for (int32_t& v : f) v = t;
            board.setTileFaces(t, f);
        }
        // A view turned 0.5 rad about X and 0.6 rad about Y, which leaves three sides of the block
        // facing the viewer.
        scene.setView(Mat4::rotationX(0.5f) * Mat4::rotationY(0.6f), kZoom);
    }
    std::vector<DrawRecord> facesDraws() const {
        std::vector<DrawRecord> out;
        for (const DrawRecord& d : const_cast<HeapViewTest*>(this)->gpu().draws)
            if (d.fvf == kHeapFvf) out.push_back(d);
        return out;
    }
    int shadowDraws() {
        int n = 0;
        for (const DrawRecord& d : gpu().draws)
            if (d.fvf == gpu::FvfXyz && d.colorWrite == 0 && d.stencilEnable) ++n;
        return n;
    }

    support::TempFolder folder;
    TileFaces faces;
    Random random;
    Board board{random};
    BoardScene scene{board, random};
    HeapView view;
};

TEST_F(HeapViewTest, OnlyOpenFacesTurnedToTheViewerAreDrawnInOneDrawWithTheirImagesLayers) {
    loadBlock();
    RenderSwitches options;
    // With embossing and shadow off, the faces need exactly one pass.
    options.bumpmap = options.shadow = false;
    view.setSwitches(options);
    gpu().reset();
    view.render(*device, scene);

    // Exactly the open faces turned to the viewer, of the tiles that show one.
    int expected = 0;
    std::multiset<int> layers;
    for (int t = 0; t < board.tileCount(); ++t) {
        const TileView& v = scene.view(t);
        if (!v.visibleFree) continue;
        for (int k = 0; k < kFaceCount; ++k)
            if (v.facing[k] && board.tile(t).open[k]) ++expected, layers.insert(board.tile(t).face[k] % 4);
    }
    EXPECT_FALSE(scene.view(13).visibleFree) << "the enclosed middle tile";
    EXPECT_EQ(view.facesDrawn(), expected);
    EXPECT_EQ(expected, 27) << "a turned cube shows three sides of 3 x 3 faces";
    const std::vector<DrawRecord> draws = facesDraws();
    ASSERT_EQ(draws.size(), 1u) << "the whole heap in one draw";
    // Two triangles per face: 27 faces make 54 primitives.
    EXPECT_EQ(draws[0].count, 2u * expected);
    ASSERT_NE(draws[0].textures[0], nullptr);
    EXPECT_EQ(draws[0].textures[0], faces.faces()->texture()) << "the array of face images";
    // Every quad's six corners name the layer of its tile's face image.
    std::multiset<int> drawn;
    const uint32_t stride = gpu::fvfStride(kHeapFvf);
    // Six corners per quad, with no corners shared between triangles.
    ASSERT_EQ(draws[0].vertices.size(), stride * 6u * expected);
    for (int q = 0; q < expected; ++q) {
        float layer[6];
        for (int i = 0; i < 6; ++i)
            std::memcpy(&layer[i], &draws[0].vertices[(q * 6 + i) * stride + stride - 4], sizeof(float));
        for (int i = 1; i < 6; ++i) EXPECT_EQ(layer[i], layer[0]) << "quad " << q;
        drawn.insert(static_cast<int>(layer[0]));
    }
    EXPECT_EQ(drawn, layers);
}

TEST_F(HeapViewTest, TheNearestTilesComeFirstWhateverTheirImage) {
    loadBlock();
    view.prepare(scene, true);
    const std::vector<HeapVertex>& v = view.vertices();
    ASSERT_EQ(v.size(), 27u * 6);
    // Consecutive quads: the distance of their tile to the eye never falls,
    // and each names its tile's image (tile t shows symbol t).
    const Vec3 eye = scene.worldInverse().transformPoint(Vec3());
    auto tileOf = [&](size_t quad) {
        Vec3 centre;
        // Averaging the six corners of two triangles that share a diagonal still lands on the
        // quad's centre: the doubled diagonal corners average to the centre just as the other two
        // do.
        for (int i = 0; i < 6; ++i) centre += Vec3(v[quad * 6 + i].x, v[quad * 6 + i].y, v[quad * 6 + i].z);
        centre = centre * (1.0f / 6.0f);
        Vec3 n(v[quad * 6].nx, v[quad * 6].ny, v[quad * 6].nz);
        // Takes the face to lie one normal length out from its tile's centre.
        return centre - n;  // the tile's centre
    };
    std::set<float> images;
    for (size_t q = 0; q < 27; ++q) {
        const Vec3 b = tileOf(q);
        // Inverts t = x + 3y + 9z: each lround coordinate is halved, because tiles are two units
        // apart.
        const int tile = static_cast<int>(std::lround(b.x)) / 2 + 3 * (static_cast<int>(std::lround(b.y)) / 2) +
                         9 * (static_cast<int>(std::lround(b.z)) / 2);
        EXPECT_EQ(v[q * 6].layer, static_cast<float>(tile % 4)) << "quad " << q;
        images.insert(v[q * 6].layer);
        if (q > 0) {
            // The 1e-3 slack lets tiles at equal distance come in either order.
            EXPECT_LE(length(tileOf(q - 1) - eye), length(b - eye) + 1e-3f) << "quad " << q;
        }
    }
    EXPECT_EQ(images.size(), 4u) << "the images mix in one run";
    // The blank heap of the editor names no image.
    view.prepare(scene, false);
    // The editor's heap puts layer 0 on every corner.
    for (const HeapVertex& corner : view.vertices()) EXPECT_EQ(corner.layer, 0.0f);
}

TEST_F(HeapViewTest, SwitchesDecidePassesShadowAndMipmaps) {
    loadBlock();
    struct Case {
        bool bumpmap, shadow, mipmap, stencil, multiTexture;
        size_t facePasses;  // draws of faces
        int shadowDraws;
    } cases[] = {
        {false, false, false, true, true, 1, 0},
        {true, false, false, true, true, 2, 0},
        {true, false, false, true, false, 1, 0},  // no second texture stage: one pass
        {false, true, false, true, true, 1, 2},
        {false, true, false, false, true, 1, 0},  // no stencil buffer: no shadow
        {false, false, true, true, true, 1, 0},
    };
    for (const Case& c : cases) {
        RenderSwitches options;
        options.bumpmap = c.bumpmap;
        options.shadow = c.shadow;
        options.mipmap = c.mipmap;
        view.setSwitches(options);
        // The device's capabilities change per case, after the switches are set.
        device->hasStencil = c.stencil;
        device->multiTexture = c.multiTexture;
        gpu().reset();
        view.render(*device, scene);
        const std::vector<DrawRecord> draws = facesDraws();
        EXPECT_EQ(draws.size(), c.facePasses) << c.bumpmap << c.multiTexture;
        EXPECT_EQ(shadowDraws(), c.shadowDraws) << c.shadow << c.stencil;
        if (c.bumpmap && c.multiTexture) {
            // The emboss pass puts the bump texture in both stages and subtracts them; the face
            // image then goes over it with a destination-colour blend.
            EXPECT_EQ(draws.front().colorOp[1], gpu::OpSubtract) << "the emboss pass";
            EXPECT_EQ(draws.front().textures[0], faces.bumps()->texture());
            EXPECT_EQ(draws.front().textures[1], faces.bumps()->texture());
            EXPECT_EQ(draws.back().srcBlend, gpu::BlendDestColor) << "the face image over it, twice as bright";
        }
        EXPECT_EQ(draws.back().textures[0], faces.faces()->texture());
        // The mip filter is back to none once render returns, even when mipmaps were switched on.
        EXPECT_EQ(gpu().textureStageState(0, gpu::TSS::MipFilter), gpu::FilterNone) << "mipmaps only while drawing";
    }
}

TEST_F(HeapViewTest, AutorotationTurnsSymbolsUpright) {
    load({{0, 0, 0}});
    // The heap rolled a quarter turn about the line of sight: the front face's
    // symbol turns with autorotation and keeps its turn without.
    scene.setView(Mat4::rotationZ(1.5707964f), kZoom);
    struct Case {
        bool autorotate;
        bool turned;
    } cases[] = {{false, false}, {true, true}};
    for (const Case& c : cases) {
        RenderSwitches options;
        options.autorotate = c.autorotate;
        view.setSwitches(options);
        view.prepare(scene, true);
        // Only the -Z face is checked; a nonzero quarterTurn means its symbol is turned.
        EXPECT_EQ(view.quarterTurn(kFaceNegZ) != 0, c.turned) << c.autorotate;
    }
    // Unrolled, the front face needs no turn either way.
    scene.setView(Mat4(), kZoom);
    view.prepare(scene, true);
    EXPECT_EQ(view.quarterTurn(kFaceNegZ), 0);
}

TEST_F(HeapViewTest, FlyingTilesAreDrawnUntilTheirTimeIsOver) {
    // Two tiles 8 apart; takePair starts both on a flight.
    load({{0, 0, 0}, {8, 0, 0}});
    board.takePair(0, 1, kFaceNegZ);
    view.prepare(scene, true);
    EXPECT_EQ(view.tilesDrawn(), 2) << "both tiles fly";
    auto flying = [&] {
        for (const Flight& f : scene.flights())
            if (f.timeLeft >= 0) return true;
        return false;
    };
    // At most 200 steps of 0.02 s, 4 simulated seconds; a flight counts as over once its timeLeft
    // drops below zero.
    for (int i = 0; i < 200 && flying(); ++i) scene.update(0.02f);
    ASSERT_FALSE(flying());
    view.prepare(scene, true);
    EXPECT_EQ(view.tilesDrawn(), 0);
    view.prepare(scene, false);
    EXPECT_EQ(view.tilesDrawn(), 0) << "blank heaps never show flights";
}

TEST_F(HeapViewTest, TheHintedPairGlowsPulsingInTheFacePassesWithNoDrawOfItsOwn) {
    // Lone tiles far apart; tiles 2i and 2i+1 are twins.
    std::vector<LayoutCell> tiles;
    // Tile i sits at x = 4i, with y alternating 0 and 4; the faces set below (symbol t / 2) make
    // the three pairs (0,1), (2,3) and (4,5).
    for (int i = 0; i < 6; ++i) tiles.push_back({4 * i, (i % 2) * 4, 0});
    load(tiles);
    for (int t = 0; t < board.tileCount(); ++t) {
        int32_t f[kFaceCount];
        for (int32_t& v : f) v = t / 2;
        board.setTileFaces(t, f);
    }
    board.analyse();
    ASSERT_EQ(board.pairs().size(), 3u);

    // Per tile, the strongest glow alpha on its drawn corners (-1: not drawn);
    // every corner of the faces passes is read from the draws.
    struct Frame {
        size_t draws = 0;
        std::vector<int> alpha;
    };
    auto frame = [&] {
        gpu().reset();
        view.render(*device, scene);
        Frame f;
        f.alpha.assign(board.tileCount(), -1);
        for (const DrawRecord& d : facesDraws()) {
            ++f.draws;
            EXPECT_TRUE(d.vertexGlow) << "the vertex colour is the glow, not the diffuse material";
            const uint32_t stride = gpu::fvfStride(d.fvf);
            for (size_t at = 0; at + stride <= d.vertices.size(); at += stride) {
                float p[3];
                uint32_t glow;
                std::memcpy(p, &d.vertices[at], sizeof p);
                // Byte 24 follows three position floats and three normal floats: 6 x 4 = 24.
                std::memcpy(&glow, &d.vertices[at + 24], sizeof glow);  // after position and normal
                // Each corner is credited to the tile whose position is closest to it.
                int nearest = 0;
                for (int t = 1; t < board.tileCount(); ++t)
                    if (length(board.tile(t).position - Vec3(p[0], p[1], p[2])) <
                        length(board.tile(nearest).position - Vec3(p[0], p[1], p[2])))
                        nearest = t;
                const int a = static_cast<int>(glow >> 24);
                if (a > 0) {
                    // A lit glow's lowest byte must exceed its bits 16 to 23.
                    EXPECT_GT(glow & 0xFF, (glow >> 16) & 0xFF) << "the hint's blue";
                }
                f.alpha[nearest] = std::max(f.alpha[nearest], a);
            }
        }
        return f;
    };
    struct Case {
        bool bumpmap;
    } cases[] = {{false}, {true}};
    for (const Case& c : cases) {
        RenderSwitches options;
        options.shadow = false;
        options.bumpmap = c.bumpmap;
        view.setSwitches(options);
        // hint(false) is called here to switch an active hint off, and again below, where the
        // ASSERT checks that the hint then came on.
        if (board.hintOn()) board.hint(false);
        const Frame plain = frame();
        for (int a : plain.alpha) EXPECT_EQ(a, 0) << "no hint, no glow";

        board.hint(false);
        ASSERT_TRUE(board.hintOn());
        const TilePair pair = board.pairs()[board.hintIndex()];
        const Frame bright = frame();
        EXPECT_EQ(bright.draws, plain.draws) << "the glow adds no draw";
        for (int t = 0; t < board.tileCount(); ++t) {
            ASSERT_GE(bright.alpha[t], 0) << "every tile shows a face";
            EXPECT_EQ(bright.alpha[t] > 0, t == pair.first || t == pair.second) << t << " bump " << c.bumpmap;
        }
        // It pulses: dimmer half a beat on, bright again a beat on.
        scene.update(0.5f);
        const Frame dim = frame();
        EXPECT_LT(dim.alpha[pair.first], bright.alpha[pair.first] - 60);
        EXPECT_GT(dim.alpha[pair.first], 0);
        scene.update(0.5f);
        EXPECT_NEAR(frame().alpha[pair.second], bright.alpha[pair.second], 3);
    }
}

// Whatever the switches, and with the hint's glow and a flying pair in the
// frame, the faces are one draw per pass: two with embossing, else one.
TEST_F(HeapViewTest, EverySwitchCombinationDrawsTheHeapInOneDrawPerPass) {
    std::vector<LayoutCell> tiles;
    // Eight tiles in a 4 x 2 grid with spacing 4, z alternating 0 and 2; pairs as in the glow
    // test.
    for (int i = 0; i < 8; ++i) tiles.push_back({4 * (i % 4), 4 * (i / 4), 2 * (i % 2)});
    load(tiles);
    for (int t = 0; t < board.tileCount(); ++t) {
        int32_t f[kFaceCount];
        for (int32_t& v : f) v = t / 2;
        board.setTileFaces(t, f);
    }
    // Tiles 6 and 7 are taken before analysing and hinting, so a flying pair and the hint's glow
    // share every frame.
    board.takePair(6, 7, kFaceNegZ);
    board.analyse();
    board.hint(false);
    ASSERT_TRUE(board.hintOn());
    // The 16 values of four bits cover every combination of the four switches, one bit each.
    for (int bits = 0; bits < 16; ++bits) {
        RenderSwitches options;
        options.shadow = bits & 1;
        options.bumpmap = bits & 2;
        options.mipmap = bits & 4;
        options.autorotate = bits & 8;
        view.setSwitches(options);
        gpu().reset();
        view.render(*device, scene);
        const std::vector<DrawRecord> draws = facesDraws();
        ASSERT_EQ(draws.size(), options.bumpmap ? 2u : 1u) << "switches " << bits;
        // Each pass draws every face: two triangles per face drawn.
        for (const DrawRecord& d : draws) EXPECT_EQ(d.count, 2u * view.facesDrawn()) << "switches " << bits;
        EXPECT_EQ(view.tilesDrawn(), 8) << "the flying pair is drawn with the rest";
        EXPECT_EQ(shadowDraws(), options.shadow ? 2 : 0) << "switches " << bits;
        // The null device must accept every draw the frame sends.
        EXPECT_EQ(gpu().rejectedDraws(), 0u);
    }
}

TEST_F(HeapViewTest, TheCursorCubeIsOneTexturedCube) {
    gpu().reset();
    view.renderCursorCube(*device, Mat4::translation(1, 2, 3));
    ASSERT_EQ(gpu().draws.size(), 1u);
    // 12 triangles, two for each of the cube's six sides, in a single draw culled
    // counter-clockwise.
    EXPECT_EQ(gpu().draws[0].count, 12u);
    EXPECT_EQ(gpu().draws[0].cullMode, gpu::CullCCW);
}

}  // namespace
