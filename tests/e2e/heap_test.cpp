// The heap on a real OpenGL window at 800 x 600: the shipped default layout
// dealt with a fixed game number, every tile landed, the default tileset's
// faces, drawn by HeapView from fixed views. Each rendering switch is turned
// on and off and checked by the pixels it changes; picking is checked against
// what is drawn under the pixel; the effects (a burst, the lightning bolt, the
// win text, the emblem's glow) are caught mid-flight. Every frame is saved as
// heap_*.png in this folder of the build tree.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "app/Framework.h"
#include "app/HeapView.h"
#include "board/Board.h"
#include "board/BoardScene.h"
#include "core/Random.h"
#include "game/effects/BoardEffects.h"
#include "game/effects/Emblem.h"
#include "game/effects/GameEffects.h"
#include "markup/Init.h"
#include "platform/Image.h"
#include "platform/Native.h"
#include "render/Device.h"
#include "render/Font.h"
#include "shell/Log.h"

namespace fs = std::filesystem;

namespace {

constexpr int kWidth = 800, kHeight = 600;
constexpr float kAspect = float(kWidth) / kHeight;
constexpr float kFieldOfView = 50.0f;
constexpr float kRadians = 0.017453292f;
const Color kBackground{0.10f, 0.14f, 0.20f, 1.0f};
const std::string kOutput = TESSARA_E2E_OUTPUT;
const std::string kGame = TESSARA_GAME_DIR;
// The distance, in bounding radii, at which the heap fills the field of view.
const float kZoom = 1.0f / std::sin(25.0f * kRadians);
constexpr uint32_t kGameNumber = 12345;

// The fixed view of most frames: turned a little about both screen axes.
Mat4 fixedTurn() { return Mat4::rotationY(0.35f) * Mat4::rotationX(-0.45f); }

RenderSwitches allOff() {
    RenderSwitches o;
    o.shadow = o.bumpmap = o.mipmap = o.autorotate = false;
    return o;
}

// "tilesets\buddy.yml" -> "tilesets\buddy.jpg"
std::string tilesetPicture(const std::string& documentPath) {
    const size_t dot = documentPath.rfind('.');
    return (dot == std::string::npos ? documentPath : documentPath.substr(0, dot)) + ".jpg";
}

// Where a camera-space point lands on the screen.
void project(const Vec3& p, float& px, float& py) {
    const Mat4 projection = Mat4::perspectiveFovLH(kFieldOfView * kRadians, kAspect, 0.1f, 500.0f);
    const Vec3 ndc = projection.transformPoint(p);
    px = (ndc.x + 1.0f) * 0.5f * kWidth;
    py = (1.0f - ndc.y) * 0.5f * kHeight;
}

// The camera-space ray through the centre of pixel (x, y).
Vec3 rayThrough(int x, int y) {
    const float t = std::tan(kFieldOfView * 0.5f * kRadians);
    const float rx = (2.0f * (x + 0.5f) / kWidth - 1.0f) * t * kAspect;
    const float ry = (1.0f - 2.0f * (y + 0.5f) / kHeight) * t;
    return normalize(Vec3(rx, ry, 1.0f));
}

// A pixel, coordinates clamped to the picture.
const uint8_t* at(const Image& image, int x, int y) {
    return image.pixel(std::clamp(x, 0, image.width - 1), std::clamp(y, 0, image.height - 1));
}

int brightness(const Image& image, int x, int y) {
    const uint8_t* p = at(image, x, y);
    return p[0] + p[1] + p[2];
}

bool isBackground(const Image& image, int x, int y) {
    const uint8_t* p = image.pixel(x, y);
    return std::abs(p[0] - 26) <= 1 && std::abs(p[1] - 36) <= 1 && std::abs(p[2] - 51) <= 1;
}

// How two pictures differ: pixels changed, of those how many lie on the
// background of the first, and how many got darker or brighter.
struct Difference {
    int changed = 0, onBackground = 0, darker = 0, brighter = 0;
};

Difference compare(const Image& a, const Image& b, int tolerance = 6) {
    Difference d;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) {
            const uint8_t *p = a.pixel(x, y), *q = b.pixel(x, y);
            const int most = std::max({std::abs(p[0] - q[0]), std::abs(p[1] - q[1]), std::abs(p[2] - q[2])});
            if (most <= tolerance) continue;
            ++d.changed;
            if (isBackground(a, x, y)) ++d.onBackground;
            const int delta = brightness(b, x, y) - brightness(a, x, y);
            if (delta < 0) ++d.darker;
            if (delta > 0) ++d.brighter;
        }
    return d;
}

