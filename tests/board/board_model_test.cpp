// The board model: layout files, normalisation, open faces and the editor's
// grid operations.
#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "core/Random.h"
#include "support/BoardFixtures.h"

namespace {

// Each helper works on the board that BoardTest provides. The temporary file name carries the
// process id, so separate test processes never write to the same file.
class BoardModel : public BoardTest {
protected:
    // An editGridSize of 0 loads in game mode, where the heap is moved to its bounding box. A
    // positive size loads into an editor grid of that many cells per axis and keeps the stored
    // coordinates, as the two mode tests below show.
    bool load(const std::vector<uint8_t>& bytes, int editGridSize = 0) {
        return board.loadLayoutData(bytes.data(), bytes.size(), editGridSize, "test");
    }
    // If the file cannot be opened, the stream yields nothing and the result is an empty vector,
    // so a failed read still compares cleanly against the expected bytes.
    static std::vector<uint8_t> readBytes(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), {});
    }
    std::string tempPath(const char* name) {
        return (std::filesystem::temp_directory_path() / ("tessara_" + std::to_string(::getpid()) + "_" + name))
            .string();
    }
};

// Strings are read only for versions 1 and 2. Any other version loads its tiles but leaves the
// author and description the board already held.
TEST_F(BoardModel, VersionsDecideWhichStringsAreRead) {
    board.setAuthor("Kept");
    board.setDescription("Kept too");
    ASSERT_TRUE(load(layoutBytes(row(2), 3)));  // another version: no strings, nothing replaced
    EXPECT_EQ(board.author(), "Kept");
    EXPECT_EQ(board.description(), "Kept too");
    EXPECT_EQ(board.tileCount(), 2);

    // Version 1 replaces both strings with the ones in the data, even though only the tiles were
    // asked for.
    ASSERT_TRUE(load(layoutBytes(row(2), 1)));
    EXPECT_EQ(board.author(), "Orin Valdek");
    EXPECT_EQ(board.description(), "");

    ASSERT_TRUE(load(layoutBytes(row(4), 2, "Mei", "Four in a row")));
    EXPECT_EQ(board.author(), "Mei");
    EXPECT_EQ(board.description(), "Four in a row");
    EXPECT_EQ(board.tileCount(), 4);
    // A layout that loads whole leaves no error text behind.
    EXPECT_TRUE(board.loadError().empty());
}

TEST_F(BoardModel, MagicIsNotCompared) {
    // The magic slot holds arbitrary bytes here, yet the tiles still load.
    ASSERT_TRUE(load(layoutBytes(row(2), 2, "a", "b", "JUNK")));
    EXPECT_EQ(board.tileCount(), 2);
}

// Each axis gets the tiles' extent plus 2 cells, because a tile spans two cells. The heap is
// shifted so that its lowest tile sits at 0 on every axis.
TEST_F(BoardModel, GameModeNormalisesToTheBoundingBox) {
    ASSERT_TRUE(load(layoutBytes({{5, 10, 7}, {9, 10, 8}, {5, 10, 11}, {7, 10, 9}})));
    EXPECT_EQ(board.gridSize()[0], 6);  // x 5..9: extent 4
    EXPECT_EQ(board.gridSize()[1], 2);  // every y is 10: dim 2
    EXPECT_EQ(board.gridSize()[2], 6);  // z 7..11
    for (const BoardTile& t : board.tiles()) EXPECT_EQ(t.y, 0);
    EXPECT_EQ(board.tile(0).x, 0);
    EXPECT_EQ(board.tile(0).z, 0);
    // Both this check and the editor test fit a centre of (grid size - 2) / 2 on each axis: (6 -
    // 2) / 2 = 2 here, and (20 - 2) / 2 = 9 in the editor.
    EXPECT_FLOAT_EQ(board.centre().x, 2.0f);
    EXPECT_FLOAT_EQ(board.centre().y, 0.0f);
    EXPECT_FLOAT_EQ(board.centre().z, 2.0f);
    // The farthest tile from the centre (2, 0, 2) is 2.83 away; plus 2.
    EXPECT_NEAR(board.radius(), std::sqrt(8.0f) + 2.0f, 1e-5);
    EXPECT_EQ(board.tilesLeft(), 4);
}

