// Every error of the screen language is logged with the document's name and
// building goes on.
#include <gtest/gtest.h>

#include "support/UITestSupport.h"
#include "ui/UILayout.h"
#include "ui/UISelect.h"

namespace {

using uitest::UITest;

// Each test gets its own fixture, so screen starts unloaded; the log helpers used below come from
// UITest.
class LayoutErrors : public UITest {
protected:
    UILayout screen;
};

// Loads each faulty document under the same name and checks that the log opens with the parse line
// and that the next line is the error with the file name; later lines, such as a second error from
// the same document, are not checked.
TEST_F(LayoutErrors, EachErrorIsLoggedWithTheFileName) {
    // The loops build 70 nested blocks, 5 cells of 64 columns (320 columns) and 1100 rows of one
    // 64-column cell, each big enough to draw the message paired with it below.
    std::string deep = "<layout>";
    for (int i = 0; i < 70; ++i) deep += "<div>";
    std::string wide = "<layout><table><tr>";
    for (int i = 0; i < 5; ++i) wide += "<td colspan=\"64\">x</td>";
    std::string many = "<layout><table>";
    for (int i = 0; i < 1100; ++i) many += "<tr><td colspan=\"64\">x</td>";
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"<layout><layout></layout>", "Tag <layout> must be first in YML."},
        {"<layout><div></layout>", "Do not closed blocks tag before </layout>."},
        {"<layout></layout></div>", "Error tag </div> or </td>."},
        {"<layout></layout></td>", "Error tag </div> or </td>."},
        {"<layout></font></layout>", "Error tag </font>."},
        {"<layout></table></layout>", "Error tag </table>."},
        {"<layout><tr></layout>", "Expected <table>."},
        {"<layout><td></layout>", "Expected <table>."},
        {"<layout><option>x</option></layout>", "Expected <select>."},
        {"<layout></select></layout>", "Expected <select>."},
        {"<layout align=\"middle\"></layout>", "Unknown align: middle"},
        {"<layout><div align=\"justify\"></div></layout>", "Unknown align: justify"},
        {"<layout><table><td valign=\"mid\"></td></table></layout>", "Unknown align: mid"},
        {"<layout><text align=\"up\">t</text></layout>", "Unknown align: up"},
        {"<layout><font color=\"12\">a</font></layout>", "Error color format."},
        {"<layout><menuitem hotcolor=\"f\">a</menuitem></layout>", "Error color format."},
        {"<layout><blink></layout>", "Unknown tag: blink"},
        {"<layout><br size=\"2\"></layout>", "Unknown attribute: size of tag: br"},
        {deep, "Blocks nested too deeply."},
        {wide, "Too many table columns."},
        {many, "Too many table cells."},
        {"<layout><font name=\"nosuch\">a</font></layout>", "Unknown font: nosuch"},
    };
    for (const auto& [document, message] : cases) {
        // Only the first 80 characters go into the trace, since the generated documents run to
        // thousands of characters.
        SCOPED_TRACE(document.substr(0, 80));
        // Cleared per case so lines[0] is this document's parse line and not one left from the
        // case before.
        clearLog();
        screen.loadLayoutText("menu.yml", document);
        std::vector<std::string> lines = logLines();
        // The ASSERTs stop the case before lines is indexed past its end.
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines[0], "Parse layout menu.yml");
        ASSERT_GE(lines.size(), 2u);
        EXPECT_EQ(lines[1], "Layout parser error, file: menu.yml, " + message);
    }
}

// Stray options before and after the list and a bad alignment are logged, yet both menu items, the
// list and its one option are still built.
TEST_F(LayoutErrors, BuildingGoesOnAfterAnError) {
    screen.loadLayoutText("menu.yml",
                          "<layout><option>x</option><menuitem name=\"m\">M</menuitem>"
                          "<div align=\"nowhere\"></div><menuitem name=\"n\">N</menuitem>"
                          "<select name=\"s\"><option>a</option></select><option>late</option></layout>");
    EXPECT_TRUE(logHas("Layout parser error, file: menu.yml, Expected <select>."));
    EXPECT_TRUE(logHas("Layout parser error, file: menu.yml, Unknown align: nowhere"));
    EXPECT_NE(screen.findControl("m"), nullptr);
    EXPECT_NE(screen.findControl("n"), nullptr);
    // The option outside the list is skipped; the one inside is kept.
    auto* select = screen.findControlAs<UISelect>("s");
    ASSERT_NE(select, nullptr);
    EXPECT_EQ(select->options(), std::vector<std::string>{"a"});
    // The block with the bad alignment was still opened and closed: the
    // document's structure holds and the screen closes cleanly.
    EXPECT_FALSE(logHas("Layout parser error, file: menu.yml, Do not closed blocks tag before </layout>."));
}

// A failed read returns false and also drops the screen built from old.yml, leaving no children
// and a width of 0; the backslash path appears in both log lines exactly as passed.
TEST_F(LayoutErrors, AMissingFileLeavesAnEmptyScreen) {
    screen.loadLayoutText("old.yml", "<layout><menuitem name=\"m\">M</menuitem></layout>");
    EXPECT_FALSE(screen.loadLayout("ui\\nowhere\\missing.yml"));
    EXPECT_TRUE(logHas("Parse layout ui\\nowhere\\missing.yml"));
    EXPECT_TRUE(logHas("Layout parser error, file: ui\\nowhere\\missing.yml, the file cannot be read."));
    EXPECT_TRUE(screen.children().empty());
    EXPECT_FLOAT_EQ(screen.width(), 0);
}

TEST_F(LayoutErrors, DocumentsWithoutTheRootTagStillShowTheirItems) {
    screen.loadLayoutText("loose.yml", "<menuitem name=\"m\">M</menuitem><br>text<br>");
    EXPECT_NE(screen.findControl("m"), nullptr);
    EXPECT_EQ(screen.textRuns().size(), 1u);
    // Two lines of 16 px: the menu item's line up to the first break and the text's line up to the
    // second.
    EXPECT_FLOAT_EQ(screen.height(), 32);
}

}  // namespace