// Mean absolute difference of the colours of two square patches, each less
// its own mean colour (so that light that differs with the place on the
// screen does not count, only the picture); the patch of a is read turned by
// quarter turns of 90 degrees.
float patchDifference(const Image& a, float ax, float ay, const Image& b, float bx, float by, int half,
                      int quarter = 0) {
    auto offsetA = [quarter](int& dx, int& dy) {
        for (int q = 0; q < quarter; ++q) std::swap(dx, dy), dx = -dx;
    };
    float mean[2][3] = {};
    const int n = (2 * half + 1) * (2 * half + 1);
    for (int dy = -half; dy <= half; ++dy)
        for (int dx = -half; dx <= half; ++dx) {
            int rx = dx, ry = dy;
            offsetA(rx, ry);
            for (int c = 0; c < 3; ++c) {
                mean[0][c] += float(at(a, int(ax) + rx, int(ay) + ry)[c]) / float(n);
                mean[1][c] += float(at(b, int(bx) + dx, int(by) + dy)[c]) / float(n);
            }
        }
    float sum = 0;
    for (int dy = -half; dy <= half; ++dy)
        for (int dx = -half; dx <= half; ++dx) {
            int rx = dx, ry = dy;
            offsetA(rx, ry);
            for (int c = 0; c < 3; ++c) {
                const float p = float(at(a, int(ax) + rx, int(ay) + ry)[c]) - mean[0][c];
                const float q = float(at(b, int(bx) + dx, int(by) + dy)[c]) - mean[1][c];
                sum += std::abs(p - q);
            }
        }
    return sum / float(3 * n);
}

// The window with the real board, scene, heap drawing and effects the game
// uses; the test draws its frames itself.
class HeapWindow : public XFramework {
public:
    HeapWindow()
        : XFramework(kGame + "/"), hooks(effects), board(random, &hooks), scene(board, random), font("e2e menu") {
        gInit().loadStartup();
        faces.load(tilesetPicture(gInit().tilesetPath()), 8, 8, 64, false);
        heap.setFaces(&faces);
        font.load("fonts\\menu.dim", "fonts\\menu.tga");
        createWindow("Tessara heap test", kWidth, kHeight);
    }

    void onFrame() override {}

    // A fresh deal of the fixed game, every tile on its place, effects gone.
    void dealFixedGame() {
        random.seed(7);
        ASSERT_TRUE(board.loadLayout(gInit().layoutPath(), 0)) << gInit().layoutPath();
        ASSERT_TRUE(board.deal(kGameNumber, 1, 6, std::max(1, faces.count())));
        board.placeAllTiles();
        scene.setHover(-1);
        effects.bolt().reset();
        setTurn(fixedTurn(), kZoom);
    }

    void setTurn(const Mat4& rotation, float zoom) { scene.setView(rotation, zoom); }

    // One frame: background, the heap with the options (unless heapShown is
    // false), then extra drawing in 3D and in the 800 x 600 2D space; saved
    // as heap_NAME.png and read back.
    Image frame(const std::string& name, const RenderSwitches& options, bool heapShown = true,
                const std::function<void(XDevice&)>& extra3D = {}, const std::function<void(XDevice&)>& extra2D = {}) {
        XDevice* d = device();
        Image shot;
        if (!d || !d->checkDevice()) {
            ADD_FAILURE() << "no usable device";
            return shot;
        }
        d->beginFrame();
        d->clear(kBackground);
        d->gpu().clear(gpu::ClearZBuffer | gpu::ClearStencil, 0, 1.0f, 0);
        d->begin3D(kFieldOfView, kAspect, 0.1f, 500.0f);
        if (heapShown) {
            heap.setSwitches(options);
            heap.render(*d, scene);
        }
        if (extra3D) extra3D(*d);
        d->begin2D(0, 800, 0, 600);
        d->textScale = 16.0f;
        if (extra2D) extra2D(*d);
        const std::string path = kOutput + "/heap_" + name + ".png";
        fs::remove(path);
        d->requestScreenshot(path);
        d->endFrame();
        EXPECT_TRUE(loadImageFile(path, shot)) << "no screenshot " << path;
        EXPECT_EQ(shot.width, kWidth);
        EXPECT_EQ(shot.height, kHeight);
        return shot;
    }