TEST_F(BoardModel, EditorModeKeepsStoredCoordinates) {
    ASSERT_TRUE(load(layoutBytes({{5, 10, 7}, {9, 10, 8}}), 20));
    for (int a = 0; a < 3; ++a) EXPECT_EQ(board.gridSize()[a], 20);
    EXPECT_EQ(board.tile(0).x, 5);
    EXPECT_EQ(board.tile(0).y, 10);
    EXPECT_FLOAT_EQ(board.centre().x, 9.0f);
    // sqrt(3 * 81) is the distance from the centre (9, 9, 9) to the grid corner (0, 0, 0). That is
    // well beyond either tile, so in the editor the radius follows the grid, not the heap.
    EXPECT_NEAR(board.radius(), std::sqrt(3 * 81.0f) + 2.0f, 1e-4);
}

TEST_F(BoardModel, EditorSkipsTilesOutsideTheGridOrOverlapping) {
    // In a 20-cell grid a tile needs cells c and c + 1, so coordinates run 0..18. Three tiles are
    // dropped: (1, 1, 1) overlaps (0, 0, 0), x = 19 runs past the edge, and x = -1 lies below it.
    ASSERT_TRUE(load(layoutBytes({{0, 0, 0}, {1, 1, 1}, {19, 0, 0}, {-1, 4, 4}, {18, 18, 18}}), 20));
    ASSERT_EQ(board.tileCount(), 2);
    EXPECT_EQ(board.tile(0).x, 0);
    EXPECT_EQ(board.tile(1).x, 18);
    // The caller learns that the layout loaded only in part.
    EXPECT_EQ(board.droppedTiles(), 3);
    EXPECT_FALSE(board.loadError().empty());

    // A clean reload resets both the dropped count and the error text.
    ASSERT_TRUE(load(layoutBytes({{0, 0, 0}, {18, 18, 18}}), 20));
    EXPECT_EQ(board.droppedTiles(), 0);
    EXPECT_TRUE(board.loadError().empty());
}

TEST_F(BoardModel, MissingEmptyAndDamagedFiles) {
    // A file that cannot be opened leaves an empty board with a zero grid.
    EXPECT_FALSE(board.loadLayout("/nonexistent/tessara/none.qlw", 0));
    EXPECT_EQ(board.tileCount(), 0);
    for (int a = 0; a < 3; ++a) EXPECT_EQ(board.gridSize()[a], 0);

    EXPECT_FALSE(load({}));
    EXPECT_EQ(board.tileCount(), 0);

    // A count larger than the data: only the complete records are read.
    std::vector<uint8_t> bytes = layoutBytes(row(3), 2, "a", "b", "QXLW", 1000000000);
    bytes.resize(bytes.size() - 5);  // cut into the third record
    // A truncated record list still counts as a load, but it reports the shortfall in loadError.
    EXPECT_TRUE(load(bytes));
    EXPECT_EQ(board.tileCount(), 2);
    EXPECT_FALSE(board.loadError().empty());

    // A string length past the end of the file.
    std::vector<uint8_t> shortString = {'Q', 'X', 'L', 'W', 2, 0, 0, 0, 0xFF, 0x7F, 'x'};
    // An overlong string is also reported rather than refused; no tiles are read after it.
    EXPECT_TRUE(load(shortString));
    EXPECT_EQ(board.tileCount(), 0);
    EXPECT_FALSE(board.loadError().empty());
}

TEST_F(BoardModel, HeapsTooWideOrTooSparseAreRefused) {
    // A gap of two billion cells on one axis is refused outright, which keeps the grid-size
    // arithmetic within range.
    EXPECT_FALSE(load(layoutBytes({{0, 0, 0}, {2000000000, 0, 0}})));
    EXPECT_EQ(board.tileCount(), 0);
    // The tiles are 200 apart on all three axes, which would need a 202-cell cube for two tiles,
    // and the load is refused. Only one wide axis, as in the next load, is accepted.
    EXPECT_FALSE(load(layoutBytes({{0, 0, 0}, {200, 200, 200}})));
    EXPECT_EQ(board.tileCount(), 0);
    EXPECT_FALSE(board.loadError().empty());
    // A wide but reasonable heap is fine.
    EXPECT_TRUE(load(layoutBytes({{0, 0, 0}, {200, 0, 0}})));
    // 200 + 2 = 202 cells along X.
    EXPECT_EQ(board.gridSize()[0], 202);
}

