/*
 * Tests XModeList, which turns the raw modes of a DisplayModeSource into a sorted list of video
 * modes, logs a verdict for each raw mode and picks a window mode from the desktop. Other tests
 * cover the mode text format (modeText, parseModeText), matching a requested mode to a row of the
 * table (findMode, canonicalMode), the lists offered by choices, and Init normalising the
 * configured mode on load. raw and texts build inputs and flatten outputs to strings, and
 * buildLogged captures the log around one build. The Matching fixture fills the list through
 * assign with a fixed table and desktop, so no enumeration runs there.
 */
#include "render/ModeList.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "markup/Init.h"
#include "platform/DisplayModes.h"
#include "platform/Files.h"
#include "shell/Log.h"
#include "support/LogCapture.h"

namespace {

// The three flags default to true, so a call giving only size, depth and rate makes a mode that
// passes the accelerated, depth buffer and stencil checks; each test passes false only for the
// check it exercises.
RawDisplayMode raw(uint32_t w, uint32_t h, uint32_t bits, uint32_t hz, bool accelerated = true, bool depth = true,
                   bool stencil = true) {
    RawDisplayMode m;
    m.width = w;
    m.height = h;
    m.bitsPerPixel = bits;
    m.refreshRate = hz;
    m.accelerated = accelerated;
    m.depthBuffer = depth;
    m.stencil = stencil;
    return m;
}

// Runs a build with the log going to a file and returns the lines written.
std::vector<std::string> buildLogged(XModeList& list, DisplayModeSource& source, XModeList::BuildResult* result) {
    // The capture must be alive while build runs, and its text is read before it leaves scope on
    // return.
    support::LogCapture log;
    *result = list.build(source);
    std::vector<std::string> lines;
    std::istringstream in(log.text());
    // getline drops the line breaks, so the result can be compared line by line with a plain
    // vector of strings.
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Each mode becomes its modeText, so whole lists compare as strings and failures print readably.
std::vector<std::string> texts(const std::vector<VideoMode>& modes) {
    std::vector<std::string> out;
    for (const VideoMode& m : modes) out.push_back(modeText(m));
    return out;
}

TEST(XModeList, EnumerationLogsEveryModeWithItsVerdict) {
    HandFedDisplayModes source;
    // Each row exercises one verdict: 639 wide or 479 high are one pixel short of 640x480 and are
    // ignored, 8 bits is ignored, the unaccelerated row fails outright, the row with neither depth
    // buffer nor stencil fails the depth check, and a refresh of 0 is accepted.
    source.list = {raw(1024, 768, 32, 85),
                   raw(640, 480, 16, 60),
                   raw(639, 480, 32, 60),
                   raw(640, 479, 32, 60),
                   raw(800, 600, 8, 60),
                   raw(1024, 768, 32, 75, false),
                   raw(1024, 768, 32, 70, true, false, false),
                   raw(800, 600, 24, 0),
                   raw(1024, 768, 32, 60, true, true, false)};
    source.desktop = raw(1024, 768, 32, 60);
    XModeList list;
    XModeList::BuildResult result;
    std::vector<std::string> log = buildLogged(list, source, &result);
    EXPECT_EQ(result, XModeList::BuildResult::Ok);
    // The log follows the source's order, not the sorted order, and rejected rows are logged too.
    EXPECT_EQ(log, (std::vector<std::string>{
                       "Mode 1024x768:32@85 checked, ok",
                       "Mode 640x480:16@60 checked, ok",
                       "Mode 639x480:32@60 ignored",
                       "Mode 640x479:32@60 ignored",
                       "Mode 800x600:8@60 ignored",
                       "Mode 1024x768:32@75 failed.",
                       "Mode 1024x768:32@70 checked, depth buffer failed.",
                       "Mode 800x600:24@0 checked, ok",
                       "Mode 1024x768:32@60 checked, ok",
                   }));
    // Sorted by width, height and refresh rate; the window entry is the desktop.
    EXPECT_EQ(texts(list.modes()),
              (std::vector<std::string>{"640x480:16@60", "800x600:24", "1024x768:32@60", "1024x768:32@85"}));
    // Each entry's adapterModeIndex equals its position, so modes() and adapterModes() run in
    // parallel; the refresh 0 row prints as "800x600:24" with no "@" part.
    for (int i = 0; i < list.count(); ++i) EXPECT_EQ(list.modes()[i].adapterModeIndex, i);
    // Row 2 is 1024x768@60, built from the last raw row, which had no stencil; row 3 is the 85 Hz
    // row, which had one.
    EXPECT_FALSE(list.adapterModes()[2].hasStencil);
    EXPECT_TRUE(list.adapterModes()[3].hasStencil);
    EXPECT_EQ(modeText(list.windowMode()), "1024x768:32@60");
    // The window entry is not in the list, so its index is -1, and formatMode(-1) formats it.
    EXPECT_EQ(list.windowMode().adapterModeIndex, -1);
    EXPECT_EQ(list.formatMode(-1), "1024x768:32@60");
}

TEST(XModeList, WindowEntryWithoutDesktopOrDepth) {
    HandFedDisplayModes source;
    source.list = {raw(800, 600, 32, 60), raw(1024, 768, 32, 60), raw(1024, 768, 32, 85), raw(1280, 1024, 32, 60)};
    XModeList list;
    XModeList::BuildResult result;

    // With no desktop the window entry stays empty, so its width is 0.
    source.hasDesktop = false;
    buildLogged(list, source, &result);
    EXPECT_EQ(list.windowMode().width, 0u);

    // No depth buffer for the desktop: the largest mode that fits it, at a
    // refresh rate not above the desktop's.
    source.hasDesktop = true;
    // Traced: the desktop is 1024x768 at 75 Hz with no depth buffer; 1280x1024 is too large, and
    // of the two 1024x768 rows, 85 Hz is above 75, so the 60 Hz row is taken.
    source.desktop = raw(1024, 768, 32, 75, true, false, false);
    buildLogged(list, source, &result);
    EXPECT_EQ(modeText(list.windowMode()), "1024x768:32@60");

    // The same, preferring a row with a stencil once the refresh rate fits.
    source.list = {raw(800, 600, 32, 60, true, true, true), raw(1024, 768, 32, 60, true, true, false)};
    buildLogged(list, source, &result);
    // The desktop from the previous step is kept; 1024x768@60 fits but lacks a stencil, so the
    // smaller 800x600@60, which has one, is chosen.
    EXPECT_EQ(modeText(list.windowMode()), "800x600:32@60");
    EXPECT_TRUE(list.windowAdapterMode().hasStencil);
}

TEST(XModeList, FailuresAreLoggedAndReported) {
    XModeList list;
    XModeList::BuildResult result;
    HandFedDisplayModes none;
    // 320x200 is too small and 800x600 is unaccelerated, so nothing survives: the last log line
    // gives the reason, the result is NoUsableMode and the list is empty.
    none.list = {raw(320, 200, 32, 60), raw(800, 600, 32, 60, false)};
    EXPECT_EQ(buildLogged(list, none, &result).back(), "Requires 3D Accelerator Card.");
    EXPECT_EQ(result, XModeList::BuildResult::NoUsableMode);
    EXPECT_EQ(list.count(), 0);

    HandFedDisplayModes closed;
    // An unavailable source stops the build at once, with a single log line and NoDisplay.
    closed.available = false;
    EXPECT_EQ(buildLogged(list, closed, &result), (std::vector<std::string>{"Could not create D3D object."}));
    EXPECT_EQ(result, XModeList::BuildResult::NoDisplay);

    std::vector<std::string> shown;
    // Stands in for the message box, recording caption and text so the test can check what would
    // be shown.
    auto show = [&shown](const char* text, const char* caption) {
        shown.push_back(std::string(caption) + ": " + text);
    };
    EXPECT_FALSE(buildModeList(none, show));
    EXPECT_EQ(shown, (std::vector<std::string>{"Tessara Error: Requires 3D Accelerator Card."}));
    shown.clear();
    EXPECT_FALSE(buildModeList(closed, show));
    EXPECT_TRUE(shown.empty()) << "no display: no box, the reason goes to the log and stderr";

    XModeList built;
    // Installs built as the ModeListService for this scope, so gModeList() below reads the list
    // that buildModeList filled.
    ScopedService<ModeListService> builtInForce(built);
    // The headless source gives three 32-bit modes at 60 Hz, and buildModeList succeeds with them.
    auto headless = createHeadlessDisplayModes();
    EXPECT_TRUE(buildModeList(*headless));
    EXPECT_EQ(texts(gModeList().modes()),
              (std::vector<std::string>{"640x480:32@60", "800x600:32@60", "1024x768:32@60"}));
}

TEST(ModeText, FormatsAndParses) {
    VideoMode m;
    m.width = 800;
    m.height = 600;
    m.bitsPerPixel = 32;
    // A refresh rate of 0 omits the "@" part.
    EXPECT_EQ(modeText(m), "800x600:32");
    m.refreshRate = 85;
    EXPECT_EQ(modeText(m), "800x600:32@85");

    struct Row {
        const char* text;
        uint32_t w, h, bits, hz;
    };
    // Missing fields parse as 0; "800x600@60" gives no refresh because no ":bits" part comes
    // before it; an overflowing number stops at 2147483647; a negative number becomes 0 while the
    // fields after it still parse; spaces around separators are allowed.
    for (const Row& row :
         {Row{"1024x768:32@85", 1024, 768, 32, 85}, Row{"1024x768", 1024, 768, 0, 0}, Row{"800x600@60", 800, 600, 0, 0},
          Row{"x:@", 0, 0, 0, 0}, Row{"", 0, 0, 0, 0}, Row{"99999999x1", 99999999, 1, 0, 0},
          Row{"99999999999x2:3", 2147483647, 2, 3, 0}, Row{"-5x7:-16", 0, 7, 0, 0}, Row{"abc", 0, 0, 0, 0},
          Row{" 640 x 480 : 16 @ 60", 640, 480, 16, 60}}) {
        VideoMode p = parseModeText(row.text);
        EXPECT_EQ(p.width, row.w) << row.text;
        EXPECT_EQ(p.height, row.h) << row.text;
        EXPECT_EQ(p.bitsPerPixel, row.bits) << row.text;
        EXPECT_EQ(p.refreshRate, row.hz) << row.text;
        // Parsing never ties a mode to a table row, so the index is always -1.
        EXPECT_EQ(p.adapterModeIndex, -1) << row.text;
    }
}

class Matching : public ::testing::Test {
protected:
    void SetUp() override {
        std::vector<AdapterMode> table = {
            {640, 480, 60, 16, true},  {800, 600, 60, 16, true},  {800, 600, 60, 32, true},
            {800, 600, 75, 32, true},  {1024, 768, 60, 16, true}, {1024, 768, 60, 32, true},
            {1024, 768, 75, 32, true}, {1024, 768, 85, 16, true}, {1024, 768, 85, 32, true}};
        // Fields run width, height, refresh, bits, then a flag; the desktop 1280x1024:32@75 is not
        // itself a row of the table.
        list.assign(table, {1280, 1024, 75, 32, true});
    }
    XModeList list;
};

TEST_F(Matching, FindModeTakesTheHighestRefreshNotAboveTheRequest) {
    struct Row {
        const char* text;
        int index;
    };
    for (const Row& row : {Row{"1024x768:32", 6},      // the desktop's 75 Hz
                           Row{"1024x768:32@85", 8},   // exactly
                           Row{"1024x768:32@80", 6},   // highest not above
                           Row{"1024x768:32@50", 5},   // none low enough: the first of that depth
                           Row{"1024x768:16@100", 7},  // every entry of the depth qualifies
                           Row{"1024x768", 4},         // no bits: the first of that size
                           Row{"1024x768:24@60", 4},   // a depth the size lacks: the first of that size
                           Row{"1600x1200:32", 0},     // an unknown size: the smallest mode
                           Row{"x:@", 0}, Row{"99999999x1", 0}}) {
        // findMode returns a row of the fixture's table; a mode it cannot match falls back to row
        // 0, the smallest.
        EXPECT_EQ(list.findMode(parseModeText(row.text)), row.index) << row.text;
    }
    // canonicalMode formats the matched row, so text without a refresh gains the desktop's 75 Hz,
    // and unparseable or unknown text becomes row 0.
    EXPECT_EQ(list.canonicalMode("1024x768:32"), "1024x768:32@75");
    EXPECT_EQ(list.canonicalMode("x:@"), "640x480:16@60");
    EXPECT_EQ(list.canonicalMode("99999999x1"), "640x480:16@60");
    // An index past the table formats as an empty string.
    EXPECT_EQ(list.formatMode(99), "");
    // With an empty table there is no row to match, and the text comes back unchanged.
    EXPECT_EQ(XModeList().canonicalMode("x:@"), "x:@");
}

TEST_F(Matching, ADesktopWithoutRefreshPicksTheHighest) {
    std::vector<AdapterMode> table = list.adapterModes();
    // With a desktop refresh of 0, a request without a rate takes the highest rate for that size
    // and depth: 85 Hz, row 8.
    list.assign(table, {1280, 1024, 0, 32, true});
    EXPECT_EQ(list.canonicalMode("1024x768:32"), "1024x768:32@85");
}

TEST_F(Matching, ChoicesForTheOptionsScreen) {
    // With zeros the choices are the distinct sizes with bits 0; with a size they are its depths;
    // with size and depth they are its refresh rates.
    EXPECT_EQ(texts(list.choices(0, 0, 0)), (std::vector<std::string>{"640x480:0", "800x600:0", "1024x768:0"}));
    EXPECT_EQ(texts(list.choices(1024, 768, 0)), (std::vector<std::string>{"1024x768:16", "1024x768:32"}));
    std::vector<VideoMode> rates = list.choices(1024, 768, 32);
    EXPECT_EQ(texts(rates), (std::vector<std::string>{"1024x768:32@60", "1024x768:32@75", "1024x768:32@85"}));
    // Each rate choice keeps its table row: 1024x768:32@75 is row 6.
    EXPECT_EQ(rates[1].adapterModeIndex, 6);
    EXPECT_TRUE(list.choices(1600, 1200, 0).empty());

    // Rows equal in size, depth and refresh (different formats) merge into one.
    list.assign({{800, 600, 60, 32, true}, {800, 600, 60, 32, false}}, {});
    EXPECT_EQ(texts(list.choices(800, 600, 32)), (std::vector<std::string>{"800x600:32@60"}));
}

TEST_F(Matching, ConfigurationModeIsNormalisedOnLoad) {
    const char* path = "modelist_config.yml";
    SplashSequence splash;
    for (auto [stored, expected] : {std::pair<const char*, const char*>{"1024x768:32", "1024x768:32@75"},
                                    {"x:@", "640x480:16@60"},
                                    {"99999999x1", "640x480:16@60"},
                                    {"800x600:32@60", "800x600:32@60"}}) {
        // Writes a one-element configuration whose video mode attribute holds the stored text; the
        // relative path lands in the working folder.
        ASSERT_TRUE(writeFileAtomic(path, std::string("<video mode='") + stored + "'/>"));
        Init init;
        init.splash = &splash;
        // Init passes the loaded mode text through this filter, so init.mode holds the canonical
        // form from the fixture's table.
        init.modeFilter = [this](const std::string& text) { return list.canonicalMode(text); };
        init.load(path);
        EXPECT_EQ(init.mode, expected) << stored;
    }
    // Removes the configuration file written in the working folder.
    std::remove(path);
}

}  // namespace
