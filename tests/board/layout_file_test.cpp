// The layout file's reader on sound and damaged bytes, and on what its writer
// produces.
#include <gtest/gtest.h>

#include "board/LayoutFile.h"
#include "support/BoardFixtures.h"

namespace {

// Turns fixture tile positions into the reader's cell type so the two can be compared.
std::vector<LayoutCell> cellsOf(const std::vector<TilePos>& tiles) {
    std::vector<LayoutCell> cells;
    for (const TilePos& t : tiles) cells.push_back({t.x, t.y, t.z});
    return cells;
}

// Compares in order and field by field; the same cells in another order count as different.
bool sameCells(const std::vector<LayoutCell>& a, const std::vector<LayoutCell>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].x != b[i].x || a[i].y != b[i].y || a[i].z != b[i].z) return false;
    return true;
}

TEST(LayoutFile, DecodeReadsWhatIsSoundAndSaysWhatIsNot) {
    // The third tile's coordinates are far from the others and include a z near two billion, so
    // negative and wide values must come through intact.
    const std::vector<TilePos> three = {{0, 0, 0}, {2, 0, 0}, {-4, 6, 2000000000}};
    std::vector<uint8_t> cutRecord = layoutBytes(three, 2, "a", "b", "QXLW", 1000000000);
    // Five bytes off the end cut into the third record, so two whole records remain and the error
    // names 2 of the claimed count.
    cutRecord.resize(cutRecord.size() - 5);  // into the third record
    std::vector<uint8_t> cutCount = layoutBytes(three);
    // 4 bytes of magic and 4 of version, then each text as a 2-byte length and its bytes (2 + 3
    // for "Ada", 2 + 4 for "Test"), then 2 of the count's 4 bytes: 21 bytes in all.
    cutCount.resize(4 + 4 + 2 + 3 + 2 + 4 + 2);  // magic, version, both texts, half the count
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        bool read;  // the return value: false only without bytes
        std::string error;
        bool hasTexts;
        std::string author, description;
        std::vector<TilePos> tiles;
    };
    const Case cases[] = {
        {"no bytes", {}, false, "missing or empty file", false, "", "", {}},
        {"version 2", layoutBytes(three, 2, "Ada", "Test"), true, "", true, "Ada", "Test", three},
        {"version 1: a fixed author", layoutBytes(three, 1), true, "", true, "Orin Valdek", "", three},
        {"another version: no texts", layoutBytes(three, 3), true, "", false, "", "", three},
        {"another magic", layoutBytes(three, 2, "Ada", "Test", "ABCD"), true, "", true, "Ada", "Test", three},
        {"an empty layout", layoutBytes({}), true, "", true, "Ada", "Test", {}},
        {"a count larger than the data",
         cutRecord,
         true,
         "the file holds 2 of 1000000000 tiles",
         true,
         "a",
         "b",
         {three[0], three[1]}},
        {"a text longer than the file",
         {'Q', 'X', 'L', 'W', 2, 0, 0, 0, 0xFF, 0x7F, 'x'},
         true,
         "damaged header",
         true,
         "",
         "",
         {}},
        {"a header cut in its count", cutCount, true, "damaged header", true, "Ada", "Test", {}},
    };
    for (const Case& c : cases) {
        DecodedLayout layout;
        // A stale error and a stray tile are put in first, so each case shows that decodeLayout
        // replaces both instead of adding to them.
        layout.error = "left from before";
        layout.tiles.push_back({9, 9, 9});
        EXPECT_EQ(decodeLayout(c.bytes.data(), c.bytes.size(), layout), c.read) << c.what;
        EXPECT_EQ(layout.error, c.error) << c.what;
        EXPECT_EQ(layout.hasTexts, c.hasTexts) << c.what;
        EXPECT_EQ(layout.author, c.author) << c.what;
        EXPECT_EQ(layout.description, c.description) << c.what;
        EXPECT_TRUE(sameCells(layout.tiles, cellsOf(c.tiles))) << c.what << ": " << layout.tiles.size() << " tiles";
    }
}

TEST(LayoutFile, DecodeGivesBackWhatEncodeWrote) {
    // The largest and smallest 32-bit ints check that sign and full width survive the round trip.
    const std::vector<LayoutCell> tiles = {{0, 0, 0}, {-3, 7, 11}, {2147483647, -2147483647 - 1, 5}};
    // An empty author, a short one and one exactly kLayoutStringLimit long, the longest the limit
    // allows; the description has a newline that must come back unchanged.
    for (const std::string& author : {std::string(), std::string("Ada"), std::string(kLayoutStringLimit, 'a')}) {
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(encodeLayout(author, "a heap\nof two lines", tiles, bytes));
        DecodedLayout layout;
        ASSERT_TRUE(decodeLayout(bytes.data(), bytes.size(), layout));
        EXPECT_TRUE(layout.error.empty()) << layout.error;
        EXPECT_EQ(layout.author, author);
        EXPECT_EQ(layout.description, "a heap\nof two lines");
        EXPECT_TRUE(sameCells(layout.tiles, tiles));
    }
}

}  // namespace
