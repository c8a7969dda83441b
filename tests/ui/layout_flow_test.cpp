// The flow layout of screen documents, checked to the pixel. Glyphs are 8 px
// wide and blanks 4 px at the default size 16 (see UITestSupport.h).
#include <gtest/gtest.h>

#include "support/UITestSupport.h"
#include "ui/UIEdit.h"
#include "ui/UIImage.h"
#include "ui/UILayout.h"
#include "ui/UISelect.h"
#include "ui/UITextControls.h"
#include "ui/UITracker.h"

namespace {

using uitest::UITest;

// Plain copy of one text run: its text, position on the screen, measured width and font size.
struct Run {
    std::string text;
    float x, y, width, size;
};

// Copies the runs in the order textRuns returns them, so expectations list them in that order.
std::vector<Run> runsOf(const UILayout& screen) {
    std::vector<Run> runs;
    for (const TextRun* r : screen.textRuns())
        runs.push_back({r->text, r->screenX, r->screenY, r->width, r->font.size});
    return runs;
}

// The count is asserted first, so a missing or extra run stops the check before either vector is
// indexed past its end.
void expectRuns(const UILayout& screen, const std::vector<Run>& expected) {
    std::vector<Run> got = runsOf(screen);
    ASSERT_EQ(got.size(), expected.size());
    for (size_t i = 0; i < got.size(); ++i) {
        SCOPED_TRACE("run " + std::to_string(i) + " \"" + expected[i].text + "\"");
        EXPECT_EQ(got[i].text, expected[i].text);
        EXPECT_FLOAT_EQ(got[i].x, expected[i].x);
        EXPECT_FLOAT_EQ(got[i].y, expected[i].y);
        EXPECT_FLOAT_EQ(got[i].width, expected[i].width);
    }
}

// A null control fails the assertion and returns before any member is read.
void expectRect(const UIControl* c, float x, float y, float w, float h) {
    ASSERT_NE(c, nullptr);
    SCOPED_TRACE(c->name());
    EXPECT_FLOAT_EQ(c->x(), x);
    EXPECT_FLOAT_EQ(c->y(), y);
    EXPECT_FLOAT_EQ(c->width(), w);
    EXPECT_FLOAT_EQ(c->height(), h);
}

class LayoutFlow : public UITest {
protected:
    // With arrangeNow false the document is parsed but not placed, which the focus test uses; the
    // same screen is reused, so each call replaces what the previous one built.
    UILayout& load(const std::string& document, bool arrangeNow = true) {
        screen.loadLayoutText("flow.yml", document, arrangeNow);
        return screen;
    }
    // A left-aligned screen 100 px wide: a 100 px spacer on a line of no height
    // comes before the body.
    UILayout& loadWide(const std::string& body) {
        // Because the screen is as wide as its widest item, the body is laid out within 100 px,
        // which is why several tests expect a screen 100 wide.
        return load("<layout align=\"left\"><spacer width=\"100\"/><br>" + body + "</layout>");
    }
    UILayout screen;
};

TEST_F(LayoutFlow, CharacterDataIsNormalisedIntoOneTextOfWords) {
    // Leading whitespace and the blanks between words collapse, leaving one text item with two
    // words and the break as the second item.
    load("<layout>\t  two \n\r\t  words \t<br></layout>");
    const auto& items = screen.rootBlock().items();
    ASSERT_EQ(items.size(), 2u);
    auto* text = dynamic_cast<const UIText*>(items[0].get());
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->words(), (std::vector<std::string>{"two", "words"}));
    // Each run of blanks, tabs and line ends becomes one blank and both ends are trimmed;
    // whitespace alone becomes empty.
    EXPECT_EQ(UILayout::normalizeText("  a\t\tb \n c  "), "a b c");
    EXPECT_EQ(UILayout::normalizeText(" \t\r\n "), "");
}

