// What screens and controls draw, read back from the null graphics device:
// text runs at their positions in their colours, the menu item's shadow and
// glow, and the pictures of selection lists, sliders, entry boxes and images.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "platform/Platform.h"
#include "render/Device.h"
#include "render/Resource.h"
#include "render/Texture.h"
#include "support/UITestSupport.h"
#include "ui/UIEdit.h"
#include "ui/UILayout.h"
#include "ui/UISelect.h"
#include "ui/UITracker.h"

namespace fs = std::filesystem;

namespace {

using uitest::UITest;

class WindowSettings : public DeviceSettings {
public:
    std::string modeText() override { return "800x600:32"; }
    DeviceMode mode(bool, int) override { return DeviceMode(); }
    void setFullscreen(bool) override {}
    void fallBackToFirstMode() override {}
};

struct Vertex {
    float x, y, z, u, v;
};

class Draw : public UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        // Pictures of the controls in a folder of this test's own.
        previous_ = fs::current_path();
        folder_ = fs::temp_directory_path() / ("tessara_ui_draw_" + std::to_string(::getpid()));
        fs::create_directories(folder_ / "textures");
        fs::current_path(folder_);
        Image picture;
        picture.width = picture.height = 4;
        picture.pixels.assign(64, 255);
        for (const char* name : {"tri", "tr1", "tr2", "edit", "pic"})
            ASSERT_TRUE(writePng(std::string("textures/") + name + ".tga", picture));

        // Glyph 'a' is a unit square; the others are empty quads.
        XFont* font = defaultFont();
        std::memset(font->glyphs, 0, sizeof font->glyphs);
        const FontVertex square[4] = {{0, 0, 0, 0, 0}, {1, 0, 0, 1, 0}, {1, 1, 0, 1, 1}, {0, 1, 0, 0, 1}};
        std::memcpy(font->glyphs['a'], square, sizeof square);

        std::string error;
        window_ = platform_.createWindow(WindowDesc(), error);
        device_ = std::make_unique<XDevice>(*window_);
        ASSERT_TRUE(device_->open(settings_, false, 0));
        gResources().loadAll();
        device_->begin2D(0, 800, 0, 600);
        gpu().draws.clear();
    }
    void TearDown() override {
        device_.reset();
        window_.reset();
        std::memset(defaultFont()->glyphs, 0, sizeof defaultFont()->glyphs);
        fs::current_path(previous_);
        fs::remove_all(folder_);
        UITest::TearDown();
    }
    gpu::NullDevice& gpu() { return static_cast<gpu::NullDevice&>(device_->gpu()); }
    static Vertex vertex(const gpu::DrawRecord& d, int i) {
        Vertex v;
        std::memcpy(&v, d.vertices.data() + i * sizeof(Vertex), sizeof v);
        return v;
    }
    // The top-left and bottom-right corners of a drawn quad (of the first
    // glyph of a text, whose glyphs take six vertices each).
    static void expectQuad(const gpu::DrawRecord& d, float x0, float y0, float x1, float y1, uint32_t vertices = 4) {
        ASSERT_EQ(d.vertexCount, vertices);
        EXPECT_FLOAT_EQ(vertex(d, 0).x, x0);
        EXPECT_FLOAT_EQ(vertex(d, 0).y, y0);
        EXPECT_FLOAT_EQ(vertex(d, 2).x, x1);
        EXPECT_FLOAT_EQ(vertex(d, 2).y, y1);
    }

    // A drawn colour, channel by channel.
    static void expectColor(const Color& got, const Color& want) {
        EXPECT_FLOAT_EQ(got.r, want.r);
        EXPECT_FLOAT_EQ(got.g, want.g);
        EXPECT_FLOAT_EQ(got.b, want.b);
        EXPECT_FLOAT_EQ(got.a, want.a);
    }

    UILayout screen;
    std::unique_ptr<XDevice> device_;

private:
    fs::path previous_, folder_;
    NullPlatform platform_;
    ScopedService<PlatformService> platformInForce_{platform_};
    WindowSettings settings_;
    std::unique_ptr<Window> window_;
};

