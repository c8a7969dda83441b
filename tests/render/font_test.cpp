/*
 * Checks the font registry, loading font metrics, and loading locale documents. The registry finds
 * fonts by exact name and creates missing ones. Each font object registers itself and unregisters
 * when destroyed. A metrics file holds 256 float widths followed by four five-float vertices for
 * each byte, and loading reads no further than that, even from short, over-long or non-finite
 * data. Locale documents supply strings, two-way name translations and fonts, and each load starts
 * from empty tables.
 */
#include "render/Font.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "platform/Files.h"
#include "render/Locale.h"
#include "shell/Streams.h"

namespace {

// A metrics file image: width of byte b = b / 8, glyph vertex values count up.
std::vector<uint8_t> metricsImage() {
    std::vector<float> values;
    for (int b = 0; b < 256; ++b) values.push_back(static_cast<float>(b) / 8.0f);
    // Glyph values count up in steps of 0.5, so value i sits at byte i × 4 of the glyph part and
    // any field can be located by its index.
    for (int i = 0; i < 256 * 4 * 5; ++i) values.push_back(static_cast<float>(i) * 0.5f);
    std::vector<uint8_t> bytes(values.size() * 4);
    // Copies the floats in the machine's own byte order, the same order the loader reads.
    std::memcpy(bytes.data(), values.data(), bytes.size());
    return bytes;
}

void writeBytes(const char* path, const std::vector<uint8_t>& bytes) {
    ASSERT_TRUE(writeFileAtomic(path, std::string(bytes.begin(), bytes.end())));
}

TEST(XFont, RegistryFindsByExactNameAndCreatesOnDemand) {
    int before = fontCount();
    {
        XFont local("registry-test");
        EXPECT_EQ(fontCount(), before + 1);
        EXPECT_EQ(findFont("registry-test"), &local);
        // The name differs only in case, so the lookup creates and registers a second font.
        XFont* other = findFont("Registry-Test");  // case-sensitive: a new font
        EXPECT_NE(other, &local);
        EXPECT_EQ(other->name(), "Registry-Test");
        EXPECT_EQ(findFont("Registry-Test"), other);
        EXPECT_EQ(fontCount(), before + 2);
    }
    // The local font unregistered itself; the created one stays.
    EXPECT_EQ(fontCount(), before + 1);
    XFont* again = findFont("registry-test");
    EXPECT_EQ(again->name(), "registry-test");
    // The font created on demand has no metrics, so every width is 0.
    EXPECT_EQ(again->charWidth('A'), 0.0f);

    XFont* d = defaultFont();
    EXPECT_EQ(d->name(), "default");
    EXPECT_EQ(defaultFont(), d);
    EXPECT_EQ(findFont("default"), d);
}

TEST(XFont, LoadReadsWidthsAndGlyphs) {
    writeBytes("font_test.dim", metricsImage());
    XFont font("load-test");
    EXPECT_TRUE(font.load("font_test.dim", "fonts\\test.tga"));
    std::remove("font_test.dim");

    EXPECT_EQ(font.textureFile, "fonts\\test.tga");
    EXPECT_FLOAT_EQ(font.charWidth('A'), 65 / 8.0f);
    // The char is taken as an unsigned byte, so '\xe9' reads entry 233 rather than a negative
    // index.
    EXPECT_FLOAT_EQ(font.charWidth('\xe9'), 233 / 8.0f);  // bytes above 127 index directly
    EXPECT_FLOAT_EQ(font.charWidth('\0'), 0.0f);
    EXPECT_FLOAT_EQ(font.textWidth("AB"), (65 + 66) / 8.0f);
    EXPECT_FLOAT_EQ(font.textWidth(""), 0.0f);
    // Text width stops at the first zero byte, so "A\0B" measures only 'A'.
    EXPECT_FLOAT_EQ(font.textWidth(std::string_view("A\0B", 3)), 65 / 8.0f);
    EXPECT_FLOAT_EQ(font.glyphs[0][0].x, 0.0f);
    // Byte 1, vertex 2, field u is value 1 × 20 + 2 × 5 + 3 = 33, so 16.5.
    EXPECT_FLOAT_EQ(font.glyphs[1][2].u, (20 + 10 + 3) * 0.5f);
    // Byte 255, vertex 3, field v is value 255 × 20 + 15 + 4 = 5119, the last one.
    EXPECT_FLOAT_EQ(font.glyphs[255][3].v, (256 * 20 - 1) * 0.5f);
}

TEST(XFont, MissingOrShortFilesNeverReadPastTheData) {
    XFont font("short-test");
    font.widths['x'] = 3.0f;
    EXPECT_FALSE(font.load("no such font.dim", "t.tga"));
    // A missing file changes neither the widths nor the texture name.
    EXPECT_EQ(font.widths['x'], 3.0f);  // nothing changed
    EXPECT_EQ(font.textureFile, "");

    // Widths and part of the first glyph: what is there is read, the rest stays.
    std::vector<uint8_t> bytes = metricsImage();
    // Keeps the widths and the first two floats of glyph 0, its x and y.
    bytes.resize(XFont::kWidthsBytes + 8);
    writeBytes("font_short.dim", bytes);
    font.glyphs[200][0].x = 7.0f;
    EXPECT_FALSE(font.load("font_short.dim", "t.tga"));
    std::remove("font_short.dim");
    EXPECT_FLOAT_EQ(font.charWidth('x'), 'x' / 8.0f);
    // Field 1 of the glyph data is y and holds 0.5; glyph 200 was beyond the data and keeps the 7
    // set above.
    EXPECT_FLOAT_EQ(font.glyphs[0][0].y, 0.5f);
    EXPECT_FLOAT_EQ(font.glyphs[200][0].x, 7.0f);
    // The failed load still records the texture name.
    EXPECT_EQ(font.textureFile, "t.tga");

    // Bytes beyond the data are not touched: a stream holding more is read only
    // as far as the font needs.
    std::vector<uint8_t> longer = metricsImage();
    longer.resize(longer.size() + 100, 0xAB);
    InMemStream in(longer);
    EXPECT_TRUE(font.loadMetrics(in));
    // Exactly 100 bytes are left, the padding added past the metrics.
    EXPECT_EQ(in.remaining(), 100);
}

TEST(XFont, NonFiniteMetricsBecomeZero) {
    std::vector<uint8_t> bytes = metricsImage();
    float bad[3] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                    -std::numeric_limits<float>::infinity()};
    // Overwrites the widths of 'a', 'b' and 'c', and below that the first three glyph floats.
    std::memcpy(bytes.data() + 4 * 'a', bad, sizeof bad);
    std::memcpy(bytes.data() + XFont::kWidthsBytes, bad, sizeof bad);
    InMemStream in(bytes);
    XFont font("nan-test");
    EXPECT_TRUE(font.loadMetrics(in));
    EXPECT_EQ(font.charWidth('a'), 0.0f);
    // All three non-finite widths became 0, while 'd' just after them is read normally.
    EXPECT_EQ(font.charWidth('c'), 0.0f);
    EXPECT_FLOAT_EQ(font.charWidth('d'), 'd' / 8.0f);
    EXPECT_EQ(font.glyphs[0][0].y, 0.0f);
    EXPECT_TRUE(std::isfinite(font.textWidth("abcd")));
}

