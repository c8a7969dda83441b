// The unfinished game: kept when the player quits or leaves it for the main
// menu, continued from the main menu's first item at the next start exactly as
// it was, given up by a win or a new deal, and a damaged or foreign file set
// aside without a crash.
#include <algorithm>
#include <csignal>
#include <filesystem>
#include <functional>

#include "GameFrameworkFixture.h"
#include "game/KeptGame.h"
#include "platform/EndSignal.h"
#include "platform/Files.h"
#include "ui/UITextControls.h"

namespace {

namespace fs = std::filesystem;

// The kept game lives in this file of the working folder; a refused one is moved aside to the same
// name plus ".damaged".
constexpr const char* kKept = "unfinished.dat";

class KeptGameTest : public GameFrameworkTest {
protected:
    // Returns early when the base fixture skipped the test, so nothing else is set up.
    void SetUp() override {
        GameFrameworkTest::SetUp();
        if (IsSkipped()) return;
        game().analysis().setThreaded(false);
    }
    // Runs 20 ms frames until the board's fly-in ends, failing after 500 frames (10 s of game
    // time), then runs one frame more.
    void land() {
        for (int i = 0; i < 500 && !game().board().flyInFinished(); ++i) frame(20);
        ASSERT_TRUE(game().board().flyInFinished());
        frame(20);
    }
    // Takes a pair as a click would, without counting a hint: the next pair of
    // the solver's line, so that the game stays winnable.
    void takeAPair() {
        Board& board = game().board();
        frame(20);
        TilePair pair;
        ASSERT_TRUE(game().analysis().nextPair(pair));
        // match gives the direction the pair is taken in, negative when the two tiles do not
        // match; takePair is handed that direction.
        const int direction = board.match(pair.first, pair.second);
        ASSERT_GE(direction, 0);
        board.takePair(pair.first, pair.second, direction);
    }
    // Null when the main menu has no control of that name; the tests that only read visible() take
    // it to be there.
    UIMenuItem* continueItem() { return game().screen(kScreenMainMenu)->findControlAs<UIMenuItem>("onContinueGame"); }
    // A game on the default layout, a few pairs in, with a hint, a shuffle, a
    // turned view and an undo: everything the file keeps differs from a fresh deal.
    void playSomeOfAGame() {
        newGameOn("default");
        land();
        for (int i = 0; i < 3; ++i) takeAPair();
        game().command("shuffle");
        ASSERT_EQ(game().shufflesMade(), 1);
        for (int i = 0; i < 3; ++i) takeAPair();
        // Five pairs stay taken after the undo. The undo history holds only the pairs taken since
        // the shuffle, which the first test checks.
        game().board().undo();
        game().command("turnLeft");
        game().command("turnUp");
        // 50 frames of 40 ms let two seconds pass, so the clock differs from a fresh deal as well
        // as the view.
        for (int i = 0; i < 50; ++i) frame(40);
    }

    // Everything the kept file is to bring back, read from the board, the game and the
    // configuration. A game before quitting and after continuing can then be compared field by
    // field.
    struct Snapshot {
        std::vector<FaceSet> faces;
        std::vector<bool> removed;
        std::vector<TilePair> taken, undo;
        int hints = 0;
        int32_t elapsed = 0;
        uint32_t number = 0;
        int shuffles = 0;
        Mat4 view;
        std::string layout, tileset;
    };
    Snapshot snapshot() {
        Snapshot s;
        const Board& board = game().board();
        for (const BoardTile& tile : board.tiles()) {
            FaceSet set;
            std::copy(tile.face, tile.face + kFaceCount, set.begin());
            s.faces.push_back(set);
            s.removed.push_back(tile.removed);
        }
        s.taken = board.takenPairs();
        s.undo = board.undoHistory();
        s.hints = board.hintsUsed();
        s.elapsed = game().elapsedMs();
        s.number = game().round().shownNumber();
        s.shuffles = game().shufflesMade();
        s.view = game().arcball().rotation();
        s.layout = gInit().layouts.name(gInit().layoutIndex);
        s.tileset = gInit().tilesets.name(gInit().tilesetIndex);
        return s;
    }
    void expectSame(const Snapshot& a, const Snapshot& b) {
        EXPECT_EQ(a.faces, b.faces);
        EXPECT_EQ(a.removed, b.removed);
        EXPECT_EQ(a.taken, b.taken);
        EXPECT_EQ(a.undo, b.undo);
        EXPECT_EQ(a.hints, b.hints);
        EXPECT_EQ(a.elapsed, b.elapsed);
        EXPECT_EQ(a.number, b.number);
        EXPECT_EQ(a.shuffles, b.shuffles);
        EXPECT_EQ(a.layout, b.layout);
        EXPECT_EQ(a.tileset, b.tileset);
        // Only the upper 3x3 of the view matrix is compared, with float tolerance.
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) EXPECT_FLOAT_EQ(a.view.m[r][c], b.view.m[r][c]);
    }
    // Uses non-fatal checks, so on a failed read or decode the test goes on with a default
    // KeptGame and the printed reason.
    KeptGame readKept() {
        std::string bytes;
        KeptGame kept;
        std::string why;
        EXPECT_TRUE(readFile(kKept, bytes));
        EXPECT_TRUE(KeptGame::decode(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), kept, why)) << why;
        return kept;
    }
    void writeKept(const std::vector<uint8_t>& bytes) { support::writeBytes(kKept, bytes); }
};

