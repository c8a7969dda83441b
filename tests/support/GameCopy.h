// What the runs of the real program share: starting it in a child process
// and waiting for its end with a time limit, and a folder of its own with a
// copy of the program and the built content beside it, where a journal is
// replayed and its log, configuration and screenshots are read back.
// Header-only: the test program links the platform's files and pictures.
#pragma once

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/Files.h"
#include "platform/Image.h"

namespace e2e {

// A whole text file; empty when it cannot be read.
inline std::string readText(const std::string& path) {
    std::string text;
    readFile(path, text);
    return text;
}

// Waits for a child process to end; kills it once the seconds have passed.
// Answers its exit code, -1 when it was killed or ended by a signal.
inline int waitForExit(pid_t pid, int seconds) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > until) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The locale variables a run of the program sees, whatever the machine's are:
// without a config.yml its language comes from them. "" sets a variable empty,
// which counts as unset.
struct LocaleVariables {
    std::string all = "C", messages = "C", lang = "C";
};

inline void setLocaleVariables(const LocaleVariables& locale) {
    setenv("LC_ALL", locale.all.c_str(), 1);
    setenv("LC_MESSAGES", locale.messages.c_str(), 1);
    setenv("LANG", locale.lang.c_str(), 1);
}

// Starts a program with its arguments in a child process and answers its
// process id; the child's locale variables are "C", then prepare runs in the
// child (its environment, another locale, its working folder). A child that
// cannot start the program ends with code 98.
inline pid_t startProgram(const std::string& program, const std::vector<std::string>& arguments,
                          const std::function<void()>& prepare = nullptr) {
    std::vector<std::string> words{program};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        setLocaleVariables(LocaleVariables{});
        if (prepare) prepare();
        execv(program.c_str(), argv.data());
        _exit(98);
    }
    return pid;
}

// Runs a program to its end (two minutes at most), as startProgram starts it;
// answers the exit code as waitForExit does.
inline int runProgram(const std::string& program, const std::vector<std::string>& arguments,
                      const std::function<void()>& prepare = nullptr, int seconds = 120) {
    return waitForExit(startProgram(program, arguments, prepare), seconds);
}

// A folder with a copy of the program and of configs.yml, the built content's
// folders linked beside it (the ones named in copied are copies, for a run that
// writes into them) and a runtime folder of its own (the single-instance lock).
struct GameCopy {
    GameCopy(const std::string& folderPath, const std::string& runtimePath, const std::set<std::string>& copied = {})
        : folder(folderPath + "/"), runtimeDir(runtimePath) {
        namespace fs = std::filesystem;
        const std::string gameDir = TESSARA_GAME_DIR;
        fs::remove_all(folder);
        fs::create_directories(folder);
        fs::create_directories(runtimeDir);
        fs::copy_file(gameDir + "/tessara", folder + "tessara");
        fs::copy_file(gameDir + "/configs.yml", folder + "configs.yml");
        for (const fs::directory_entry& entry : fs::directory_iterator(gameDir)) {
            if (!entry.is_directory()) continue;
            const std::string sub = entry.path().filename().string();
            if (copied.count(sub))
                fs::copy(entry.path(), folder + sub, fs::copy_options::recursive);
            else
                fs::create_directory_symlink(entry.path(), folder + sub);
        }
    }

    // Replays the journal text to its end, with the arguments before
    // "--replay" and the locale variables of locale; answers the exit code, -1
    // when the program had to be killed after two minutes.
    int replay(const std::string& journal, const std::vector<std::string>& arguments = {}) const {
        const std::string path = folder + "journal.txt";
        std::ofstream(path) << journal;
        std::vector<std::string> words = arguments;
        words.insert(words.end(), {"--replay", path});
        const std::string runtime = runtimeDir;
        const LocaleVariables variables = locale;
        return runProgram(folder + "tessara", words, [&runtime, &variables] {
            setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
            setLocaleVariables(variables);
        });
    }

    std::string log() const { return readText(folder + "log.txt"); }
    std::string config() const { return readText(folder + "config.yml"); }

    // A screenshot the run saved; a failure (with the log) when there is none.
    Image shot(const std::string& file) const {
        Image image;
        EXPECT_TRUE(loadImageFile(folder + file, image)) << "no screenshot " << file << "\n" << log();
        return image;
    }

    std::string folder, runtimeDir;
    LocaleVariables locale;
};

}  // namespace e2e