TEST_F(LayoutFlow, OneLineTakesItsWidthAndIsPlacedByTheScreenAlignment) {
    load("<layout align=\"left\">Hello world<br></layout>");
    expectRuns(screen, {{"Hello world", 0, 0, 84, 16}});
    // Words 40 + 40, one blank 4, and one pixel of slack.
    expectRect(&screen, 0, 0, 85, 16);

    load("<layout>Hello world<br></layout>");  // centred, at the top
    // The expected positions fit an 800 by 600 display: (800 − 85) / 2 = 357.5, 800 − 85 = 715,
    // 600 − 16 = 584 and (600 − 16) / 2 = 292.
    expectRect(&screen, 357.5f, 0, 85, 16);
    load("<layout align=\"right\" valign=\"bottom\">Hello world<br></layout>");
    expectRect(&screen, 715, 584, 85, 16);
    load("<layout valign=\"center\">Hello world<br></layout>");
    expectRect(&screen, 357.5f, 292, 85, 16);
    EXPECT_TRUE(logHas("Parse layout flow.yml"));
}

TEST_F(LayoutFlow, WordsWrapWhenTheScreenIsNarrower) {
    manager.screenWidth = 100;
    // "aaaa bbbb" measures 32 + 4 + 32 = 68; adding " cccc" would reach 104, past 100, so the
    // third word starts the second line, and the screen keeps the display width of 100.
    load("<layout align=\"left\">aaaa bbbb cccc dddd<br></layout>");
    expectRuns(screen, {{"aaaa bbbb", 0, 0, 68, 16}, {"cccc dddd", 0, 16, 68, 16}});
    expectRect(&screen, 0, 0, 100, 32);
}

TEST_F(LayoutFlow, AWordThatExactlyFillsTheLineStaysOnIt) {
    // "Hello" 40, then " world" 44: 84 in all.
    manager.screenWidth = 84;
    load("<layout align=\"left\">Hello world<br></layout>");
    expectRuns(screen, {{"Hello world", 0, 0, 84, 16}});
    manager.screenWidth = 83;
    load("<layout align=\"left\">Hello world<br></layout>");
    // At 83 px the 84 px line no longer fits, so "world" moves down and neither run keeps the
    // blank between the words.
    expectRuns(screen, {{"Hello", 0, 0, 40, 16}, {"world", 0, 16, 40, 16}});
}

TEST_F(LayoutFlow, ABlockIsAsWideAsTheWidestOfItsItems) {
    struct Case {
        const char* body;
        float width, height;
    };
    // Items side by side do not add up: what does not fit the widest goes to a new line.
    const Case cases[] = {
        {"abc<div>de</div>", 25, 32},                                   // text 25, block 17
        {"<div>ab<spacer width=\"30\" height=\"16\"/></div>", 30, 32},  // text 17, spacer 30
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        load(std::string("<layout align=\"left\">") + c.body + "</layout>");
        expectRect(&screen, 0, 0, c.width, c.height);
    }
}

TEST_F(LayoutFlow, TextAfterAnotherItemStartsAtTheLinePosition) {
    // The blank before the run's first word is counted after the run: the
    // second picture follows "ab cd" (4 + 16 + 4 + 16) at 10 + 40.
    loadWide("<img src=\"p.tga\" width=\"10\"/>ab cd<img name=\"p\" src=\"p.tga\" width=\"10\"/>");
    expectRuns(screen, {{"ab cd", 10, 0, 36, 16}});
    expectRect(screen.findControl("p"), 50, 0, 10, 16);
}

TEST_F(LayoutFlow, AWordWiderThanTheLineOverflowsOnALineOfItsOwn) {
    manager.screenWidth = 20;
    // The 64 px word is placed on the 20 px line anyway, and "ij" wraps below it.
    load("<layout align=\"left\">abcdefgh ij<br></layout>");
    expectRuns(screen, {{"abcdefgh", 0, 0, 64, 16}, {"ij", 0, 16, 16, 16}});
}