TEST_F(BoardModel, HeapWidthAtTheLimit) {
    // Tiles 254 cells apart need a grid of 256 cells on that axis, the most it has.
    for (int axis = 0; axis < 3; ++axis) {
        for (int span : {254, 255}) {
            TilePos far{0, 0, 0};
            (&far.x)[axis] = span;
            // A span of 254 needs 256 cells and loads; a span of 255 would need 257 and is refused
            // with the board left empty.
            EXPECT_EQ(load(layoutBytes({{0, 0, 0}, far})), span == 254) << "axis " << axis << " span " << span;
            EXPECT_EQ(board.tileCount(), span == 254 ? 2 : 0);
            if (span == 254) {
                EXPECT_EQ(board.gridSize()[axis], 256);
            }
        }
    }
}

TEST_F(BoardModel, SaveWritesVersionTwoAndLoadsBack) {
    // The layout is loaded as version 1, so the byte comparison below shows that saving upgrades
    // it to version 2.
    ASSERT_TRUE(load(layoutBytes({{0, 0, 0}, {2, 0, 0}}, 1)));
    std::string path = tempPath("save.qlw");
    ASSERT_TRUE(board.saveLayout(path));
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
    // magic, version 2, "Orin Valdek", "", count 2, records
    std::vector<uint8_t> expected = layoutBytes({{0, 0, 0}, {2, 0, 0}}, 2, "Orin Valdek", "");
    EXPECT_EQ(bytes, expected);
    std::remove(path.c_str());
}

// Each string must stay within 32767 bytes. A refused save must not touch the file already on
// disk.
TEST_F(BoardModel, SaveRefusesStringsTooLongToLoadAndKeepsTheOldFile) {
    ASSERT_TRUE(load(layoutBytes(row(2))));
    const std::string path = tempPath("keep.qlw");
    ASSERT_TRUE(board.saveLayout(path));
    const std::vector<uint8_t> before = readBytes(path);
    struct Case {
        size_t author, description;
        bool saved;
    };
    for (const Case& c : {Case{32768, 0, false}, Case{0, 32768, false}, Case{32767, 32767, true}}) {
        board.setAuthor(std::string(c.author, 'a'));
        board.setDescription(std::string(c.description, 'd'));
        EXPECT_EQ(board.saveLayout(path), c.saved) << c.author << " " << c.description;
        if (!c.saved) {
            EXPECT_EQ(readBytes(path), before) << "a failed save leaves the file as it was";
            continue;
        }
        // The second board shares the fixture's Random, so reloading it draws from the same
        // sequence.
        Board reloaded(random);
        ASSERT_TRUE(reloaded.loadLayout(path, 0));
        EXPECT_TRUE(reloaded.loadError().empty());
        EXPECT_EQ(reloaded.author().size(), c.author);
        EXPECT_EQ(reloaded.description().size(), c.description);
        EXPECT_EQ(reloaded.tileCount(), 2);
    }
    // Saving goes through a ".tmp" file beside the target, and that file must be gone afterwards.
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
    std::remove(path.c_str());
}

