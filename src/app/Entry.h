// What the entry point decides before any window exists: which application
// runs, the journal options, and the checks that the system can run it.
#pragma once

#include <string>
#include <vector>

enum class Launch { Game, Editor, Nothing };

// The first two characters of the first argument decide: "-2" a game in any
// case, "-e" or "-E" the layout editor in any case; anything else a game,
// unless another copy runs, when nothing starts. "--" options are ordinary.
Launch chooseLaunch(const std::string& firstArgument, bool anotherCopyRuns);

struct CommandLine {
    std::string first;                  // the first argument ("" when none)
    std::string record;                 // --record FILE
    std::string replay;                 // --replay FILE
    std::vector<std::string> problems;  // options that could not be read
};
// Journal paths are made absolute against folder (the starting working
// folder), since the program moves to its own folder.
CommandLine parseCommandLine(const std::vector<std::string>& arguments, const std::string& folder);

// Logs what the system offers and checks that a display and an OpenGL 3.3
// core context with depth and stencil are there. On failure the reason is
// logged, the message shown, and the answer is false: the program ends (exit
// code 0).
bool checkPlatform();