TEST_F(LayoutFlow, ItemsOfALineShareItsBottom) {
    // "cd" at size 32: glyphs 16 px; its blank (8 px) follows it.
    loadWide("ab <font size=\"32\">cd</font><br>");
    // The line is 32 high from the larger font, so "ab" sits at y 32 − 16 = 16 to share its
    // bottom.
    expectRuns(screen, {{"ab", 0, 16, 16, 16}, {"cd", 16, 0, 32, 32}});
    expectRect(&screen, 0, 0, 100, 32);
}

TEST_F(LayoutFlow, LinesAreAlignedInTheirBlock) {
    load("<layout align=\"left\" alignment=\"center\">aaaa<br>bb<br></layout>");
    // The root block is 33 wide, 32 px of "aaaa" and a pixel of slack: centring gives (33 − 32) /
    // 2 = 0.5 and (33 − 16) / 2 = 8.5, right alignment 1 and 17.
    expectRuns(screen, {{"aaaa", 0.5f, 0, 32, 16}, {"bb", 8.5f, 16, 16, 16}});
    load("<layout align=\"left\" alignment=\"right\">aaaa<br>bb<br></layout>");
    expectRuns(screen, {{"aaaa", 1, 0, 32, 16}, {"bb", 17, 16, 16, 16}});
}

TEST_F(LayoutFlow, BreaksOnEmptyLinesAddAnEmptyLine) {
    load("<layout align=\"left\">a<br><br>b<br></layout>");
    // The second break, on an empty line, adds a 16 px line, putting "b" at 32 and making the
    // screen 48 high.
    expectRuns(screen, {{"a", 0, 0, 8, 16}, {"b", 0, 32, 8, 16}});
    EXPECT_FLOAT_EQ(screen.height(), 48);
    load("<layout align=\"left\"><br>a<br></layout>");
    expectRuns(screen, {{"a", 0, 16, 8, 16}});
    // The empty line is as high as the font in force at the break.
    load("<layout align=\"left\"><font size=\"40\"><br></font>a<br></layout>");
    expectRuns(screen, {{"a", 0, 40, 8, 16}});
}

TEST_F(LayoutFlow, FontsDeclaredByNameMeasureTheirText) {
    XFont wide("ui-test-wide");
    // Setting every width entry to 1.0 makes each glyph and the blank as wide as the font size, 10
    // px at size 10, as the expectations below assume.
    for (float& w : wide.widths) w = 1.0f;
    loadWide("a <font name=\"ui-test-wide\" size=\"10\">bc</font><font name=\"unknown\">d</font><br>");
    // "bc": 10 px per glyph and a 10 px blank, at the bottom of the 16 px
    // line; "d" keeps the font in force.
    expectRuns(screen, {{"a", 0, 0, 8, 16}, {"bc", 8, 6, 20, 10}, {"d", 38, 0, 8, 16}});
    // The unknown name is logged and the load goes on; "d" at 8 + 20 + 10 = 38 shows the wide
    // blank counted after "bc".
    EXPECT_TRUE(logHas("Layout parser error, file: flow.yml, Unknown font: unknown"));
}

TEST_F(LayoutFlow, SpacersTakeRoomAndRaiseTheLine) {
    loadWide("a<spacer width=\"10\" height=\"40\"/>b<br>");
    // The 40 px spacer sets the line height, so both letters sit at 40 − 16 = 24, and "b" follows
    // at 8 + 10 = 18.
    expectRuns(screen, {{"a", 0, 24, 8, 16}, {"b", 18, 24, 8, 16}});
    expectRect(&screen, 0, 0, 100, 40);
}

TEST_F(LayoutFlow, ControlsSitOnTheLineBottomAligned) {
    loadWide(
        "Go <menuitem name=\"play\">Play</menuitem>"
        "<img name=\"pic\" src=\"textures\\x.tga\" width=\"3\" height=\"30\"/><br>");
    // The 30 px image sets the line height, so the text and the 32 px menu item sit at y 30 − 16 =
    // 14, and the image follows at 16 + 32 = 48.
    expectRuns(screen, {{"Go", 0, 14, 16, 16}});
    expectRect(screen.findControl("play"), 16, 14, 32, 16);
    expectRect(screen.findControl("pic"), 48, 0, 3, 30);
    expectRect(&screen, 0, 0, 100, 30);
}