TEST_F(BoardModel, EmptyLayoutSavesHeaderAndZeroCount) {
    board.clearLayout();
    board.setAuthor("");
    board.setDescription("");
    std::string path = tempPath("empty.qlw");
    ASSERT_TRUE(board.saveLayout(path));
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
    // The file holds the header, two empty strings and a count of 0, with no records after them.
    EXPECT_EQ(bytes, (std::vector<uint8_t>{'Q', 'X', 'L', 'W', 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    std::remove(path.c_str());
}

TEST_F(BoardModel, OpenFacesNeedAllFourCellsCovered) {
    // A tile with a neighbour on +X, one half a tile up on +Y (covers two of four
    // cells), and nothing else.
    ASSERT_TRUE(load(layoutBytes({{0, 0, 0}, {2, 0, 0}, {0, 2, 1}})));
    const BoardTile& t = board.tile(0);
    EXPECT_FALSE(t.open[kFacePosX]);
    EXPECT_TRUE(t.open[kFacePosY]);  // only half covered
    // In game mode tile 0 sits at x = 0, so the -X face leaves the grid.
    EXPECT_TRUE(t.open[kFaceNegX]);  // leaves the grid
    EXPECT_TRUE(t.open[kFacePosZ]);
}

TEST_F(BoardModel, BlockStateAndToggleTile) {
    // blockState returns 2 where a tile starts, 0 where a tile cannot go (overlap or past the
    // edge), and 1 where the cell is free. toggleTile returns the state the cell takes afterwards.
    ASSERT_TRUE(load(layoutBytes({{4, 4, 4}}), 20));
    EXPECT_EQ(board.blockState(4, 4, 4), 2);
    // The tile at 4 covers cells 4 and 5, so a tile starting at 5 would overlap it.
    EXPECT_EQ(board.blockState(5, 4, 4), 0);  // partly over the tile
    EXPECT_EQ(board.blockState(8, 8, 8), 1);
    // A tile at x = 19 would need cell 20, which lies outside the 20-cell grid.
    EXPECT_EQ(board.blockState(19, 0, 0), 0);  // leaves the grid

    // A blocked cell refuses the toggle and adds no tile.
    EXPECT_EQ(board.toggleTile(5, 4, 4), 0);
    EXPECT_EQ(board.tileCount(), 1);
    EXPECT_EQ(board.toggleTile(8, 8, 8), 2);
    EXPECT_EQ(board.tileCount(), 2);
    EXPECT_EQ(board.tilesLeft(), 2);
    EXPECT_EQ(board.blockState(8, 8, 8), 2);
    // Removing tile 0 renumbers the rest, so the tile at x = 8 becomes index 0.
    EXPECT_EQ(board.toggleTile(4, 4, 4), 1);
    ASSERT_EQ(board.tileCount(), 1);
    EXPECT_EQ(board.tile(0).x, 8);
    EXPECT_EQ(board.blockState(4, 4, 4), 1);
}

TEST_F(BoardModel, ShiftLayoutClampsInsideTheGrid) {
    ASSERT_TRUE(load(layoutBytes({{6, 2, 3}, {10, 2, 3}}), 20));
    // The shift is clamped as a whole so that the spacing between tiles is kept. The request of
    // -100 becomes -6, moving 6 to 0 and 10 to 4.
    board.shiftLayout(-100, 0, 0);
    EXPECT_EQ(board.tile(0).x, 0);
    EXPECT_EQ(board.tile(1).x, 4);
    // This time X is clamped to +14 (4 to 18, 0 to 14) and Y to +16 (2 to 18), while Z moves the
    // full -1 (3 to 2).
    board.shiftLayout(100, 100, -1);
    EXPECT_EQ(board.tile(1).x, 18);
    EXPECT_EQ(board.tile(0).y, 18);
    EXPECT_EQ(board.tile(0).z, 2);
    EXPECT_EQ(board.blockState(18, 18, 2), 2);
    EXPECT_EQ(board.blockState(14, 18, 2), 2);

    std::vector<BoardTile> before = board.tiles();
    // A zero shift leaves every tile where it was.
    board.shiftLayout(0, 0, 0);
    EXPECT_EQ(board.tile(0).x, before[0].x);
}

TEST_F(BoardModel, ClearLayoutEmptiesEverything) {
    ASSERT_TRUE(load(layoutBytes(row(4)), 20));
    board.clearLayout();
    EXPECT_EQ(board.tileCount(), 0);
    EXPECT_EQ(board.tilesLeft(), 0);
    // After clearing, the origin is a free cell again.
    EXPECT_EQ(board.blockState(0, 0, 0), 1);
}

}  // namespace
