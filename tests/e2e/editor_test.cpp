// A journal of the real layout editor ("tessara -e" in a folder of its own,
// editor_made/ in this build folder, with its screenshots, log and layouts):
// the layout's name typed, the cube cleared, three pairs of tiles placed with
// the cursor keys and Space, F2, F10. The saved file holds those tiles and the
// board tool deals it.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>

#include "board/Board.h"
#include "core/Random.h"
#include "platform/Image.h"
#include "support/GameCopy.h"

namespace fs = std::filesystem;

namespace {

const std::string kOutput = TESSARA_E2E_OUTPUT;
const std::string kGameDir = TESSARA_GAME_DIR;

// Windows virtual-key codes, as journals write them.
constexpr int kBack = 8, kSpace = 32, kPageUp = 33, kPageDown = 34, kLeft = 37, kUp = 38, kRight = 39, kF2 = 113,
              kF4 = 115, kF10 = 121;

struct Journal {
    std::ostringstream text;
    int at = 400;
    Journal() { text << "step 40\n0 start\n"; }
    Journal& key(int code, int times = 1) {
        for (int i = 0; i < times; ++i, at += 80)
            text << at << " key_down " << code << "\n" << at + 40 << " key_up " << code << "\n";
        return *this;
    }
    Journal& type(const std::string& letters) {
        for (unsigned char c : letters) text << (at += 40) << " char " << static_cast<int>(c) << "\n";
        at += 40;
        return *this;
    }
    Journal& shot(const std::string& file) {
        text << (at += 400) << " screenshot " << file << "\n";
        at += 40;
        return *this;
    }
};

// The program and its content beside it, but a layouts folder of its own: the
// editor writes there, never into the build's content.
struct EditorCopy : e2e::GameCopy {
    explicit EditorCopy(const std::string& name)
        : e2e::GameCopy(kOutput + "/editor_" + name, kOutput + "/editor_runtime_" + name, {"layouts"}) {}

    int replay(const Journal& journal) const { return e2e::GameCopy::replay(journal.text.str(), {"-e"}); }
};

// Pixels in the middle half of the picture whose colour is mostly one channel.
int strongPixels(const Image& image, int channel) {
    int count = 0;
    for (int y = image.height / 4; y < image.height * 3 / 4; ++y)
        for (int x = image.width / 4; x < image.width * 3 / 4; ++x) {
            const uint8_t* p = image.pixel(x, y);
            const int other1 = p[(channel + 1) % 3], other2 = p[(channel + 2) % 3];
            count += p[channel] > 90 && p[channel] > other1 + 50 && p[channel] > other2 + 50 ? 1 : 0;
        }
    return count;
}

TEST(Editor, PlacesThreePairsSavesThemAndTheBoardToolDealsTheFile) {
    EditorCopy editor("made");
    Journal journal;
    // The name box has the focus and shows the configured "default".
    journal.key(kBack, 7).type("made").key(kF4).shot("empty.png");
    // Three pairs: two tiles behind, two in front of them, two on top; the
    // cursor ends on the last tile placed, in front.
    journal.key(kPageUp, 2).key(kSpace).key(kRight, 2).key(kSpace);
    journal.key(kPageDown, 2).key(kSpace).key(kLeft, 2).key(kSpace);
    journal.key(kUp, 2).key(kSpace).key(kRight, 2).key(kSpace);
    journal.key(kF2).shot("saved.png").key(kF10);
    ASSERT_EQ(editor.replay(journal), 0) << editor.log();

    const std::string saved = editor.folder + "layouts/made.qlw";
    ASSERT_TRUE(fs::exists(saved)) << editor.log();
    Random random;
    Board board(random);
    ASSERT_TRUE(board.loadLayout(saved, 20));
    EXPECT_EQ(board.tileCount(), 6);
    EXPECT_EQ(board.droppedTiles(), 0);
    EXPECT_EQ(board.blockState(10, 10, 10), 2);
    EXPECT_EQ(board.blockState(12, 10, 12), 2);
    EXPECT_EQ(board.blockState(12, 12, 10), 2);

    // The board tool deals what the editor wrote.
    const std::string command = kGameDir + "/tessara-board deal '" + saved + "' 7 2>&1";
    FILE* tool = popen(command.c_str(), "r");
    ASSERT_NE(tool, nullptr);
    std::string output;
    char line[256];
    while (fgets(line, sizeof line, tool)) output += line;
    EXPECT_EQ(pclose(tool), 0) << output;
    EXPECT_FALSE(output.empty());

    // The empty cube shows the green marker; with the cursor on the last tile
    // placed it is blue.
    Image empty, full;
    ASSERT_TRUE(loadImageFile(editor.folder + "empty.png", empty)) << editor.log();
    ASSERT_TRUE(loadImageFile(editor.folder + "saved.png", full)) << editor.log();
    fs::copy_file(editor.folder + "saved.png", kOutput + "/editor_saved.png", fs::copy_options::overwrite_existing);
    EXPECT_GT(strongPixels(empty, 1), 200) << "no green marker";
    EXPECT_GT(strongPixels(full, 2), 200) << "no blue marker";
    EXPECT_LT(strongPixels(full, 1), strongPixels(empty, 1) / 2);
    const std::string config = editor.config();
    EXPECT_NE(config.find("layout=\"made\""), std::string::npos) << config;
}

}  // namespace
