// The log: lines as printed, pieces appended, long messages cut, any thread.
#include "shell/Log.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

namespace {

class LogTest : public ::testing::Test {
protected:
    std::string path = (std::filesystem::temp_directory_path() /
                        ("tessara_log_" + std::to_string(::getpid()) + "_" +
                         ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".txt"))
                           .string();
    Log log;

    void TearDown() override {
        log.close();
        std::filesystem::remove(path);
    }
    std::string contents() {
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
};

TEST_F(LogTest, LinesPiecesAndBreaks) {
    log.open(path);
    log.append("A");
    log.append("B");
    log.print("C");
    log.print("");
    log.print("two\nlines");
    log.appendf("Mode %dx%d:%d@%d", 800, 600, 32, 60);
    log.append(" checked, ");
    log.printf("%s", "ok");
    EXPECT_EQ(contents(), "ABC\n\ntwo\nlines\nMode 800x600:32@60 checked, ok\n");
}

TEST_F(LogTest, LongFormattedMessagesAreCut) {
    log.open(path);
    std::string name(3000, 'x');
    log.printf("file %s end", name.c_str());
    std::string text = contents();
    EXPECT_EQ(text.size(), static_cast<size_t>(Log::kFormatBuffer - 1) + 1);  // cut, then the line break
    EXPECT_EQ(text.substr(0, 5), "file ");
}

TEST_F(LogTest, OpeningAgainStartsAnEmptyLog) {
    log.open(path);
    log.print("first run");
    log.open(path);
    log.print("second run");
    EXPECT_EQ(contents(), "second run\n");
}

// A second copy of the program shares the running copy's log: it adds its lines,
// and the running copy's later lines follow them with no gap and no loss.
TEST_F(LogTest, ASecondCopyAddsToTheRunningCopysLog) {
    log.open(path);
    log.print("first copy starts");
    Log second;
    second.open(path, Log::OpenMode::Keep);
    second.print("second copy starts");
    log.print("first copy goes on");
    second.close();
    EXPECT_EQ(contents(), "first copy starts\nsecond copy starts\nfirst copy goes on\n");
}

TEST_F(LogTest, LinesFromManyThreadsStayWhole) {
    log.open(path);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([this, t] {
            for (int i = 0; i < 200; ++i) log.printf("thread %d line %d", t, i);
        });
    for (std::thread& thread : threads) thread.join();
    std::istringstream lines(contents());
    std::string line;
    int count = 0;
    while (std::getline(lines, line)) {
        ++count;
        EXPECT_EQ(line.rfind("thread ", 0), 0u) << line;
    }
    EXPECT_EQ(count, 800);
}

TEST_F(LogTest, AnUnwritableLogLosesLinesQuietly) {
    log.open("/nonexistent-folder/tessara/log.txt");
    log.print("nowhere");  // nothing to check but that nothing fails
    SUCCEED();
}

}  // namespace