TEST_F(KeptGameTest, AGameQuitMidwayIsContinuedExactlyAtTheNextStart) {
    playSomeOfAGame();
    const Snapshot before = snapshot();
    EXPECT_FALSE(before.undo.empty());
    EXPECT_LT(before.undo.size(), before.taken.size()) << "the shuffle forgot the undo history before it";
    // Switching the options' layout to another after quitting changes nothing kept.
    game().onExit();
    ASSERT_TRUE(fs::exists(kKept));
    gInit().layoutIndex = gInit().layouts.find("tower", 0);
    gInit().save();

    restart();
    toMainMenu();
    UIMenuItem* item = continueItem();
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->visible());
    EXPECT_TRUE(item->hasFocus());
    // Tiles left are the faces minus two per taken pair. The label names the layout as Pyramid,
    // while the log line below names it default.
    EXPECT_EQ(item->label(),
              "Continue: Pyramid, " + std::to_string(before.faces.size() - 2 * before.taken.size()) + " tiles");
    ASSERT_TRUE(game().continueKeptGame());
    EXPECT_EQ(game().gameState(), kStatePlaying);
    EXPECT_EQ(game().shownScreen(), kScreenNone);
    expectSame(snapshot(), before);
    EXPECT_TRUE(game().board().redoHistory().empty());
    EXPECT_FALSE(game().board().hintOn());
    EXPECT_TRUE(log.has("Continue: layout default, game " + std::to_string(before.number) + ", " +
                        std::to_string(before.faces.size() - 2 * before.taken.size()) + " tiles left, " +
                        std::to_string(before.hints) + " hints, " + std::to_string(before.elapsed / 1000) + " s"))
        << log.text();
    // Equal first and last positions mean the log holds at most one "Deal: " line.
    EXPECT_EQ(log.text().find("Deal: "), log.text().rfind("Deal: ")) << "a continued game is not a new deal";

    // The undo history after the shuffle is back, and the clock goes on.
    const int left = game().board().tilesLeft();
    game().board().undo();
    // Undoing the last pair taken since the shuffle brings back two tiles, which needs the
    // restored undo history.
    EXPECT_EQ(game().board().tilesLeft(), left + 2);
    frame(40);
    EXPECT_GT(game().elapsedMs(), before.elapsed);

    // Won by automatic play along the line, it leaves nothing behind, and its
    // result carries both sittings' time.
    ASSERT_TRUE(game().command("autoPlay"));
    // Up to 3000 frames of 40 ms for the automatic play to reach a win.
    for (int i = 0; i < 3000 && game().gameState() == kStatePlaying; ++i) frame(40);
    ASSERT_EQ(game().gameState(), kStateWon);
    EXPECT_FALSE(fs::exists(kKept));
    const int32_t played = game().elapsedMs();
    game().onExit();
    const auto& results = scores.groups().at("Default");
    const auto entry = std::find_if(results.begin(), results.end(),
                                    [&](const ScoreEntry& e) { return uint32_t(e.gameNumber) == before.number; });
    ASSERT_NE(entry, results.end());
    // The score entry, found by game number, holds the whole elapsed time in whole seconds: the
    // restored milliseconds plus this sitting's. Its hints are at least those kept.
    EXPECT_EQ(entry->seconds, played / 1000);
    EXPECT_GE(entry->hintsUsed, before.hints);
    EXPECT_FALSE(fs::exists(kKept));
}

