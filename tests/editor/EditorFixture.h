// The layout editor on the null platform (null window, display and sound
// devices), in a scratch working folder that links the shipped content of the
// game folder, with its own configuration, locale, UI manager and sound system
// in force. The "layouts" folder is a real folder with copies of the shipped
// layouts (a save must never reach the build's content) and the layouts a
// test writes; the "music" folder is empty.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "editor/LayoutEditorFramework.h"
#include "markup/Init.h"
#include "platform/Input.h"
#include "platform/Platform.h"
#include "render/Locale.h"
#include "sound/Sound.h"
#include "support/BoardFixtures.h"
#include "support/GameFolder.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"
#include "ui/UIEdit.h"
#include "ui/UILayout.h"
#include "ui/UIManager.h"

class EditorTest : public ::testing::Test, protected support::FrameworkServices {
protected:
    void SetUp() override {
        folder.enter();
        const std::filesystem::path game = support::testGameDir(TESSARA_GAME_DIR);
        if (!support::contentBuilt(game)) GTEST_SKIP() << "no built content in " << game;
        ASSERT_TRUE(support::fillGameFolder(game, {"ui/english/editor.yml", "layouts/default.qlw"},
                                            support::ShippedLayouts::Copied));
        platform.clock = 1000;
    }

    void TearDown() override {
        editor_.reset();
        initInForce.reset();
        init.reset();
    }

    // Starts the editor; configure runs on the configuration first (the
    // configured layout, the window).
    void start(const std::function<void(Init&)>& configure = nullptr) {
        // A second start ends the first editor and its configuration first.
        editor_.reset();
        initInForce.reset();
        init.reset();
        init = std::make_unique<Init>();
        initInForce = std::make_unique<ScopedService<ConfigService, Init>>(*init);
        if (configure) {
            init->loadStartup();
            configure(*init);
            ASSERT_TRUE(init->save());
        }
        editor_ = std::make_unique<LayoutEditorFramework>("tessara");
        ASSERT_NE(editor_->device(), nullptr);
    }

    LayoutEditorFramework& editor() { return *editor_; }

    static void writeLayout(const std::string& name, const std::vector<TilePos>& tiles) {
        support::writeBytes("layouts/" + name + ".qlw", layoutBytes(tiles));
    }
    static std::string fileBytes(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // count tiles on distinct blocks of the cube, none touching another.
    static std::vector<TilePos> spreadTiles(int count) {
        std::vector<TilePos> tiles;
        for (int z = 0; z <= 18 && static_cast<int>(tiles.size()) < count; z += 2)
            for (int y = 0; y <= 18 && static_cast<int>(tiles.size()) < count; y += 2)
                for (int x = 0; x <= 18 && static_cast<int>(tiles.size()) < count; x += 2) tiles.push_back({x, y, z});
        return tiles;
    }

    UIEdit* box(const char* name) {
        UIEdit* edit = editor_->screen()->findControlAs<UIEdit>(name);
        EXPECT_NE(edit, nullptr) << name;
        return edit;
    }
    void key(int code, int times = 1) {
        for (int i = 0; i < times; ++i) editor_->onKeyDown(code);
    }
    void ctrlKey(int code) {
        editor_->keys[vk::Control] = true;
        editor_->onKeyDown(code);
        editor_->keys[vk::Control] = false;
    }
    // Moves the cursor to (x, y, z) in the unturned view.
    void cursorTo(int x, int y, int z) {
        key(vk::Left, 20);
        key(vk::Down, 20);
        key(vk::End, 20);
        key(vk::Right, x);
        key(vk::Up, y);
        key(vk::Prior, z);
    }
    // The locale text with the layout name in place.
    static std::string text(const char* key, const std::string& name, int count = 0) {
        return fillStatus(gLocale().str(key), name, count);
    }

private:
    std::unique_ptr<LayoutEditorFramework> editor_;
};
