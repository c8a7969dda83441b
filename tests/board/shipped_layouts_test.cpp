// Every shipped layout opens whole in the layout editor, and saving it there
// again gives the game the same heap.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "core/Random.h"
#include "support/BoardFixtures.h"
#include "support/TempFolder.h"

namespace {

const std::string kLayoutFolder = TESSARA_GAME_DIR "/layouts";
constexpr int kEditorGrid = 20;

std::vector<std::string> shippedLayouts() {
    std::vector<std::string> files;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(kLayoutFolder, error))
        if (entry.path().extension() == ".qlw") files.push_back(entry.path().string());
    std::sort(files.begin(), files.end());
    return files;
}

// Opens one layout in the editor, saves it beside the others in folder and
// compares what the game makes of both files.
void checkEditorRoundTrip(const std::string& file, const support::TempFolder& folder) {
    Random random;
    Board original(random), editor(random), saved(random);
    ASSERT_TRUE(original.loadLayout(file, 0)) << original.loadError();
    ASSERT_GT(original.tileCount(), 0);

    ASSERT_TRUE(editor.loadLayout(file, kEditorGrid));
    EXPECT_EQ(editor.droppedTiles(), 0) << editor.loadError();
    EXPECT_TRUE(editor.loadError().empty()) << editor.loadError();
    EXPECT_EQ(editor.tileCount(), original.tileCount());
    const std::string copy = folder.file(std::filesystem::path(file).filename().string());
    ASSERT_TRUE(editor.saveLayout(copy));

    ASSERT_TRUE(saved.loadLayout(copy, 0)) << saved.loadError();
    EXPECT_EQ(saved.author(), original.author());
    EXPECT_EQ(saved.description(), original.description());
    for (int a = 0; a < 3; ++a) EXPECT_EQ(saved.gridSize()[a], original.gridSize()[a]) << "axis " << a;
    ASSERT_EQ(saved.tileCount(), original.tileCount());
    // The same cells in the same order: the deal gives a game number the same faces.
    for (int t = 0; t < original.tileCount(); ++t) {
        const BoardTile &a = original.tile(t), &b = saved.tile(t);
        if (a.x == b.x && a.y == b.y && a.z == b.z) continue;
        ADD_FAILURE() << "tile " << t << " at " << a.x << " " << a.y << " " << a.z << " came back at " << b.x << " "
                      << b.y << " " << b.z;
        break;
    }
}

TEST(ShippedLayouts, OpenWholeInTheEditorAndSaveTheSameHeap) {
    const std::vector<std::string> files = shippedLayouts();
    if (files.empty()) GTEST_SKIP() << "no generated layouts in " << kLayoutFolder << " (a build without content)";
    support::TempFolder folder;
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        checkEditorRoundTrip(file, folder);
    }
}

}  // namespace