// Each test works in its own folder: test programs run in parallel in one
// build folder.
class LocaleTest : public ::testing::Test {
protected:
    void SetUp() override {
        previous_ = std::filesystem::current_path();
        // Adds the process id and test name, so parallel runs and tests never share a folder.
        root_ =
            std::filesystem::temp_directory_path() / ("tessara_locale_" + std::to_string(::getpid()) + "_" +
                                                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(root_);
        // Moves into the folder, because the tests use relative file names; TearDown moves back
        // before removing it.
        std::filesystem::current_path(root_);
    }
    void TearDown() override {
        std::filesystem::current_path(previous_);
        std::filesystem::remove_all(root_);
    }
    void write(const std::string& text) { ASSERT_TRUE(writeFileAtomic(path, text)); }
    const char* path = "locale_test.yml";
    std::filesystem::path previous_, root_;
};

TEST_F(LocaleTest, StringsTranslationsAndFonts) {
    std::vector<uint8_t> metrics = metricsImage();
    ASSERT_TRUE(writeFileAtomic("locale_font.dim", std::string(metrics.begin(), metrics.end())));
    write(
        "<locale>\n"
        "<font name='locale-menu' tex='ui\\menu.tga' dim='locale_font.dim'/>\n"
        "<str name=random_bg>Random</str>\n"
        "<str name=congratulation>first</str><str name=congratulation>Well done!</str>\n"
        "<str name=multi>\n two lines &lt;b&rt;\n</str>\n"
        "<map incoming=CASTLE>Burg</map><map incoming=pyramid>Pyramide</map>\n"
        "</locale>\n");
    YLocale locale;
    locale.load(path);
    EXPECT_EQ(locale.str("random_bg"), "Random");
    // When a name appears twice, the later text replaces the earlier one.
    EXPECT_EQ(locale.str("congratulation"), "Well done!");  // the later text wins
    // The text keeps its line breaks and spaces, and the entities come out as angle brackets.
    EXPECT_EQ(locale.str("multi"), "\n two lines <b>\n");

    EXPECT_EQ(locale.strings().count("i_none"), 0u);
    EXPECT_EQ(locale.str("i_none"), "");
    // Asking for a missing string adds it to the table with an empty text.
    EXPECT_EQ(locale.strings().count("i_none"), 1u);  // remembered with the empty text

    EXPECT_EQ(locale.translate("Castle"), "Burg");
    // Translation ignores case, because the incoming names are matched in lower case.
    EXPECT_EQ(locale.translate("castle"), "Burg");
    EXPECT_EQ(locale.translate("Spiral"), "Spiral");  // unchanged, case kept
    // Untranslate maps a translation back, ignoring case, to the lower-case incoming name.
    EXPECT_EQ(locale.untranslate("PYRAMIDE"), "pyramid");
    EXPECT_EQ(locale.untranslate("Burg"), "castle");
    EXPECT_EQ(locale.untranslate("Unknown Heap"), "Unknown Heap");

    XFont* font = findFont("locale-menu");
    EXPECT_EQ(font->textureFile, "ui\\menu.tga");
    // The font element registered the font under its name and loaded its metrics from the dim
    // file.
    EXPECT_FLOAT_EQ(font->charWidth('M'), 'M' / 8.0f);

    // A new load starts from empty tables; the font stays registered.
    write("<locale><str name=only>x</str></locale>");
    locale.load(path);
    EXPECT_EQ(locale.strings().size(), 1u);
    EXPECT_TRUE(locale.translations().empty());
    // The reload emptied the strings and translations, but the registry still holds the same font
    // with its metrics.
    EXPECT_EQ(findFont("locale-menu"), font);
    EXPECT_FLOAT_EQ(font->charWidth('M'), 'M' / 8.0f);
}

TEST_F(LocaleTest, MissingOrBrokenDocuments) {
    YLocale locale;
    write("<locale><str name=a>A</str></locale>");
    locale.load(path);
    // Loading a missing document still clears the tables filled by the previous load.
    locale.load("no such locale.yml");
    EXPECT_TRUE(locale.strings().empty());
    EXPECT_EQ(locale.str("a"), "");
    EXPECT_EQ(locale.translate("Castle"), "Castle");

    // Errors do not stop the reading; a font whose files are missing stays empty.
    write(
        "<locale><bogus/><str name=b>B &gt; C</str><font name=locale-missing dim=nowhere.dim/>"
        "<str name=c>C</str></locale>");
    locale.load(path);
    EXPECT_EQ(locale.str("b"), "B ");
    EXPECT_EQ(locale.str("c"), "C");
    EXPECT_EQ(findFont("locale-missing")->charWidth('A'), 0.0f);
}

}  // namespace