TEST_F(Draw, TextRunsAndMenuItemsAtTheirPlaces) {
    screen.loadLayoutText("draw.yml",
                          "<layout align=\"left\"><font color=\"ff0000\">ab</font><br>"
                          "<font size=\"32\"><menuitem name=\"m\">a</menuitem></font></layout>");
    screen.setPosition(100, 50);
    screen.draw();
    // "ab": one draw of two glyphs; the item: its label and its shadow.
    ASSERT_EQ(gpu().draws.size(), 3u);
    const gpu::DrawRecord& glyph = gpu().draws[0];
    expectQuad(glyph, 100, 50, 116, 66, 12);
    EXPECT_EQ(glyph.material.emissive, (Color{1, 0, 0, 1}));
    EXPECT_EQ(glyph.primitive, gpu::Primitive::TriangleList);
    expectQuad(gpu().draws[1], 100, 66, 132, 98, 6);
    // The shadow: 0.03 of the size right and down, alpha 0.2333.
    expectQuad(gpu().draws[2], 100.96f, 66.96f, 132.96f, 98.96f, 6);
    EXPECT_FLOAT_EQ(gpu().draws[2].material.diffuse.a, 0.2333f);
    EXPECT_FLOAT_EQ(device_->textScale, 16);  // the text size is left as it was

    // A focused item glows: six more copies, added onto the screen.
    gpu().draws.clear();
    screen.findControl("m")->setFocus();
    screen.draw();
    ASSERT_EQ(gpu().draws.size(), 3u + 6u);
    const gpu::DrawRecord& glow = gpu().draws[3];
    EXPECT_EQ(glow.destBlend, gpu::BlendOne);
    float s = 0.025f * 32;  // phase 0
    expectQuad(glow, 100, 66 - s, 132, 98 - s, 6);
    EXPECT_FLOAT_EQ(glow.material.emissive.r, 0.499f);  // hot colour ff4400 at phase 0
    EXPECT_EQ(gpu().draws.back().destBlend, gpu::BlendOne);
}

TEST_F(Draw, ControlsDrawTheirPictures) {
    screen.loadLayoutText(
        "draw.yml",
        "<layout align=\"left\"><select name=\"s\" width=\"20\"><option>a</option></select><br>"
        "<tracker name=\"t\" width=\"100\" height=\"20\" fcolor=\"00ff00\"/><br>"
        "<edit name=\"e\" width=\"60\" bg=\"1\"/><br>"
        "<img name=\"i\" src=\"textures\\pic.tga\" width=\"30\" height=\"10\" color=\"0000ff\"/>"
        "<img name=\"none\" src=\"textures\\none.tga\" width=\"10\" height=\"10\"/><menuitem visible=\"0\">a</menuitem>"
        "</layout>");
    screen.findControlAs<UITracker>("t")->setValue(0.25f);
    gpu().draws.clear();
    screen.draw();
    const auto& d = gpu().draws;
    // Select: two arrows (11.2 wide) and its text; slider: bar, fill, knob;
    // edit box: its frame; the picture; nothing for the missing picture or the hidden item.
    ASSERT_EQ(d.size(), 3u + 3u + 1u + 1u);
    expectQuad(d[0], 0, 0, 11.2f, 16);
    EXPECT_FLOAT_EQ(vertex(d[0], 0).u, 1);  // the left arrow is the picture mirrored
    EXPECT_NE(d[0].textures[0], nullptr);
    EXPECT_EQ(d[0].fvf, gpu::FvfXyz | gpu::FvfTex1);
    EXPECT_EQ(d[0].material.emissive, (Color{1, 0.8f, 0, 1}));
    expectQuad(d[1], 31.2f, 0, 42.4f, 16);
    EXPECT_FLOAT_EQ(vertex(d[1], 0).u, 0);
    // "a" centred in the 20 between the arrows, in the list's own colour (not the font's).
    expectQuad(d[2], 17.2f, 0, 33.2f, 16, 6);
    expectColor(d[2].material.emissive, Color(1, 0.8f, 0, 1));

    expectQuad(d[3], 0, 16, 100, 36);
    expectQuad(d[4], 0, 16, 25, 36);
    EXPECT_FLOAT_EQ(vertex(d[4], 2).u, 0.25f);
    EXPECT_EQ(d[4].material.emissive, (Color{0, 1, 0, 1}));
    expectQuad(d[5], 25 - 13, 16 - 3, 25 + 13, 36 + 3);
    expectQuad(d[6], 0, 36, 60, 52);
    expectQuad(d[7], 0, 52, 30, 62);
    EXPECT_EQ(d[7].material.emissive, (Color{0, 0, 1, 1}));

    // A focused list shows its option in its hot colour.
    screen.findControl("s")->setFocus();
    gpu().draws.clear();
    screen.draw();
    ASSERT_GE(gpu().draws.size(), 3u);
    expectColor(gpu().draws[2].material.emissive, Color(1, 0x77 / 255.0f, 0, 1));
}