TEST_F(LayoutFlow, AControlThatDoesNotFitStartsANewLine) {
    manager.screenWidth = 40;
    // 24 px of "abc", its blank and the 30 px edit exceed 40, so the edit starts a second line at
    // y 16.
    load("<layout align=\"left\">abc <edit name=\"e\" width=\"30\"/><br></layout>");
    expectRuns(screen, {{"abc", 0, 0, 24, 16}});
    expectRect(screen.findControl("e"), 0, 16, 30, 16);
}

TEST_F(LayoutFlow, AHiddenControlTakesNoRoom) {
    loadWide("ab<menuitem name=\"h\" visible=\"0\">Hidden</menuitem>cd<br>");
    // "cd" follows "ab" at 16 as if the hidden item were absent, though the control still exists.
    expectRuns(screen, {{"ab", 0, 0, 16, 16}, {"cd", 16, 0, 16, 16}});
    EXPECT_FALSE(screen.findControl("h")->visible());
}

TEST_F(LayoutFlow, ANestedBlockSitsAtTheTopOfTheLineWhereTheLineHasGot) {
    // Inside the right-aligned block "cd" lands at 16 + (33 − 16) = 33 and "efgh" at 16 + (33 −
    // 32) = 17, while "ab" sits at the bottom of the 32 px line.
    loadWide("ab<div align=\"right\">cd<br>efgh<br></div><br>");
    // The block is 33 wide (its widest item) and 32 high; it starts at x 16.
    expectRuns(screen, {{"ab", 0, 16, 16, 16}, {"cd", 33, 0, 16, 16}, {"efgh", 17, 16, 32, 16}});
    expectRect(&screen, 0, 0, 100, 32);
}

TEST_F(LayoutFlow, TheScreenIsNeverWiderThanTheDisplay) {
    manager.screenWidth = 100;
    manager.screenHeight = 50;
    load("<layout valign=\"bottom\">aaaa bbbb cccc dddd<br></layout>");
    // On one line the text would be wider than 100 px, so it wraps into two lines and the screen
    // stays 100 wide; at the bottom of the 50 px display it starts at 50 − 32 = 18.
    expectRect(&screen, 0, 18, 100, 32);
}

TEST_F(LayoutFlow, ControlsGetTheirAttributesFontAndListener) {
    uitest::Recorder listener;
    // The listener given to this UILayout is handed to the controls it builds, as the tracker
    // check shows.
    UILayout s(&listener);
    s.loadLayoutText("controls.yml",
                     "<layout align=\"left\"><font size=\"24\" color=\"00ff00\">"
                     "<tracker name=\"vol\"/><select name=\"sel\" width=\"10\" buttons=\"0\">"
                     "<option> one </option><option>three</option></select>"
                     "<edit name=\"num\" type=\"number\" value=\"12\" maxlength=\"5\" bg=\"0\" width=\"90\"/>"
                     "<text name=\"t\" width=\"100\" align=\"right\">x</text><a name=\"link\">Go on</a>"
                     "<img name=\"pic\" src=\"textures\\a.tga\" color=\"ff000080\"/></font></layout>");
    auto* tracker = s.findControlAs<UITracker>("vol");
    ASSERT_NE(tracker, nullptr);
    EXPECT_FLOAT_EQ(tracker->width(), 50);
    EXPECT_FLOAT_EQ(tracker->height(), 24);  // no height: the font size
    EXPECT_EQ(tracker->color(), Color(0, 1, 0, 1));
    EXPECT_FLOAT_EQ(tracker->knobSize(), 24 * 0.15f);
    EXPECT_EQ(tracker->listener(), &listener);

    auto* select = s.findControlAs<UISelect>("sel");
    ASSERT_NE(select, nullptr);
    // Option texts are trimmed, and the list is as wide as its widest option, "three" at 12 px per
    // glyph, not the width attribute of 10.
    EXPECT_EQ(select->options(), (std::vector<std::string>{"one", "three"}));
    EXPECT_FALSE(select->hasArrows());
    EXPECT_FLOAT_EQ(select->width(), 5 * 12);          // widest option at size 24
    EXPECT_EQ(select->color(), Color(1, 0.8f, 0, 1));  // its own colour, not the font's

    auto* edit = s.findControlAs<UIDigitEdit>("num");
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->text(), "12");
    EXPECT_EQ(edit->maxLength(), 5);
    EXPECT_FALSE(edit->hasBackground());
    EXPECT_FLOAT_EQ(edit->width(), 90);

    auto* text = s.findControlAs<UINamedText>("t");
    ASSERT_NE(text, nullptr);
    EXPECT_FLOAT_EQ(text->width(), 100);
    // Right-aligned in its 100 px, the one 12 px glyph starts at 100 − 12 = 88.
    EXPECT_FLOAT_EQ(text->textOffset(), 88);

    auto* link = s.findControlAs<UIHotLink>("link");
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->label(), "Go on");
    EXPECT_FLOAT_EQ(link->width(), 5 * 12 - 6);  // four glyphs and a blank at size 24
    EXPECT_EQ(link->hotColor(), Color(1, 0, 0, 1));

    auto* image = s.findControlAs<UIImage>("pic");
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->texture(), "textures\\a.tga");
    EXPECT_FLOAT_EQ(image->width(), 16);
    // The fourth byte of the colour is alpha: 0x80 gives 128 / 255.
    EXPECT_NEAR(image->tint().a, 128 / 255.0f, 1e-6);

    EXPECT_EQ(s.findControl("Vol"), nullptr);  // names compare exactly
    EXPECT_EQ(s.findControl("missing"), nullptr);
    auto* plain = dynamic_cast<UIEdit*>(s.findControl("num"));
    EXPECT_FALSE(plain->acceptsChar('a'));
}