    // Where a board-space point lands on the screen in the current view.
    void screenOf(const Vec3& boardPoint, float& px, float& py) const {
        project(scene.world().transformPoint(boardPoint), px, py);
    }

    // The tile the scene hovers after a pick through pixel (x, y).
    int pickAt(int x, int y) { return scene.pick(Vec3(), rayThrough(x, y)); }

    Random random{1};
    GameEffects effects;
    BoardEffects hooks;
    Board board;
    BoardScene scene;
    HeapView heap;
    TileFaces faces;
    Emblem emblem;
    XFont font;
};

class Heap : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        fs::create_directories(kOutput);
        // The program's own folder: configuration, layouts, pictures and sounds.
        ASSERT_EQ(chdir(kGame.c_str()), 0) << kGame;
        gLog().open(kOutput + "/heap_log.txt");
        useNativePlatform();
        window_ = std::make_unique<HeapWindow>();
        ASSERT_FALSE(window_->startFailed());
    }
    static void TearDownTestSuite() {
        window_.reset();
        gLog().close();
    }
    void SetUp() override {
        ASSERT_TRUE(window_ && !window_->startFailed());
        w().dealFixedGame();
        ASSERT_GT(w().board.tileCount(), 100) << "the default layout";
    }
    HeapWindow& w() { return *window_; }

    static std::unique_ptr<HeapWindow> window_;
};

std::unique_ptr<HeapWindow> Heap::window_;

}  // namespace

TEST_F(Heap, TheDealtHeapIsDrawnWithItsFaces) {
    const Image shot = w().frame("plain", allOff());
    EXPECT_GT(w().heap.tilesDrawn(), 20);
    // The heap covers the middle of the screen, the corners show the background.
    int covered = 0;
    for (int y = 200; y < 400; y += 4)
        for (int x = 300; x < 500; x += 4) covered += !isBackground(shot, x, y);
    EXPECT_GT(covered, 50 * 50 / 2);
    EXPECT_TRUE(isBackground(shot, 5, 5));
    EXPECT_TRUE(isBackground(shot, 795, 595));
}

// Each switch changes the pixels of the tiles only, the way it should.
TEST_F(Heap, ShadowDarkensTheHeapWhereTheHeapHidesTheLight) {
    RenderSwitches on = allOff();
    on.shadow = true;
    const Image lit = w().frame("shadow_off", allOff());
    const Image shaded = w().frame("shadow_on", on);
    EXPECT_GT(w().heap.shadowTriangles(), 0);
    const Difference d = compare(lit, shaded);
    // The light falls from above, behind the viewer: the heap shades a few
    // faces of its own steps (about 1200 pixels in this view).
    EXPECT_GT(d.darker, 500) << "too little of the heap in shadow";
    EXPECT_EQ(d.brighter, 0);
    EXPECT_EQ(d.onBackground, 0) << "the shadow falls on the background";
    // A shadowed pixel keeps 0.6 of its red and green and 0.7 of its blue.
    int scaled = 0, measured = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const uint8_t *p = lit.pixel(x, y), *q = shaded.pixel(x, y);
            if (p[0] < 100 || brightness(shaded, x, y) + 20 > brightness(lit, x, y)) continue;
            ++measured;
            scaled += std::abs(q[0] - 0.6f * p[0]) <= 4 && std::abs(q[2] - 0.7f * p[2]) <= 4;
        }
    ASSERT_GT(measured, 1000);
    EXPECT_GT(scaled, measured * 9 / 10);
}