// A screen with a backdrop draws it first, one draw: a dark panel at the
// backdrop's alpha around its text with a margin, fading to nothing over the
// feather; without the attribute nothing is drawn behind the text.
TEST_F(Draw, ABackdropLiesUnderTheTextWithSoftEdges) {
    struct PanelVertex {
        float x, y, z;
        uint32_t diffuse;
    };
    for (bool backdrop : {true, false}) {
        screen.loadLayoutText("draw.yml",
                              std::string("<layout align=\"left\"") + (backdrop ? " backdrop=\"1\"" : "") +
                                  "><spacer width=\"40\" height=\"30\"/><br><font color=\"ffffff\">aa</font></layout>");
        gpu().draws.clear();
        screen.draw();
        ASSERT_EQ(gpu().draws.size(), backdrop ? 2u : 1u);
        if (!backdrop) continue;
        const gpu::DrawRecord& panel = gpu().draws[0];
        EXPECT_EQ(panel.fvf, gpu::FvfXyz | gpu::FvfDiffuse);
        EXPECT_EQ(panel.alphaBlend, 1u);
        ASSERT_EQ(panel.vertexCount, 54u) << "nine cells of two triangles";
        // The text "aa" is 16 wide and 16 high at (0, 30).
        const float m = UILayout::kBackdropMargin, f = UILayout::kBackdropFeather;
        float left = 1e9f, right = -1e9f, top = 1e9f, bottom = -1e9f;
        int solid = 0;
        for (uint32_t i = 0; i < panel.vertexCount; ++i) {
            PanelVertex v;
            std::memcpy(&v, panel.vertices.data() + i * sizeof v, sizeof v);
            left = std::min(left, v.x), right = std::max(right, v.x);
            top = std::min(top, v.y), bottom = std::max(bottom, v.y);
            const uint32_t alpha = v.diffuse >> 24;
            const bool inner =
                v.x > -m - f + 0.5f && v.x < 16 + m + f - 0.5f && v.y > 30 - m - f + 0.5f && v.y < 46 + m + f - 0.5f;
            EXPECT_EQ(alpha, inner ? static_cast<uint32_t>(UILayout::kBackdropColor.a * 255 + 0.5f) : 0u) << i;
            solid += inner ? 1 : 0;
            EXPECT_LT((v.diffuse & 0xFF), 0x40u) << "a dark panel";
        }
        EXPECT_GT(solid, 0);
        EXPECT_FLOAT_EQ(left, -m - f);
        EXPECT_FLOAT_EQ(right, 16 + m + f);
        EXPECT_FLOAT_EQ(top, 30 - m - f);
        EXPECT_FLOAT_EQ(bottom, 46 + m + f);
    }
}

// A text longer than its box shows its end (where typing goes) inside the
// box's frame, the caret after it, in boxes that scroll and those that do not.
TEST_F(Draw, AnEditBoxKeepsALongTextInsideShowingItsEnd) {
    screen.loadLayoutText("draw.yml", "<layout align=\"left\"><edit name=\"e\" width=\"60\" bg=\"1\"/></layout>");
    auto* edit = screen.findControlAs<UIEdit>("e");
    ASSERT_NE(edit, nullptr);
    for (bool scrolls : {false, true}) {
        edit->setScrolls(scrolls);
        edit->setText(std::string(40, 'b') + "aa");
        edit->setFocus();
        for (int i = 0; i < 4 && !edit->caretShown(); ++i) edit->update(UIEdit::kBlinkSeconds);
        ASSERT_TRUE(edit->caretShown());
        gpu().draws.clear();
        screen.draw();
        ASSERT_EQ(gpu().draws.size(), 2u) << "the frame and the text";
        const gpu::DrawRecord& text = gpu().draws[1];
        // Glyphs of 8 px in 60 less the frame's ends (47.2): four letters and
        // the caret. Only 'a' has a shape (a 16 px square), so the last one
        // drawn ends 16 px after the fourth letter's place: "bbaa|".
        EXPECT_EQ(text.vertexCount, 5u * 6u) << "scrolls " << scrolls;
        float left = 1e9f, right = -1e9f;
        for (uint32_t i = 0; i < text.vertexCount; ++i) {
            left = std::min(left, vertex(text, static_cast<int>(i)).x);
            right = std::max(right, vertex(text, static_cast<int>(i)).x);
        }
        EXPECT_FLOAT_EQ(left, 0.4f * 16);
        EXPECT_FLOAT_EQ(right, 0.4f * 16 + 3 * 8 + 16);
        EXPECT_LE(right, 60 - 0.4f * 16) << "inside the frame";
        EXPECT_EQ(edit->text().size(), 42u) << "the text itself is whole";
    }
}

}  // namespace