TEST_F(LayoutFlow, TheInitialFocusIsGivenWhenTheScreenIsArranged) {
    const char* document =
        "<layout><menuitem name=\"a\" focus=\"1\">A</menuitem><br>"
        "<menuitem name=\"b\" focus=\"1\">B</menuitem><br>"
        "<menuitem name=\"c\">C</menuitem></layout>";
    load(document, false);
    EXPECT_FALSE(screen.findControl("b")->hasFocus());
    EXPECT_FLOAT_EQ(screen.width(), 0);  // not arranged yet
    // Arranging gives the focus to the last item marked focus=1 and also marks the screen itself
    // as focused.
    screen.arrange();
    EXPECT_TRUE(screen.findControl("b")->hasFocus());  // the last one asked for wins
    EXPECT_FALSE(screen.findControl("a")->hasFocus());
    EXPECT_TRUE(screen.hasFocus());

    // Arranging again keeps the focus where the player put it.
    screen.findControl("c")->setFocus();
    screen.arrange();
    EXPECT_TRUE(screen.findControl("c")->hasFocus());
}

TEST_F(LayoutFlow, ReloadingDropsThePreviousScreen) {
    load("<layout><menuitem name=\"a\">A</menuitem></layout>");
    ASSERT_EQ(screen.children().size(), 1u);
    load("<layout><menuitem name=\"b\">B</menuitem></layout>");
    ASSERT_EQ(screen.children().size(), 1u);
    EXPECT_EQ(screen.findControl("a"), nullptr);
    EXPECT_NE(screen.findControl("b"), nullptr);
}

TEST_F(LayoutFlow, ScreensLoadFromFiles) {
    // The CRLF line ends are folded into blanks, so one run "ab cd" results; the file is removed
    // before the checks because loading has already read it.
    ASSERT_TRUE(writeFileAtomic("ui_flow_test.yml", "<layout align=\"left\">\r\nab cd\r\n<br></layout>"));
    EXPECT_TRUE(screen.loadLayout("ui_flow_test.yml"));
    std::remove("ui_flow_test.yml");
    expectRuns(screen, {{"ab cd", 0, 0, 36, 16}});
    EXPECT_EQ(screen.fileName(), "ui_flow_test.yml");
}

}  // namespace