TEST_F(Heap, BumpmapChangesTheFacesOnly) {
    RenderSwitches on = allOff();
    on.bumpmap = true;
    const Image flat = w().frame("bumpmap_off", allOff());
    const Image embossed = w().frame("bumpmap_on", on);
    ASSERT_TRUE(w().device()->multiTexture) << "the device cannot emboss";
    const Difference d = compare(flat, embossed);
    EXPECT_GT(d.changed, 5000);
    EXPECT_EQ(d.onBackground, 0);
}

TEST_F(Heap, MipmapChangesTheFacesOfAFarTurnedHeap) {
    RenderSwitches on = allOff();
    on.mipmap = true;
    w().setTurn(Mat4::rotationY(0.7f) * Mat4::rotationX(1.1f), 3.0f * kZoom);
    const Image sharp = w().frame("mipmap_off", allOff());
    const Image smooth = w().frame("mipmap_on", on);
    const Difference d = compare(sharp, smooth);
    EXPECT_GT(d.changed, 1000);
    EXPECT_EQ(d.onBackground, 0);
}

// With the heap turned a quarter about the view axis, autorotation turns the
// images of the faces towards the viewer back upright: the front face of a
// front tile then shows the picture of the unturned heap.
TEST_F(Heap, AutorotateTurnsTheSymbolsUpright) {
    // The nearest tile of the unturned heap with an open front face.
    w().setTurn(Mat4(), kZoom);
    int front = -1;
    for (int t = 0; t < w().board.tileCount(); ++t) {
        const BoardTile& tile = w().board.tile(t);
        if (tile.removed || !tile.open[5] || !w().scene.view(t).facing[5]) continue;
        const BoardTile* best = front < 0 ? nullptr : &w().board.tile(front);
        if (!best || tile.position.z < best->position.z ||
            (tile.position.z == best->position.z &&
             std::abs(tile.position.x - w().board.centre().x) < std::abs(best->position.x - w().board.centre().x)))
            front = t;
    }
    ASSERT_GE(front, 0);
    const Vec3 centre = w().board.tile(front).position - Vec3(0, 0, 1);

    RenderSwitches on = allOff();
    on.autorotate = true;
    float ux, uy, cx, cy;
    w().screenOf(centre, ux, uy);
    w().screenOf(centre + Vec3(1, 0, 0), cx, cy);
    const int half = std::max(3, int((cx - ux) * 0.6f));
    const Image upright = w().frame("autorotate_unturned", allOff());

    w().setTurn(Mat4::rotationZ(90.0f * kRadians), kZoom);
    float tx, ty;
    w().screenOf(centre, tx, ty);
    const Image turnedOff = w().frame("autorotate_off", allOff());
    EXPECT_EQ(w().heap.quarterTurn(5), 0);
    const Image turnedOn = w().frame("autorotate_on", on);
    EXPECT_NE(w().heap.quarterTurn(5), 0);

    // Autorotated, the face matches the upright picture better than any
    // turn of it; left alone, it matches a quarter turn better.
    float onDiff[4], offDiff[4];
    for (int q = 0; q < 4; ++q) {
        onDiff[q] = patchDifference(upright, ux, uy, turnedOn, tx, ty, half, q);
        offDiff[q] = patchDifference(upright, ux, uy, turnedOff, tx, ty, half, q);
    }
    EXPECT_LT(onDiff[0], std::min({onDiff[1], onDiff[2], onDiff[3]}) - 5.0f)
        << "autorotated: " << onDiff[0] << " " << onDiff[1] << " " << onDiff[2] << " " << onDiff[3];
    EXPECT_LT(std::min(offDiff[1], offDiff[3]), offDiff[0] - 5.0f)
        << "not autorotated: " << offDiff[0] << " " << offDiff[1] << " " << offDiff[2] << " " << offDiff[3];
    // Only the faces' pictures change.
    EXPECT_EQ(compare(turnedOff, turnedOn).onBackground, 0);
}

