// The entry point: moves to the content's folder, opens the log, keeps a
// single copy of the game running, checks the platform and runs the chosen
// application until it quits.
#include <unistd.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "app/Entry.h"
#include "core/Version.h"
#include "editor/LayoutEditorFramework.h"
#include "game/GameFramework.h"
#include "markup/Init.h"
#include "platform/Allocator.h"
#include "platform/DisplayModes.h"
#include "platform/EndSignal.h"
#include "platform/Files.h"
#include "platform/InstanceLock.h"
#include "platform/Native.h"
#include "platform/Platform.h"
#include "render/ModeList.h"
#include "shell/Log.h"

int main(int argc, char** argv) {
    keepFreedMemoryReturnable();
    setProgramStart(std::chrono::steady_clock::now());
    std::vector<std::string> arguments(argv + 1, argv + argc);
    char start[4096];
    CommandLine line = parseCommandLine(arguments, getcwd(start, sizeof start) ? start : "");

    // A second start of the game ends here, silently and before it touches
    // the first one's log.
    InstanceLock lock;
    bool anotherCopyRuns = lock.acquire(InstanceLock::defaultPath());
    Launch launch = chooseLaunch(line.first, anotherCopyRuns);
    if (launch == Launch::Nothing) return 0;

    // Content beside the program (a build folder) or under the prefix's
    // share/tessara (installed, with the player's files in the XDG folders).
    std::string folder = programFolder();
    const Environment environment = processEnvironment();
    const FileLocations where = chooseFileLocations(folder, isFile, environment);
    setFileLocations(where);
    if (!where.content.empty() && chdir(where.content.c_str()) != 0) return 0;
    if (!where.state.empty()) makeFolders(where.state);
    // A second game or the editor started beside a running game adds to its log
    // instead of emptying it under the running copy.
    gLog().open(where.state + "log.txt", anotherCopyRuns ? Log::OpenMode::Keep : Log::OpenMode::Empty);
    gLog().printf("Tessara %s", kVersionText);
    for (const std::string& problem : line.problems) gLog().printf("Command line: %s", problem.c_str());

    // A log-out or a closed terminal ends the program through its main loop.
    installEndSignals();
    useNativePlatform();
    if (!checkPlatform()) return 0;
    if (!buildModeList(*createSDLDisplayModes(), [](const char* text, const char* caption) {
            gPlatform().messageBox(caption, text, MessageIcon::Exclamation);
        }))
        return 0;
    // The configuration speaks of modes the display really has.
    gInit().modeFilter = [](const std::string& text) { return gModeList().canonicalMode(text); };
    // Without a config.yml yet, the desktop's language is the first one.
    gInit().desktopLanguage = desktopLanguageCode(environment);

    // The game, or with "-e" the layout editor.
    std::string programPath = folder + "tessara";
    setJournalFiles(line.record, line.replay);
    std::unique_ptr<XFramework> application;
    if (launch == Launch::Editor)
        application = std::make_unique<LayoutEditorFramework>(programPath);
    else
        application = std::make_unique<GameFramework>(programPath);
    {
        ScopedService<ApplicationService> inForce(*application);
        application->run();
    }
    application.reset();
    return 0;
}
