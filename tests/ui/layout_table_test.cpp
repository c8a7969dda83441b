// Tables of screen documents, checked to the pixel. Glyphs are 8 px wide and
// blanks 4 px at size 16, so a word of n letters measures 8n (+1 of slack as
// a maximum width).
#include <gtest/gtest.h>

#include <map>

#include "support/UITestSupport.h"
#include "ui/UILayout.h"

namespace {

using uitest::UITest;

struct At {
    float x, y;
};

class LayoutTable : public UITest {
protected:
    // Loads "<layout align=left>" + body + "</layout>" and maps each run's text
    // to its position on the screen control.
    std::map<std::string, At> load(const std::string& body) {
        screen.loadLayoutText("table.yml", "<layout align=\"left\">" + body + "</layout>");
        std::map<std::string, At> at;
        for (const TextRun* run : screen.textRuns()) at[run->text] = {run->screenX, run->screenY};
        return at;
    }
    const UITable* table(size_t index = 0) const {
        size_t seen = 0;
        for (const auto& item : screen.rootBlock().items())
            if (auto* t = dynamic_cast<const UITable*>(item.get()); t && seen++ == index) return t;
        return nullptr;
    }
    static void expectAt(const std::map<std::string, At>& runs, const std::string& text, float x, float y) {
        SCOPED_TRACE(text);
        auto it = runs.find(text);
        ASSERT_NE(it, runs.end());
        EXPECT_FLOAT_EQ(it->second.x, x);
        EXPECT_FLOAT_EQ(it->second.y, y);
    }
    std::vector<float> columnWidths() const {
        std::vector<float> widths;
        for (const auto& c : table()->columns()) widths.push_back(c.width);
        return widths;
    }
    UILayout screen;
};

TEST_F(LayoutTable, WithoutAWidthEveryColumnGetsItsMaximumWidth) {
    auto runs = load("aaaaaaaaaa<br><table cellspacing=\"2\"><tr><td>aa</td><td>bbbb</td></tr></table>");
    // The container is 81 wide; the table needs 17 + 2 + 33.
    EXPECT_FLOAT_EQ(table()->measuredMin(), 16 + 2 + 32);
    EXPECT_FLOAT_EQ(table()->measuredMax(), 52);
    EXPECT_FLOAT_EQ(table()->placedWidth(), 52);
    EXPECT_EQ(columnWidths(), (std::vector<float>{17, 33}));
    expectAt(runs, "aa", 0, 16);
    expectAt(runs, "bbbb", 19, 16);
    EXPECT_FLOAT_EQ(screen.height(), 32);
}

TEST_F(LayoutTable, AWidthAttributeIsSharedInProportionToTheMaximumWidths) {
    auto runs = load("<table width=\"102\" cellspacing=\"2\"><tr><td>aa</td><td>bbbb</td></tr></table>");
    EXPECT_EQ(columnWidths(), (std::vector<float>{34, 66}));
    expectAt(runs, "bbbb", 36, 0);
    EXPECT_FLOAT_EQ(screen.width(), 102);
    EXPECT_FLOAT_EQ(table()->measuredMax(), 52);  // the attribute is what the table reports outside
}

TEST_F(LayoutTable, ColumnsBelowTheirMinimumTakeTheirWidthFromTheOthers) {
    // Shares 22 and 78; the first needs 32, so the second gives up 10.
    auto runs = load("<table width=\"100\"><tr><td>aaaa</td><td>bb bb bb bb bb bb</td></tr></table>");
    EXPECT_EQ(columnWidths(), (std::vector<float>{32, 68}));
    EXPECT_FLOAT_EQ(table()->placedWidth(), 100);
    expectAt(runs, "aaaa", 0, 0);
    // 68 px hold three words of the second cell per line.
    auto lines = screen.textRuns();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1]->text, "bb bb bb");
    EXPECT_FLOAT_EQ(lines[1]->screenX, 32);
    EXPECT_FLOAT_EQ(lines[2]->screenY, 16);
    EXPECT_FLOAT_EQ(table()->placedHeight(), 32);

    // When the minimums alone are wider than asked, the table grows.
    load("<table width=\"40\"><tr><td>aaaa</td><td>bbbb</td></tr></table>");
    EXPECT_EQ(columnWidths(), (std::vector<float>{32, 32}));
    EXPECT_FLOAT_EQ(table()->placedWidth(), 64);
}

TEST_F(LayoutTable, ASpanningCellWidensItsColumnsInProportion) {
    auto runs = load(
        "<table><tr><td colspan=\"2\">aaaaaaaa</td></tr>"
        "<tr><td>aa</td><td>bb</td></tr></table>");
    // The columns measure 17 each; the spanning cell needs 65 (minimum 64).
    EXPECT_FLOAT_EQ(table()->columns()[0].minWidth, 32);
    EXPECT_FLOAT_EQ(table()->columns()[1].maxWidth, 32.5f);
    EXPECT_EQ(columnWidths(), (std::vector<float>{32.5f, 32.5f}));
    expectAt(runs, "aaaaaaaa", 0, 0);
    expectAt(runs, "aa", 0, 16);
    expectAt(runs, "bb", 32.5f, 16);

    // colspan below 1 counts as 1.
    runs = load("<table><tr><td colspan=\"0\">aa</td><td>bb</td></tr></table>");
    EXPECT_EQ(table()->columnCount(), 2);
    expectAt(runs, "bb", 17, 0);
}