// The tile pick finds under a pixel is the one drawn there: new pictures on
// that tile change the pixel, new pictures on every other tile leave it.
TEST_F(Heap, PickFindsTheTileDrawnUnderThePixel) {
    const Image before = w().frame("pick_before", allOff());
    // The middle of a face of a takeable tile (where its picture is), whose
    // pick finds that tile.
    int px = -1, py = -1, picked = -1;
    for (int t = 0; t < w().board.tileCount() && picked < 0; ++t) {
        if (!w().board.takeable(t)) continue;
        for (int k = 0; k < kFaceCount && picked < 0; ++k) {
            if (!w().board.tile(t).open[k] || !w().scene.view(t).facing[k]) continue;
            float fx, fy;
            w().screenOf(w().board.tile(t).position + faceVector(k), fx, fy);
            if (w().pickAt(int(fx), int(fy)) == t) px = int(fx), py = int(fy), picked = t;
        }
    }
    ASSERT_GE(picked, 0) << "no takeable tile under any pixel";
    EXPECT_TRUE(w().board.takeable(picked));

    auto shifted = [&](int t) {
        int32_t faces[kFaceCount];
        for (int k = 0; k < kFaceCount; ++k) faces[k] = (w().board.tile(t).face[k] + 17) % w().faces.count();
        w().board.setTileFaces(t, faces);
    };
    for (int t = 0; t < w().board.tileCount(); ++t)
        if (t != picked) shifted(t);
    const Image others = w().frame("pick_others_changed", allOff());
    EXPECT_LT(patchDifference(before, px, py, others, px, py, 3), 3.0f) << "another tile is drawn at the pixel";
    shifted(picked);
    const Image mine = w().frame("pick_tile_changed", allOff());
    EXPECT_GT(patchDifference(before, px, py, mine, px, py, 3), 10.0f) << "the picked tile is not drawn at the pixel";

    // The background picks nothing, whatever was hovered before.
    EXPECT_EQ(w().pickAt(5, 5), -1);
    EXPECT_EQ(w().pickAt(px, py), picked);
    EXPECT_EQ(w().pickAt(795, 300), -1);
}

// ---- the effects, caught mid-flight

// A burst in front of the heap: a flash and sparks light up around its point
// and nowhere far from it.
TEST_F(Heap, ABurstShinesAroundItsPoint) {
    // A point between the camera and the heap, left of the middle.
    const Vec3 camera(-4.0f, 2.0f, w().scene.world().transformPoint(w().board.centre()).z - w().board.radius() - 4);
    const Vec3 where = w().scene.worldInverse().transformPoint(camera);
    float bx, by;
    project(camera, bx, by);
    auto effects = [&](XDevice&) { w().effects.draw(true, w().scene.world()); };
    const Image before = w().frame("burst_before", allOff(), true, effects);
    w().effects.burst(where, Color(1.0f, 0.7f, 0.2f, 1.0f));
    w().effects.update(0.15f, true);
    EXPECT_EQ(w().effects.flashes().liveCount(), 1);
    EXPECT_EQ(w().effects.sparks().liveCount(), 25);
    const Image during = w().frame("burst", allOff(), true, effects);
    // Clear the effects for the tests after.
    w().effects.update(5.0f, true);
    EXPECT_EQ(w().effects.flashes().liveCount(), 0);

    int near = 0, nearCount = 0, far = 0;
    for (int y = 0; y < kHeight; y += 2)
        for (int x = 0; x < kWidth; x += 2) {
            const float distance = std::hypot(x - bx, y - by);
            const bool lighter = brightness(during, x, y) > brightness(before, x, y) + 30;
            if (distance < 40) {
                ++nearCount;
                near += lighter;
            } else if (distance > 250) {
                far += lighter;
            }
        }
    EXPECT_GT(near, nearCount * 8 / 10) << "the flash is missing at " << bx << "," << by;
    EXPECT_EQ(far, 0) << "light far from the burst";
    EXPECT_EQ(compare(before, during).darker, 0) << "a burst only adds light";
}

