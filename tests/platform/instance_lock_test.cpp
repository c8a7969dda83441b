/*
 * Checks that acquiring the lock reports whether another holder already has the lock file, and
 * that an unusable folder reports no other copy and leaves nothing held.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "platform/InstanceLock.h"

TEST(InstanceLock, ASecondCopySeesTheFirstUntilItEnds) {
    std::string path =
        (std::filesystem::temp_directory_path() / (std::to_string(::getpid()) + "tessara_lock_test.lock")).string();
    // Starts with no file, so the first acquire sees no other holder and returns false.
    std::filesystem::remove(path);
    InstanceLock first, second, third;
    EXPECT_FALSE(first.acquire(path));
    EXPECT_TRUE(second.acquire(path));
    EXPECT_TRUE(first.held());
    first.release();
    // The second copy still runs (as a "-2" game would).
    EXPECT_TRUE(third.acquire(path));
    second.release();
    third.release();
    InstanceLock fourth;
    // With every holder released, a new acquire again sees no other copy.
    EXPECT_FALSE(fourth.acquire(path));
    std::filesystem::remove(path);
}

TEST(InstanceLock, AnUnusableFolderMeansNoOtherCopy) {
    InstanceLock lock;
    EXPECT_FALSE(lock.acquire("/nonexistent-folder/tessara.lock"));
    EXPECT_FALSE(lock.held());
    EXPECT_FALSE(InstanceLock::defaultPath().empty());
}
