// Every content generator, run once more into an empty folder, writes exactly
// the bytes that the build put into the game folder.
#include <gtest/gtest.h>

#include <cstdlib>

#include "ContentFiles.h"

using namespace content;

class Generator : public testing::TestWithParam<Tool> {};

// Runs the generator into a fresh temporary folder, then compares every file it wrote byte for
// byte with the same relative path under the game folder. A file absent there reads back empty,
// which the first expectation reports on its own.
TEST_P(Generator, SecondRunWritesTheSameBytes) {
    const Tool& tool = GetParam();
    TempDir out;
    std::string command = "\"" + tool.path + "\" \"" + out.path() + "\" > /dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    std::vector<std::string> files = listFiles(out.path());
    ASSERT_FALSE(files.empty()) << tool.name << " wrote nothing";
    for (const std::string& file : files) {
        std::vector<uint8_t> again = readBytes(std::filesystem::path(out.path()) / file),
                             built = readBytes(gameDir() / file);
        EXPECT_FALSE(built.empty()) << file << " is missing from the game folder";
        EXPECT_TRUE(again == built) << file << " differs between two runs of " << tool.name;
    }
}

// One test per registered generator, named after its target; the allow macro keeps an empty tool
// list from failing the run.
INSTANTIATE_TEST_SUITE_P(Content, Generator, testing::ValuesIn(tools()),
                         [](const testing::TestParamInfo<Tool>& info) { return info.param.name; });
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(Generator);