// The idle lightning strikes between the tiles of a pair: the bolt lights
// pixels along the segment between their screen points.
TEST_F(Heap, TheLightningBoltJoinsTwoTiles) {
    int steps = 0;
    while (w().effects.bolt().segments() == 0 && steps++ < 4000) w().scene.update(0.05f);
    ASSERT_GT(w().effects.bolt().segments(), 0u) << "no strike in 200 s";
    const LightningBolt& bolt = w().effects.bolt();
    const Vec3 a = bolt.point(0), b = bolt.point(bolt.segments());
    bool endsOnTiles = false;
    for (const TilePair& pair : w().board.pairs()) {
        const Vec3& p = w().board.tile(pair.first).position;
        const Vec3& q = w().board.tile(pair.second).position;
        endsOnTiles |= length(p - a) < 1e-4f && length(q - b) < 1e-4f;
    }
    EXPECT_TRUE(endsOnTiles) << "the bolt does not join a pair";

    auto effects = [&](XDevice&) { w().effects.draw(true, w().scene.world()); };
    const Image strike = w().frame("bolt", allOff(), true, effects);
    w().effects.bolt().reset();
    const Image calm = w().frame("bolt_before", allOff(), true, effects);

    float ax, ay, bx, by;
    w().screenOf(a, ax, ay);
    w().screenOf(b, bx, by);
    int lit = 0, samples = 0;
    for (float s = 0.2f; s <= 0.8f; s += 0.02f) {
        const int x = int(ax + (bx - ax) * s), y = int(ay + (by - ay) * s);
        ++samples;
        // The bolt is jagged: look a few pixels around the straight line.
        bool brighter = false;
        for (int dy = -8; dy <= 8 && !brighter; ++dy)
            for (int dx = -8; dx <= 8 && !brighter; ++dx)
                brighter = brightness(strike, x + dx, y + dy) > brightness(calm, x + dx, y + dy) + 60;
        lit += brighter;
    }
    EXPECT_GT(lit, samples * 6 / 10) << "bolt from " << ax << "," << ay << " to " << bx << "," << by;
    EXPECT_EQ(compare(calm, strike).darker, 0);
}

// The win text at 0.7 s: bright letters across the middle of the screen.
TEST_F(Heap, TheWinTextShinesInTheMiddle) {
    const char* text = "Well done!";
    ASSERT_GT(w().font.textWidth(text), 0.0f) << "the menu font did not load";
    w().effects.addText(text, &w().font, winTextStyle(w().font.textWidth(text), 500));
    auto texts = [&](XDevice&) { w().effects.updateAndDrawTexts(0.1f); };
    Image shot;
    for (int i = 0; i < 7; ++i) shot = w().frame("win_text", allOff(), false, {}, texts);
    w().effects.clearTexts();

    int middle = 0, outside = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const bool bright = shot.pixel(x, y)[0] > 150;
            if (x > 100 && x < 700 && y > 200 && y < 400)
                middle += bright;
            else
                outside += bright;
        }
    EXPECT_GT(middle, 3000) << "no bright letters in the middle";
    EXPECT_LT(outside, middle / 10);
}

// The emblem with its glow from the render target: the upper third around
// the emblem is brightened, the rest of the screen keeps its background.
TEST_F(Heap, TheEmblemGlowsOverTheUpperThird) {
    ASSERT_TRUE(w().emblem.loaded());
    EXPECT_EQ(w().emblem.glowCopies(), Emblem::kTargetCopies) << "not the render-target path";
    w().emblem.update(0.5f);
    const Image shot = w().frame("emblem", allOff(), false, [&](XDevice&) { w().emblem.draw(kAspect); });

    // Brightness gained over the background, row by row, at the screen's sides.
    auto sideGain = [&](int y) {
        int gain = 0;
        for (int x : {20, 60, 100, 700, 740, 780}) gain += brightness(shot, x, y) - (26 + 36 + 51);
        return gain / 6;
    };
    EXPECT_GT(sideGain(100), 60) << "the glow is faint or missing";
    EXPECT_GT(sideGain(180), 20) << "the glow is faint or missing";
    EXPECT_LT(std::abs(sideGain(560)), 3) << "the lower screen is not background";
    EXPECT_TRUE(isBackground(shot, 400, 590));
    // The gold emblem itself, above the middle.
    int gold = 0;
    for (int y = 50; y < 300; y += 2)
        for (int x = 250; x < 550; x += 2) {
            const uint8_t* p = shot.pixel(x, y);
            gold += p[0] > 180 && p[1] > 90 && p[2] < 100;
        }
    EXPECT_GT(gold, 200) << "no gold emblem";
}