// Leaving for the main menu writes the file. Previewing the star layout (104 tiles) in the options
// and opening the scores show other boards without rewriting it: the bytes at quitting equal those
// written on leaving. Continuing then sets the options' layout back to default.
TEST_F(KeptGameTest, TheMainMenuKeepsTheGameAndLookingAtOtherLayoutsDoesNotDiscardIt) {
    playSomeOfAGame();
    game().command("inGameMenu");
    game().command("onMainMenu");
    ASSERT_TRUE(fs::exists(kKept));
    const KeptGame kept = readKept();
    EXPECT_TRUE(continueItem()->visible());
    // The options preview another layout; the best results show another.
    ASSERT_TRUE(game().command("onOptions"));
    game().screen(kScreenOptions)->findControlAs<UISelect>("layout")->setIndex(gInit().layouts.find("star", 0));
    ASSERT_TRUE(game().command("onOptionsOk"));
    EXPECT_EQ(game().board().tileCount(), 104) << "the options show the star layout";
    ASSERT_TRUE(game().command("onScores"));
    game().showScreen(kScreenMainMenu);
    EXPECT_TRUE(continueItem()->visible());
    game().onExit();
    EXPECT_EQ(readKept().encode(), kept.encode()) << "the kept game is the one left for the main menu";
    restart();
    toMainMenu();
    ASSERT_TRUE(game().continueKeptGame());
    EXPECT_EQ(gInit().layouts.name(gInit().layoutIndex), "default") << "the kept game's layout is the current one";
}

// zz_pair is won by hand after continuing; the file is gone one frame after the win and is not
// written again at quitting. A default game quit right after landing is kept, and dealAgain after
// continuing removes it at once.
TEST_F(KeptGameTest, AWonGameOrANewDealLeavesNothingToContinue) {
    newGameOn("zz_pair");
    land();
    game().command("inGameMenu");
    game().command("onMainMenu");
    ASSERT_TRUE(fs::exists(kKept));
    ASSERT_TRUE(game().continueKeptGame());
    ASSERT_TRUE(winByHand());
    frame(20);
    EXPECT_FALSE(fs::exists(kKept));
    game().onExit();
    EXPECT_FALSE(fs::exists(kKept)) << "a won game is not kept at quitting";

    restart();
    newGameOn("default");
    land();
    game().onExit();
    ASSERT_TRUE(fs::exists(kKept));
    restart();
    toMainMenu();
    ASSERT_TRUE(game().continueKeptGame());
    ASSERT_TRUE(game().command("dealAgain"));
    EXPECT_FALSE(fs::exists(kKept)) << "a new deal gives up the kept game";
    game().onExit();
    EXPECT_FALSE(fs::exists(kKept)) << "quitting while the old tiles clear keeps nothing";
}

TEST_F(KeptGameTest, ASignalEndsTheLoopAndKeepsTheGame) {
    // The three handlers are saved before installEndSignals and put back after the run, so the
    // test leaves the process's signal handling as it found it.
    struct sigaction before[3];
    const int signals[3] = {SIGTERM, SIGHUP, SIGINT};
    for (int i = 0; i < 3; ++i) sigaction(signals[i], nullptr, &before[i]);
    installEndSignals();
    newGameOn("default");
    land();
    takeAPair();
    // Raising SIGHUP only records it. run() then ends its loop on it, clears the record, logs it
    // and keeps the game with its one taken pair.
    std::raise(SIGHUP);
    EXPECT_EQ(endSignal(), SIGHUP);
    game().run();
    for (int i = 0; i < 3; ++i) sigaction(signals[i], &before[i], nullptr);
    EXPECT_EQ(endSignal(), 0) << "the loop took the signal";
    EXPECT_TRUE(log.has("Ending on signal " + std::to_string(SIGHUP) + ".")) << log.text();
    ASSERT_TRUE(fs::exists(kKept));
    EXPECT_EQ(readKept().taken.size(), 1u);
}

