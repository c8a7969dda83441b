// The working folder of a test made a game folder on the null platform: the
// built content's folders linked, a copy of configs.yml, an empty "music"
// folder (no music thread streams while the tests run) and a real "layouts"
// folder, so that a save never reaches the build's content; and the services a
// framework on the null platform finds in force. Header-only: the test program
// links the markup, render, ui and sound libraries.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "core/Random.h"
#include "markup/Init.h"
#include "markup/Splash.h"
#include "platform/Platform.h"
#include "render/Locale.h"
#include "render/ModeList.h"
#include "sound/Sound.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"
#include "ui/UIManager.h"

namespace support {

// The game folder the tests read content from: $TESSARA_TEST_GAME_DIR when set
// (a build without content of its own borrows another build's, as the
// sanitizer build of the test script does), else the build's own.
inline std::filesystem::path testGameDir(const char* builtIn) {
    const char* borrowed = std::getenv("TESSARA_TEST_GAME_DIR");
    return borrowed && *borrowed ? std::filesystem::path(borrowed) : std::filesystem::path(builtIn);
}

// True when the game folder holds the built content (screens and layouts).
inline bool contentBuilt(const std::filesystem::path& game) {
    return std::filesystem::exists(game / "ui") && std::filesystem::exists(game / "layouts" / "default.qlw");
}

// How the "layouts" folder holds the shipped layouts.
enum class ShippedLayouts { Copied, Linked };

// Fills the working folder from the game folder; fails, naming the first one
// missing, when any of the required files (paths in the game folder) is not
// there, that is when the content is not built.
inline ::testing::AssertionResult fillGameFolder(const std::filesystem::path& game,
                                                 std::initializer_list<const char*> required, ShippedLayouts layouts) {
    namespace fs = std::filesystem;
    for (const char* file : required)
        if (!fs::exists(game / file))
            return ::testing::AssertionFailure()
                   << "the game content is not built in " << game << " (target tessara_content): no " << file;
    for (const fs::directory_entry& entry : fs::directory_iterator(game)) {
        const std::string name = entry.path().filename().string();
        if (!entry.is_directory() || name == "layouts" || name == "music") continue;
        fs::create_directory_symlink(entry.path(), name);
    }
    fs::copy_file(game / "configs.yml", "configs.yml");
    fs::create_directory("music");
    if (layouts == ShippedLayouts::Copied) {
        fs::copy(game / "layouts", "layouts");
    } else {
        fs::create_directory("layouts");
        for (const fs::directory_entry& entry : fs::directory_iterator(game / "layouts"))
            fs::create_symlink(entry.path(), fs::path("layouts") / entry.path().filename());
    }
    return ::testing::AssertionSuccess();
}

// Writes bytes to a file, replacing it.
inline void writeBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// The log, the scratch working folder, and the null platform, a random
// generator, a display-mode list, a start-up picture list, a locale, a UI
// manager and a sound system in force, with room for a configuration. A
// fixture derives from it, so that all of it outlives the framework it holds
// and nothing a test changes reaches the next test.
struct FrameworkServices {
    LogCapture log;
    TempFolder folder;
    NullPlatform platform;
    ScopedService<PlatformService> platformInForce{platform};
    Random random;
    ScopedService<RandomService> randomInForce{random};
    XModeList modes;
    ScopedService<ModeListService> modesInForce{modes};
    SplashSequence splash;
    ScopedService<SplashService> splashInForce{splash};
    YLocale locale;
    ScopedService<LocaleService, YLocale> localeInForce{locale};
    UIManager ui;
    ScopedService<ServiceSlot<UIManager>, UIManager> uiInForce{ui};
    SoundSystem sound;
    ScopedService<SoundService, SoundSystem> soundInForce{sound};
    std::unique_ptr<Init> init;
    std::unique_ptr<ScopedService<ConfigService, Init>> initInForce;
};

}  // namespace support
