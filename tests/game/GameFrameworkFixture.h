// The game framework's fixture: the real GameFramework on the null platform
// (null window, null display device, null sound device), in a scratch working
// folder that links the shipped content of the game folder, with its own
// configuration, locale, UI manager, tileset document and sound system in
// force. The "layouts" folder is a real folder holding links to the shipped
// layouts and the small layouts a test writes; the "music" folder is empty, so
// no music thread streams while the tests run.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "core/Random.h"
#include "game/Catalogues.h"
#include "game/GameFramework.h"
#include "game/Scores.h"
#include "markup/Init.h"
#include "markup/Splash.h"
#include "platform/AudioNull.h"
#include "platform/Gpu.h"
#include "platform/Input.h"
#include "platform/Platform.h"
#include "render/Device.h"
#include "render/Locale.h"
#include "sound/Sound.h"
#include "support/BoardFixtures.h"
#include "support/GameFolder.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"
#include "support/Wait.h"
#include "ui/UIEdit.h"
#include "ui/UILayout.h"
#include "ui/UIManager.h"
#include "ui/UISelect.h"

class GameFrameworkTest : public ::testing::Test, protected support::FrameworkServices {
protected:
    // Layouts written beside the shipped ones (file name without ".qlw", tiles).
    struct ExtraLayout {
        const char* name;
        std::vector<TilePos> tiles;
    };
    static std::vector<ExtraLayout> extraLayouts() {
        return {
            {"zz_pair", {{0, 0, 0}, {4, 0, 0}}},
            {"zz_rank", {{0, 0, 0}, {4, 0, 0}}},
            {"zz_odd", {{0, 0, 0}, {4, 0, 0}, {8, 0, 0}}},
            {"zz_empty", {}},
            {"zz_cube", {{0, 0, 0}, {2, 0, 0}, {0, 2, 0}, {2, 2, 0}, {0, 0, 2}, {2, 0, 2}, {0, 2, 2}, {2, 2, 2}}},
            // Half a tile apart, each blocks the other's way out where the other
            // could leave: every deal is proven lost.
            {"zz_lost", {{0, 0, 0}, {1, 1, 1}}},
        };
    }

    void SetUp() override {
        folder.enter();
        const std::filesystem::path game = support::testGameDir(TESSARA_GAME_DIR);
        if (!support::contentBuilt(game)) GTEST_SKIP() << "no built content in " << game;
        ASSERT_TRUE(support::fillGameFolder(game, {"ui", "layouts/default.qlw"}, support::ShippedLayouts::Linked));
        for (const ExtraLayout& layout : extraLayouts())
            support::writeBytes(std::string("layouts/") + layout.name + ".qlw", layoutBytes(layout.tiles));

        // Ten results without hints for the test layouts: a game won with the
        // help of automatic play never ranks, so it ends on the end menu.
        ScoreGroups groups;
        for (const char* key : {"Zz_pair", "Zz_cube"}) groups[key].assign(10, ScoreEntry{"Best", 1, 0, 0});
        support::writeBytes("scores.dat", ScoreTable::encode(groups));
        platform.clock = 1000;
        // The configuration lists the content folders of the working folder when it is made.
        init = std::make_unique<Init>();
        initInForce = std::make_unique<ScopedService<ConfigService, Init>>(*init);
        game_ = std::make_unique<GameFramework>("tessara");
        ASSERT_NE(game_->device(), nullptr);
    }

    void TearDown() override {
        game_.reset();
        initInForce.reset();
        init.reset();
    }

    GameFramework& game() { return *game_; }

    // The program ends as the framework's teardown leaves it and starts again
    // in the same folder, with a configuration read afresh.
    void restart() {
        game_.reset();
        initInForce.reset();
        init = std::make_unique<Init>();
        initInForce = std::make_unique<ScopedService<ConfigService, Init>>(*init);
        game_ = std::make_unique<GameFramework>("tessara");
        ASSERT_NE(game_->device(), nullptr);
    }

    // One frame ms milliseconds after the last one.
    void frame(uint32_t ms) {
        platform.clock += ms;
        game_->onFrame();
    }
    // A frame of a long run: as real devices do, the null display keeps no
    // record of what it drew and the null sound device plays on for the
    // frame's time, so that sounds end and their sources are used again.
    void longRunFrame(uint32_t ms) {
        frame(ms);
        static_cast<gpu::NullDevice&>(game_->device()->gpu()).reset();
        if (auto audio = std::dynamic_pointer_cast<NullAudioDevice>(sound.device())) audio->advance(ms / 1000.0);
    }
    // Frames of 20 ms until the state is reached (at most 30 s of them).
    bool framesUntilState(int state) {
        for (int i = 0; i < 1500 && game_->gameState() != state; ++i) frame(20);
        return game_->gameState() == state;
    }
    // Escape ends the start-up pictures; the main menu follows once they have faded.
    void toMainMenu() {
        game_->onKeyDown(vk::Escape);
        ASSERT_TRUE(framesUntilState(kStateMenus));
        ASSERT_EQ(game_->shownScreen(), kScreenMainMenu);
    }
    // The main menu, then a new game on the named layout through the new-game screen.
    void newGameOn(const std::string& layout) {
        toMainMenu();
        chooseLayout(layout);
        ASSERT_TRUE(game_->command("onNewGameMenu"));
        ASSERT_TRUE(game_->command("onNewGame"));
    }
    void chooseLayout(const std::string& layout) {
        const int index = gInit().layouts.find(layout, -1);
        ASSERT_GE(index, 0) << layout;
        gInit().layoutIndex = index;
    }
    UIEdit* numberField() {
        UIEdit* field = game_->screen(kScreenNewGame)->findControlAs<UIEdit>("gameNumber");
        EXPECT_NE(field, nullptr);
        return field;
    }
    // Takes every pair of a dealt board by automatic moves; true when the game is won.
    bool winByHand() {
        Board& board = game_->board();
        board.placeAllTiles();
        for (int i = 0; i < board.tileCount() && !board.won(); ++i)
            if (board.autoMove() < 0) break;
        return board.won();
    }

    // Declared first, so they outlive the framework (as the shared services do).
    TilesetLoader tilesetLoader;
    ScopedService<TilesetLoaderService, TilesetLoader> tilesetInForce{tilesetLoader};
    ScoreTable scores;
    ScopedService<ScoreTableService, ScoreTable> scoresInForce{scores};

private:
    std::unique_ptr<GameFramework> game_;
};