// Every kind of damage: one log line, the file set aside, no "Continue", and
// the menu works on.
TEST_F(KeptGameTest, ADamagedOrForeignFileIsSetAsideWithoutContinue) {
    playSomeOfAGame();
    game().onExit();
    const KeptGame sound = readKept();
    const std::vector<uint8_t> good = sound.encode();

    struct Case {
        const char* name;
        std::function<std::vector<uint8_t>()> bytes;
        const char* why;
    };
    auto changed = [&](const std::function<void(KeptGame&)>& change) {
        KeptGame game = sound;
        change(game);
        return game.encode();
    };
    // Each case gives the bytes to write and a piece of the expected log reason. changed() edits a
    // copy of the sound game and encodes it again, so the file is well formed and only its content
    // is wrong. The last case gives tile 3's third face a symbol equal to the face count.
    const std::vector<Case> cases = {
        {"truncated", [&] { return std::vector<uint8_t>(good.begin(), good.begin() + good.size() / 2); }, "checksum"},
        {"another version",
         [&] {
             std::vector<uint8_t> b = good;
             // Offset 4 holds the format version, and the refusal names the version found.
             b[4] = 2;
             return b;
         },
         "format version 2"},
        {"not a kept game", [] { return std::vector<uint8_t>(40, 'x'); }, "not a kept game"},
        {"an illegal move",
         [&] {
             // The first pair taken once more: its tiles are gone.
             return changed([](KeptGame& g) { g.taken.push_back(g.taken.front()); });
         },
         "names tiles that are not on the board"},
        {"a tile blocked in", [&] { return changed([](KeptGame& g) {
                                        // Puts a pair of tiles 0 and 1 in front of the moves;
                                        // replaying from the full board fails on it.
                                        g.taken.insert(g.taken.begin(), {0, 1});
                                    }); },
         "cannot be taken"},
        {"a missing tileset", [&] { return changed([](KeptGame& g) { g.tileset = "nowhere"; }); },
         "tileset nowhere is missing"},
        {"another face count", [&] { return changed([](KeptGame& g) { g.faceCount += 1; }); }, "faces, not"},
        {"a symbol beyond the faces", [&] { return changed([](KeptGame& g) { g.faces[3][2] = g.faceCount; }); },
         "bears the symbol"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removing the previous case's .damaged file makes the exists check below belong to this
        // case; log.clear after the restart does the same for the log.
        fs::remove(std::string(kKept) + ".damaged");
        writeKept(c.bytes());
        restart();
        log.clear();
        toMainMenu();
        // The menu is shown first; continuing is what finds moves or faces that do not fit.
        if (continueItem()->visible()) {
            EXPECT_FALSE(game().continueKeptGame());
        }
        EXPECT_FALSE(continueItem()->visible());
        EXPECT_FALSE(fs::exists(kKept));
        EXPECT_TRUE(fs::exists(std::string(kKept) + ".damaged"));
        EXPECT_NE(log.text().find("is damaged"), std::string::npos) << log.text();
        EXPECT_NE(log.text().find(c.why), std::string::npos) << log.text();
        EXPECT_EQ(game().shownScreen(), kScreenMainMenu);
        EXPECT_NE(game().gameState(), kStatePlaying);
    }
}

// Rewriting zz_cube's layout file with four tiles after a game on it was kept makes that game
// stale. It is deleted with its own log line rather than moved aside as damaged, and no Continue
// is offered.
TEST_F(KeptGameTest, AGameWhoseLayoutWasEditedSinceIsDroppedNotSetAside) {
    newGameOn("zz_cube");
    land();
    takeAPair();
    game().onExit();
    ASSERT_TRUE(fs::exists(kKept));
    support::writeBytes("layouts/zz_cube.qlw", layoutBytes({{0, 0, 0}, {2, 0, 0}, {0, 2, 0}, {2, 2, 0}}));
    restart();
    toMainMenu();
    EXPECT_FALSE(continueItem()->visible());
    EXPECT_FALSE(fs::exists(kKept));
    EXPECT_FALSE(fs::exists(std::string(kKept) + ".damaged"));
    EXPECT_TRUE(log.has("The unfinished game on the layout zz_cube is dropped: the layout is changed since."))
        << log.text();
}

// The reader on its own: every prefix of a sound file, and flipped bytes, are refused without a crash.
TEST(KeptGameFormat, EveryPrefixAndFlippedByteIsRefused) {
    // A game built by hand, not played: 8 tiles of one face set, two taken pairs, one undoable, 61
    // s, and a half-radian turn about y.
    KeptGame game;
    game.layout = "default";
    game.tileset = "buddy";
    game.faceCount = 64;
    game.number = 4242;
    game.faces.assign(8, FaceSet{1, 2, 3, 4, 5, 6});
    game.taken = {{0, 1}, {2, 3}};
    game.undoable = 1;
    game.hintsUsed = 2;
    game.elapsedMs = 61000;
    game.view = Mat4::rotationAxis(Vec3(0, 1, 0), 0.5f);
    const std::vector<uint8_t> bytes = game.encode();
    KeptGame back;
    std::string why;
    ASSERT_TRUE(KeptGame::decode(bytes.data(), bytes.size(), back, why)) << why;
    // Encoding the decoded game gives the same bytes back.
    EXPECT_EQ(back.encode(), bytes);
    // Every shorter length, down to zero bytes, is refused.
    for (size_t n = 0; n < bytes.size(); ++n)
        EXPECT_FALSE(KeptGame::decode(bytes.data(), n, back, why)) << n << " bytes";
    for (size_t i = 0; i < bytes.size(); ++i) {
        std::vector<uint8_t> flipped = bytes;
        // Flipping bit 0x20 of any single byte is refused, so every byte takes part in the checks.
        flipped[i] ^= 0x20;
        EXPECT_FALSE(KeptGame::decode(flipped.data(), flipped.size(), back, why)) << "byte " << i;
    }
}

}  // namespace