TEST_F(LayoutTable, RowSpansCoverPositionsAndAlignTheirContent) {
    auto runs = load(
        "<table cellspacing=\"2\"><tr><td rowspan=\"2\" valign=\"center\">x</td><td>aa</td></tr>"
        "<tr><td>bb<br>cc</td></tr></table>");
    // Column 0 is covered in the second row, so its cell goes to column 1.
    EXPECT_EQ(columnWidths(), (std::vector<float>{9, 17}));
    EXPECT_FLOAT_EQ(table()->rows()[0].height, 16);
    EXPECT_FLOAT_EQ(table()->rows()[1].height, 32);
    EXPECT_FLOAT_EQ(table()->placedHeight(), 50);
    expectAt(runs, "x", 0, 17);  // centred in 50
    expectAt(runs, "aa", 11, 0);
    expectAt(runs, "bb", 11, 18);
    expectAt(runs, "cc", 11, 34);

    runs = load(
        "<table><tr><td rowspan=\"2\" valign=\"bottom\">x</td><td>a</td></tr>"
        "<tr><td>b</td></tr></table>");
    expectAt(runs, "x", 0, 16);
    expectAt(runs, "b", 9, 16);
}

TEST_F(LayoutTable, ACellSpanningRowsCountsInTheHeightOfItsFirstRow) {
    auto runs = load("<table><tr><td rowspan=\"2\">a<br>b<br>c<br>d</td><td>x</td></tr><tr><td>y</td></tr></table>");
    EXPECT_FLOAT_EQ(table()->rows()[0].height, 64);
    EXPECT_FLOAT_EQ(table()->rows()[1].height, 16);
    EXPECT_FLOAT_EQ(table()->placedHeight(), 80);
    expectAt(runs, "x", 9, 0);
    expectAt(runs, "y", 9, 64);
}

TEST_F(LayoutTable, ATableHeightStretchesTheRows) {
    auto runs = load(
        "<table height=\"100\"><tr height=\"10\"><td valign=\"bottom\">a</td></tr>"
        "<tr><td>b</td></tr></table>");
    EXPECT_FLOAT_EQ(table()->rows()[0].height, 50);
    EXPECT_FLOAT_EQ(table()->rows()[1].height, 50);
    expectAt(runs, "a", 0, 34);
    expectAt(runs, "b", 0, 50);
    EXPECT_FLOAT_EQ(screen.height(), 100);

    // A row height attribute is the least height of its row.
    load("<table cellspacing=\"4\"><tr height=\"30\"><td>a</td></tr><tr><td>b</td></tr></table>");
    EXPECT_FLOAT_EQ(table()->placedHeight(), 30 + 4 + 16);
}

TEST_F(LayoutTable, TextBetweenRowAndCellIsDroppedTextBeforeTheFirstRowIsKept) {
    auto runs = load("before<table>lead<tr>dropped<td>in</td>gone</tr></table><br>");
    EXPECT_EQ(runs.count("dropped"), 0u);
    EXPECT_EQ(runs.count("gone"), 0u);
    EXPECT_EQ(runs.count("in"), 1u);
    // "before" and "lead" are texts of the block that holds the table.
    const auto& items = screen.rootBlock().items();
    ASSERT_EQ(items.size(), 4u);
    EXPECT_EQ(dynamic_cast<const UIText*>(items[0].get())->words()[0], "before");
    EXPECT_NE(dynamic_cast<const UITable*>(items[1].get()), nullptr);
    EXPECT_EQ(dynamic_cast<const UIText*>(items[2].get())->words()[0], "lead");
}

TEST_F(LayoutTable, TablesSitOnTheLineAndNestInCells) {
    auto runs = load(
        "ab<table><tr><td>c<br>d</td></tr></table>e<br>"
        "<table cellspacing=\"1\"><tr><td>x</td><td align=\"right\" width=\"30\">"
        "<table><tr><td>in</td></tr></table></td></tr></table>");
    // The first table is 32 high at x 16 on the first line; "ab" and "e" sit at its bottom.
    expectAt(runs, "ab", 0, 16);
    expectAt(runs, "c", 16, 0);
    expectAt(runs, "d", 16, 16);
    expectAt(runs, "e", 25, 16);  // right after the table; its blank follows it
    // Second line: the given width 30 holds, the inner table is right-aligned in its cell.
    EXPECT_EQ(table(1)->columns()[1].width, 30);
    expectAt(runs, "in", 9 + 1 + 30 - 17, 32);
}

TEST_F(LayoutTable, ACellBeforeAnyRowOpensTheFirstRow) {
    auto runs = load("<table><td>a</td><td>b</td></table>");
    EXPECT_EQ(table()->rowCount(), 1);
    expectAt(runs, "b", 9, 0);
}

}  // namespace
