/*
 * Turns the command line and the system into start-up decisions. chooseLaunch picks the
 * application from the first argument, and parseCommandLine collects the journal options and the
 * problems found with them. checkPlatform logs the system and the video probe, and shows a message
 * box when the program cannot run.
 */
#include "app/Entry.h"

#include <sys/utsname.h>

#include "platform/Platform.h"
#include "shell/Log.h"

Launch chooseLaunch(const std::string& firstArgument, bool anotherCopyRuns) {
    // substr takes at most two characters, so an empty or one-character argument is compared as it
    // is and falls through to the last case.
    std::string head = firstArgument.substr(0, 2);
    if (head == "-2") return Launch::Game;
    if (head == "-e" || head == "-E") return Launch::Editor;
    return anotherCopyRuns ? Launch::Nothing : Launch::Game;
}

CommandLine parseCommandLine(const std::vector<std::string>& arguments, const std::string& folder) {
    CommandLine line;
    if (!arguments.empty()) line.first = arguments[0];
    // An empty path, a path starting with '/', or an empty folder is kept as given; otherwise one
    // slash joins them, so folder "/tmp/x" and "run.jnl" give "/tmp/x/run.jnl".
    auto absolute = [&folder](const std::string& path) {
        if (path.empty() || path[0] == '/' || folder.empty()) return path;
        return folder + (folder.back() == '/' ? "" : "/") + path;
    };
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& a = arguments[i];
        if (a != "--record" && a != "--replay") continue;
        if (i + 1 >= arguments.size()) {
            line.problems.push_back(a + " needs a file name");
            continue;
        }
        (a == "--record" ? line.record : line.replay) = absolute(arguments[++i]);
    }
    // When both options are given, replay wins and record is dropped. A repeated option keeps its
    // last file, because ++i above consumes each file name.
    if (!line.record.empty() && !line.replay.empty()) {
        line.problems.push_back("--record and --replay exclude each other; replaying");
        line.record.clear();
    }
    return line;
}

bool checkPlatform() {
    struct utsname system;
    if (uname(&system) == 0) gLog().printf("System: %s %s %s", system.sysname, system.release, system.machine);

    VideoProbe probe;
    bool ok = gPlatform().probeVideo(probe);
    if (!probe.video) {
        gLog().printf("Video: %s", probe.error.c_str());
        gLog().print("DirectX not installed.");
        gPlatform().messageBox("DirectX Version Error", "DirectX not installed.", MessageIcon::Information);
        return false;
    }
    gLog().printf("Video driver: %s", probe.driver.c_str());
    if (!ok) {
        gLog().printf("OpenGL: %s", probe.error.c_str());
        gPlatform().messageBox("DirectX Version Error", "Requires installed DirectX v8.1 or higher",
                               MessageIcon::Information);
        return false;
    }
    gLog().printf("OpenGL v%s installed", probe.version.c_str());
    return true;
}
