// The information panel: field positions from the locale's texts, the backdrop
// strip, and the values with their colours and time formats.
#include <gtest/gtest.h>

#include <cstdint>

#include "GameDrawFixture.h"
#include "game/InfoPanel.h"

namespace {

// Each test starts with the panel's backdrop picture written to textures/ipanel.tga, so the strip
// has a texture unless a test removes that file.
class InfoPanelTest : public GameDrawTest {
protected:
    void SetUp() override {
        GameDrawTest::SetUp();
        writePicture("textures/ipanel.tga");
    }
    // Labels 36, 27, 45, 45 and 36 wide at size 15; verdicts 18, 27 and 63.
    void loadPanelTexts() {
        loadLocale({{"i_time", "Time"},
                    {"i_win", "Win"},
                    {"i_pairs", "Pairs"},
                    {"i_tiles", "Tiles"},
                    {"i_game", "Game"},
                    {"i_win_no", "No"},
                    {"i_win_yes", "Yes"},
                    {"i_win_unknown", "Unknown"}});
    }
};

TEST_F(InfoPanelTest, FieldsRunFromTheRightEdgeAndTheStripCoversThem) {
    loadPanelTexts();
    // The same panel on the UI's usual screen and on a larger one: everything
    // keeps its distance from the bottom right corner.
    struct Case {
        float width, height;
    };
    for (const Case& c : {Case{800, 600}, Case{1024, 768}}) {
        ui.screenWidth = c.width;
        ui.screenHeight = c.height;
        InfoPanel panel(&font);
        panel.layout();
        // dx is 0 on 800x600 and 224 on 1024x768; each expected x below is the 800-wide value plus
        // dx, while each y is measured from the screen height.
        const float dx = c.width - 800;
        // Value widths 60 ("00:00:00"), 63 ("Unknown"), 15, 30, 45; a gap of 15 before each label.
        const float valueX[5] = {725, 611, 554, 464, 359};
        // Traced from the right: the time value sits at 800 - 15 - 60 = 725 and its label at 725 -
        // 36 = 689, with no gap between a label and its value. The win value then sits at 689 - 15
        // - 63 = 611 and its label at 611 - 27 = 584, and so on down to the game label at 359 - 36
        // = 323.
        const float labelX[5] = {689, 584, 509, 419, 323};
        for (int i = 0; i < InfoPanel::kFieldCount; ++i) {
            EXPECT_FLOAT_EQ(panel.valueX(i), valueX[i] + dx) << "field " << i << " on " << c.width;
            EXPECT_FLOAT_EQ(panel.labelX(i), labelX[i] + dx) << "field " << i << " on " << c.width;
        }
        // Left edge 308 - 15; the cap is 2 x 3 + 15 wide; the strip is 21 high.
        const float x[6] = {293 + dx, 293 + dx, 314 + dx, 314 + dx, c.width, c.width};
        // The six vertices come in bottom/top pairs: the cap's outer edge, the cap's inner end and
        // the screen's right edge. So the strip runs from x 293 to the full width and from the
        // bottom up 21. Across the picture u goes 0.01, 0.5, 0.99, and v is 0.99 at the bottom and
        // 0.01 at the top.
        const float y[6] = {c.height, c.height - 21, c.height, c.height - 21, c.height, c.height - 21};
        const float u[6] = {0.01f, 0.01f, 0.5f, 0.5f, 0.99f, 0.99f};
        const float v[6] = {0.99f, 0.01f, 0.99f, 0.01f, 0.99f, 0.01f};
        for (int k = 0; k < 6; ++k) {
            const InfoPanel::Vertex& p = panel.quad()[k];
            EXPECT_FLOAT_EQ(p.x, x[k]) << "vertex " << k;
            EXPECT_FLOAT_EQ(p.y, y[k]) << "vertex " << k;
            EXPECT_FLOAT_EQ(p.z, 1.0f);
            EXPECT_FLOAT_EQ(p.u, u[k]) << "vertex " << k;
            EXPECT_FLOAT_EQ(p.v, v[k]) << "vertex " << k;
        }
    }
}

// With no locale loaded, every label and verdict text is empty, so each label has zero width and
// its x equals its value's x.
TEST_F(InfoPanelTest, EmptyLocaleTextsLeaveZeroWidthFieldsAndDrawOnlyTheValues) {
    InfoPanel panel(&font);
    panel.layout();
    // Only the value samples take room: 60, 0, 15, 30 and 45, with the gaps.
    const float valueX[5] = {725, 710, 680, 635, 575};
    for (int i = 0; i < InfoPanel::kFieldCount; ++i) {
        EXPECT_FLOAT_EQ(panel.valueX(i), valueX[i]) << "field " << i;
        EXPECT_FLOAT_EQ(panel.labelX(i), valueX[i]) << "field " << i;
    }
    // The strip still starts two gaps of 15 left of the last field: 575 - 15 - 15 = 545.
    EXPECT_FLOAT_EQ(panel.quad()[0].x, 545);

    // Arguments are game 42, 61 seconds, 100 tiles and 5 pairs; 61 seconds is shown as minutes and
    // seconds.
    panel.draw(42, 61, 100, 5, InfoPanel::kCanWin);
    std::vector<DrawnText> texts = drawnTexts();
    ASSERT_EQ(texts.size(), 4u) << "no label and no verdict text";
    // The values keep the order they have in the full panel: game, time, tiles, pairs.
    EXPECT_EQ(texts[0].text, "42");
    EXPECT_EQ(texts[1].text, "01:01");
    EXPECT_EQ(texts[2].text, "100");
    EXPECT_EQ(texts[3].text, "5");
}

TEST_F(InfoPanelTest, ValuesTimeFormatsAndWarningColours) {
    loadPanelTexts();
    InfoPanel panel(&font);
    panel.layout();
    const Color value = InfoPanel::kValueColor, warning = InfoPanel::kWarningColor;
    // Each case gives the draw arguments and the expected time text, verdict text and colours.
    // Under an hour the time shows minutes:seconds (3599 is 59:59). From an hour on it shows
    // hours:minutes:seconds, with no cap on the hours (362439 is 100:40:39). The game number
    // prints in full, up to 4294967295. Verdict 1 reads Yes, 0 reads No, and 2, 7 and -1 read
    // Unknown. Every verdict 0 is in the warning colour. Pairs are in warning colour only in the
    // case with zero pairs and verdict 0; zero pairs with Yes or Unknown stays in the value
    // colour.
    struct Case {
        uint32_t game, seconds;
        int tiles, pairs, verdict;
        const char *time, *verdictText;
        Color pairsColor, verdictColor;
    } cases[] = {
        {12345, 3599, 144, 7, 1, "59:59", "Yes", value, value},
        {4294967295u, 3600, 2, 0, 0, "01:00:00", "No", warning, warning},
        {1, 0, 6, 0, 2, "00:00", "Unknown", value, value},
        {7, 59, 10, 3, 0, "00:59", "No", value, warning},
        {7, 362439, 10, 0, 1, "100:40:39", "Yes", value, value},
        {7, 60, 10, 0, 7, "01:00", "Unknown", value, value},
        {7, 60, 10, 0, -1, "01:00", "Unknown", value, value},
    };
    const float y = 600 - 3 - 15;  // the pen on the line 3 above the bottom; glyphs rise 15 from it
    for (const Case& c : cases) {
        SCOPED_TRACE(c.time);
        // Whatever colour the drawing before the panel left behind.
        device->drawText(&font, 0, 0, "x", warning);
        // Clearing the recorded GPU calls after the stray text makes draws[0] the panel's own
        // first draw.
        gpu().reset();
        panel.draw(c.game, c.seconds, c.tiles, c.pairs, c.verdict);

        ASSERT_FALSE(gpu().draws.empty());
        // The strip comes first: one triangle strip of 4 triangles from the 6 vertices,
        // alpha-blended with source alpha over inverse source alpha. The memcmp shows that the
        // vertex bytes handed over are exactly those that layout() put in quad().
        const gpu::DrawRecord& strip = gpu().draws[0];
        EXPECT_EQ(strip.primitive, gpu::Primitive::TriangleStrip);
        EXPECT_EQ(strip.count, 4u);
        EXPECT_NE(strip.textures[0], nullptr);
        EXPECT_EQ(strip.alphaBlend, 1u);
        EXPECT_EQ(strip.srcBlend, gpu::BlendSrcAlpha);
        EXPECT_EQ(strip.destBlend, gpu::BlendInvSrcAlpha);
        ASSERT_EQ(strip.vertices.size(), sizeof(InfoPanel::Vertex) * 6);
        EXPECT_EQ(std::memcmp(strip.vertices.data(), panel.quad().data(), strip.vertices.size()), 0);

        // Ten texts in all. First the five labels in field order at labelX, then the five values
        // at valueX in the order game, time, tiles, pairs, win, all on the same baseline.
        std::vector<DrawnText> texts = drawnTexts();
        ASSERT_EQ(texts.size(), 10u);
        const char* labels[5] = {"Time", "Win", "Pairs", "Tiles", "Game"};
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(texts[i].text, labels[i]);
            EXPECT_FLOAT_EQ(texts[i].x, panel.labelX(i));
            EXPECT_FLOAT_EQ(texts[i].y, y);
            EXPECT_EQ(texts[i].color, InfoPanel::kLabelColor);
        }
        struct Value {
            int field;
            std::string text;
            Color color;
        };
        const Value values[5] = {{InfoPanel::kGame, std::to_string(c.game), value},
                                 {InfoPanel::kTime, c.time, value},
                                 {InfoPanel::kTiles, std::to_string(c.tiles), value},
                                 {InfoPanel::kPairs, std::to_string(c.pairs), c.pairsColor},
                                 {InfoPanel::kWin, c.verdictText, c.verdictColor}};
        for (int i = 0; i < 5; ++i) {
            const DrawnText& t = texts[5 + i];
            EXPECT_EQ(t.text, values[i].text);
            EXPECT_FLOAT_EQ(t.x, panel.valueX(values[i].field)) << t.text;
            EXPECT_FLOAT_EQ(t.y, y) << t.text;
            EXPECT_EQ(t.color, values[i].color) << t.text;
        }
    }
}

// Without the picture the panel leaves out the strip and still draws all ten texts. The load
// failure is logged with the path written as shown.
TEST_F(InfoPanelTest, ABackdropThatDidNotLoadIsLeftOutAndTheTextsStillShow) {
    std::filesystem::remove("textures/ipanel.tga");
    loadPanelTexts();
    InfoPanel panel(&font);
    panel.layout();
    panel.draw(1, 1, 2, 1, InfoPanel::kCanWin);
    for (const gpu::DrawRecord& d : gpu().draws)
        EXPECT_NE(d.primitive, gpu::Primitive::TriangleStrip) << "drawn with whatever texture was bound";
    EXPECT_EQ(drawnTexts().size(), 10u);
    EXPECT_TRUE(log.has("Load texture textures\\ipanel.tga, failed"));
}

}  // namespace
